#pragma once
#include <map>
#include <string>
#include <string_view>

// The text an NMEA monitor shows after each received block: everything
// received (scroll mode), or the latest line of each sentence identifier
// (NoScroll), or only the identifiers heard ([Serial] Identifiers).
struct NmeaMonitor {
    std::string text;
    // "$GPRMC", "!AIVDM"... to the latest complete line, CR included.
    std::map<std::string, std::string> latestByIdentifier;
    // The line the last block left unfinished: a serial port delivers a
    // sentence in pieces of a few bytes.
    std::string unfinished;

    void Clear()
    {
        text.clear();
        latestByIdentifier.clear();
        unfinished.clear();
    }
};

// The scroll-mode text keeps the newest characters up to this size, cut at
// a line start.
inline constexpr std::size_t NmeaMonitorScrollLimit = 32768;
// A longer unfinished line is no sentence: it is dropped.
inline constexpr std::size_t NmeaMonitorLineLimit = 1024;

// Rebuilds the monitor's text for a received block and returns it.
const std::string& FilterNmeaMonitorText(NmeaMonitor& monitor, std::string_view block, bool noScroll,
                                         bool identifiers);
