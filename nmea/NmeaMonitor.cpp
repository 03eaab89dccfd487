/*
 * Builds the text of an NMEA monitor from received blocks. In scroll mode the block is appended
 * and the oldest text cut off; otherwise CollectLines updates the map of latest lines and the text
 * is rebuilt from that map. The map and the unfinished line live in the monitor between calls, so
 * blocks have to be passed in the order received.
 */
#include "nmea/NmeaMonitor.h"

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

void CollectLines(NmeaMonitor& monitor, std::string_view received)
{
    // The unfinished line of the last block goes before this one.
    std::string joined;
    std::string_view block = received;
    if (!monitor.unfinished.empty()) {
        joined = std::move(monitor.unfinished);
        joined.append(received);
        // The view refers to joined, which therefore has to live until the loop ends.
        block = joined;
    }
    monitor.unfinished.clear();
    size_t begin = 0;
    while (begin < block.size()) {
        size_t end = block.find('\n', begin);
        const bool ended = end != std::string_view::npos;
        if (!ended) end = block.size();
        const std::string_view line = block.substr(begin, end - begin);
        begin = end + 1;
        size_t start = line.find('$');
        if (start == std::string_view::npos) start = line.find('!');
        // The line ends at its CR, or at an LF alone. A line the block
        // cuts before its end waits for the rest. Lines are kept with their CR.
        const size_t cr = start == std::string_view::npos ? std::string_view::npos : line.find('\r', start);
        // A line whose CR has come is taken at once. Its LF then opens the next block as an empty
        // line, which the length test drops.
        if (!ended && cr == std::string_view::npos) {
            if (line.size() < NmeaMonitorLineLimit) monitor.unfinished.assign(line);
            continue;
        }
        if (line.size() <= 6 || start == std::string_view::npos) continue;
        const std::string_view piece = line.substr(start, cr == std::string_view::npos ? std::string_view::npos
                                                                                       : cr - start + 1);
        if (piece.size() < 6) continue;
        bool identifier = true;
        for (size_t i = 1; i < 6; ++i) identifier = identifier && IsLetter(piece[i]);
        if (!identifier) continue;
        std::string& latest = monitor.latestByIdentifier[std::string(piece.substr(0, 6))];
        latest.assign(piece);
        // A line ended by LF alone gets a CR, so that stored lines all end alike.
        if (latest.back() != '\r') latest += '\r';
    }
}

}  // namespace

const std::string& FilterNmeaMonitorText(NmeaMonitor& monitor, std::string_view block, bool noScroll,
                                         bool identifiers)
{
    if (!noScroll && !identifiers) {
        monitor.text.append(block);
        if (monitor.text.size() > NmeaMonitorScrollLimit) {
            // A text of 33000 characters gives a cut at 232, moved on to just past the next LF;
            // without one the cut stays at 232.
            size_t cut = monitor.text.size() - NmeaMonitorScrollLimit;
            const size_t lf = monitor.text.find('\n', cut);
            cut = lf == std::string::npos ? cut : lf + 1;
            monitor.text.erase(0, cut);
        }
        return monitor.text;
    }
    CollectLines(monitor, block);
    // The map is ordered by identifier, so a sentence keeps its place in the text while its values
    // change.
    monitor.text.clear();
    for (const auto& [id, line] : monitor.latestByIdentifier) {
        if (identifiers) {
            monitor.text += id;
            monitor.text += "  ";
        } else {
            monitor.text += line;
            monitor.text += '\n';
        }
    }
    return monitor.text;
}
