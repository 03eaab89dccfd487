/*
 * Runs gpsdecode over NMEA text and turns its JSON output into maps from key to text, which typed
 * getters then read. The scanner suits one flat object per line and is no general JSON parser. A
 * missing key comes back as a sentinel value, so a comparison with it fails instead of the getter
 * throwing.
 */
#pragma once
// Test helper: gpsd's decoder run on NMEA text, its JSON lines read back as
// key/value texts.
#include "support/ShellCommand.h"

#include <map>
#include <string>
#include <vector>

namespace gpsdecodejson {

// One JSON object per line from gpsdecode; values kept as their text.
using JsonFields = std::map<std::string, std::string>;

inline JsonFields ParseJsonLine(const std::string& line)
{
    JsonFields f;
    size_t i = 0;
    while ((i = line.find('"', i)) != std::string::npos) {
        const size_t k = line.find('"', i + 1);
        // A quoted text counts as a key only if a colon follows it directly; other strings, such
        // as later ones in an array, are passed over.
        if (k == std::string::npos || k + 1 >= line.size() || line[k + 1] != ':') {
            i = k == std::string::npos ? k : k + 1;
            if (i == std::string::npos) break;
            continue;
        }
        const std::string key = line.substr(i + 1, k - i - 1);
        size_t v = k + 2;
        std::string value;
        if (line[v] == '"') {
            const size_t e = line.find('"', v + 1);
            value = line.substr(v + 1, e - v - 1);
            i = e + 1;
        } else {
            size_t e = v;
            while (e < line.size() && line[e] != ',' && line[e] != '}') ++e;
            value = line.substr(v, e - v);
            i = e;
        }
        f[key] = value;
    }
    return f;
}

inline std::vector<JsonFields> Gpsdecode(const std::string& text, bool unscaled)
{
    const std::string command = std::string("gpsdecode -s ") + (unscaled ? "-u " : "") + "-j";
    std::vector<JsonFields> out;
    // A run without a result is read as empty text, so the caller cannot tell it from a decoder
    // that printed nothing.
    for (const std::string& line : SplitLines(CommandOutputWithInput(command, text).value_or("")))
        out.push_back(ParseJsonLine(line));
    return out;
}

inline long Int(const JsonFields& f, const char* key)
{
    const auto it = f.find(key);
    if (it == f.end()) return -999999;
    if (it->second == "true") return 1;
    if (it->second == "false") return 0;
    return std::stol(it->second);
}
inline std::string Text(const JsonFields& f, const char* key)
{
    const auto it = f.find(key);
    return it == f.end() ? std::string("<missing>") : it->second;
}
inline double Real(const JsonFields& f, const char* key)
{
    const auto it = f.find(key);
    return it == f.end() ? -999999.0 : std::stod(it->second);
}

} // namespace gpsdecodejson
