/*
 * Turns small text files from the kernel's proc and sysfs trees into plain figures. One local
 * helper takes a file's first line, the other looks a key up among "key: value" lines, and the
 * public readers build on these two. The power readers collect the supply folders, sort them by
 * path and then ask each in turn. No state is kept between calls, so each answer is as fresh as
 * the files.
 */
#include "platform/Machine.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <vector>

namespace machine {
namespace {

// Trailing white space goes, so callers can compare the result with plain words such as "Battery".
// An empty file gives nothing, while a file with a blank first line gives an empty string.
std::optional<std::string> ReadFirstLine(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::string line;
    if (!in || !std::getline(in, line))
        return std::nullopt;
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
        line.pop_back();
    return line;
}

// "MemTotal:       16310392 kB" -> bytes.
std::optional<std::uint64_t> ReadKilobytes(const std::filesystem::path& file, const std::string& key)
{
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        // The colon must follow the key directly, so a longer name that merely starts with the key
        // does not match.
        if (line.compare(0, key.size(), key) != 0 || line.size() <= key.size() || line[key.size()] != ':')
            continue;
        std::istringstream fields(line.substr(key.size() + 1));
        std::uint64_t value = 0;
        std::string unit;
        if (!(fields >> value))
            return std::nullopt;
        fields >> unit;
        // With the unit "kB", 16310392 becomes 16310392 * 1024 = 16701841408 bytes; a number
        // without that unit is returned as it stands.
        return unit == "kB" ? value * 1024 : value;
    }
    return std::nullopt;
}

} // namespace

std::optional<MemoryFigures> ReadMemory(const std::filesystem::path& proc)
{
    const auto total = ReadKilobytes(proc / "meminfo", "MemTotal");
    const auto available = ReadKilobytes(proc / "meminfo", "MemAvailable");
    if (!total || !available)
        return std::nullopt;
    MemoryFigures figures;
    figures.totalBytes = *total;
    figures.availableBytes = *available;
    // A missing VmRSS gives 0 and does not fail the call, unlike the two machine-wide figures
    // above.
    figures.processBytes = ReadKilobytes(proc / "self" / "status", "VmRSS").value_or(0);
    return figures;
}

int BatteryPercent(const std::filesystem::path& powerSupplies)
{
    std::error_code ec;
    std::filesystem::directory_iterator it(powerSupplies, ec);
    if (ec)
        return -1;
    std::vector<std::filesystem::path> supplies;
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (ec)
            return -1;
        supplies.push_back(it->path());
    }
    // Directory order is unspecified; sorting makes the choice among several batteries repeatable.
    std::sort(supplies.begin(), supplies.end());
    for (const auto& supply : supplies) {
        if (ReadFirstLine(supply / "type").value_or("") != "Battery")
            continue;
        const auto capacity = ReadFirstLine(supply / "capacity");
        // Checking for one to three digits first means std::stoi below cannot throw. A battery
        // that fails here is passed over for the next one; a reading of "104" passes and is cut to
        // 100.
        if (!capacity || capacity->empty()
            || !std::all_of(capacity->begin(), capacity->end(), [](unsigned char c) { return std::isdigit(c); })
            || capacity->size() > 3)
            continue;
        return std::min(std::stoi(*capacity), 100);
    }
    return 255;
}

std::optional<bool> OnMainsPower(const std::filesystem::path& powerSupplies)
{
    std::error_code ec;
    std::vector<std::filesystem::path> supplies;
    for (std::filesystem::directory_iterator it(powerSupplies, ec), end; !ec && it != end; it.increment(ec))
        supplies.push_back(it->path());
    std::sort(supplies.begin(), supplies.end());
    std::optional<bool> mains, battery;
    for (const auto& supply : supplies) {
        const std::string type = ReadFirstLine(supply / "type").value_or("");
        if (type == "Mains") {
            const std::string online = ReadFirstLine(supply / "online").value_or("");
            // One online supply settles the answer, but an offline one is only noted, as a later
            // supply may still be online.
            if (online == "1")
                return true;
            if (online == "0")
                mains = false;
        } else if (type == "Battery" && !battery) {
            const std::string status = ReadFirstLine(supply / "status").value_or("");
            if (status == "Discharging")
                battery = false;
            else if (status == "Charging" || status == "Full" || status == "Not charging")
                battery = true;
        }
    }
    // An offline mains supply outranks the batteries: "0" there with a battery "Charging" still
    // gives false.
    return mains ? mains : battery;
}

std::optional<std::string> MachineId(const std::filesystem::path& file)
{
    auto id = ReadFirstLine(file);
    if (!id || id->size() != 32
        || !std::all_of(id->begin(), id->end(), [](unsigned char c) { return std::isxdigit(c); }))
        return std::nullopt;
    std::transform(id->begin(), id->end(), id->begin(), [](unsigned char c) { return std::tolower(c); });
    // An all-zero id is what an unconfigured image carries: not machine-bound.
    if (id->find_first_not_of('0') == std::string::npos)
        return std::nullopt;
    return id;
}

} // namespace machine
