// The reference-port timetables of Data/Tides: the input cut at form feeds
// into up to four port files of one folder, read, then asked the hours from
// high and low water over the days they cover.
#include "fuzz/FuzzSupport.h"
#include "tides/TideStationList.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // One folder for every input: the port files this input does not write
    // are removed.
    const std::filesystem::path folder = fuzz::ScratchFolder() / "Tides";
    std::size_t at = 0;
    int written = 0;
    for (; written < 4 && at <= text.size(); ++written) {
        std::size_t end = text.find('\f', at);
        if (end == std::string_view::npos || written == 3) end = text.size();
        fuzz::WriteScratch("Tides/PORT" + std::to_string(written) + ".txt", text.substr(at, end - at));
        at = end + 1;
    }
    for (std::error_code ec; written < 4; ++written)
        std::filesystem::remove(folder / ("PORT" + std::to_string(written) + ".txt"), ec);
    TideStationList list;
    if (!list.ReadTideTables(folder)) return 0;
    for (std::int32_t port = -1; port <= std::int32_t(list.Timetable.size()); ++port) {
        const std::size_t days = port >= 0 && std::size_t(port) < list.Timetable.size() ? list.Timetable[std::size_t(port)].size() : 1;
        for (std::size_t day = 0; day < days && day < 64; ++day)
            for (double f : {0.0, 0.2, 0.5, 0.99}) list.TideHourAt(port, double(list.FirstDay) + double(day) + f);
        list.TideHourAt(port, std::nan(""));
        list.TideHourAt(port, 1e300);
    }
    return 0;
}
