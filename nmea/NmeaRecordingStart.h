#pragma once
#include "core/DateTime.h"
#include "nmea/NmeaHandler.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The dialogs of starting a recording, given by the shell.
struct NmeaRecordingDialogs {
    // "No data" in the program's message box, caption "Corvane".
    std::function<void()> showNoData;
    // The "Select parameters to export" dialog: the identifiers being
    // received, each checked when it is left out of the log; returns the
    // checked ones (the new RecordToExclude list), nothing on Cancel.
    std::function<std::optional<std::vector<std::string>>(const std::vector<std::pair<std::string, bool>>& rows)>
        chooseExclusions;
    // The save dialog in `folder` with the proposed name; nothing on Cancel.
    std::function<std::optional<std::filesystem::path>(const std::filesystem::path& folder,
                                                       const std::string& proposedName)>
        chooseFile;
};

// Starts recording the received text into a log of the Traces folder.
// `recordToExclude` is the [BoatData] RecordToExclude setting, updated from
// the dialog's OK; `localNow` names the file. False when no input is
// receiving, the user cancels either dialog, or the file cannot be opened.
bool StartNmeaRecording(NmeaLive& live, const std::filesystem::path& tracesFolder, const DateTime& localNow,
                        std::string& recordToExclude, const NmeaRecordingDialogs& dialogs);
