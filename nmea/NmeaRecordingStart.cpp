/*
 * Starts a recording in steps that can each end it: the check that data is being received, the
 * choice of identifiers to leave out, the choice of the file and its opening. Where a choice
 * callback is not set, the stored exclusions or the proposed name stand.
 */
#include "nmea/NmeaRecordingStart.h"

#include <algorithm>

bool StartNmeaRecording(NmeaLive& live, const std::filesystem::path& tracesFolder, const DateTime& localNow,
                        std::string& recordToExclude, const NmeaRecordingDialogs& dialogs)
{
    if (!live.receivingSerial && !live.receivingNetwork) {
        if (dialogs.showNoData) dialogs.showNoData();
        return false;
    }
    const std::vector<std::string> excluded = SplitRecordToExclude(recordToExclude);
    std::vector<std::pair<std::string, bool>> rows;
    for (const NmeaMonitor* m : {&live.serialMonitor, &live.networkMonitor})
        for (const auto& [id, line] : m->latestByIdentifier)
            rows.emplace_back(id, std::find(excluded.begin(), excluded.end(), id) != excluded.end());
    std::vector<std::string> chosen = excluded;
    if (dialogs.chooseExclusions) {
        std::optional<std::vector<std::string>> answer = dialogs.chooseExclusions(rows);
        if (!answer) return false;
        // The answer replaces the whole list, so an excluded identifier not heard now stays only
        // if the callback returns it.
        chosen = std::move(*answer);
    }
    // Stored before the file is chosen: cancelling that step keeps the new exclusions.
    recordToExclude = JoinRecordToExclude(chosen);
    live.recorder.exclusions = chosen;

    const std::string proposed = ProposeNmeaLogName(tracesFolder, localNow);
    const std::optional<std::filesystem::path> file =
        dialogs.chooseFile ? dialogs.chooseFile(tracesFolder, proposed) : std::optional(tracesFolder / proposed);
    if (!file) return false;
    return live.recorder.Start(*file);
}
