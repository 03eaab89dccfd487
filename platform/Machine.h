#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// Facts about the machine, read from /proc, /sys and /etc. Each reader takes
// the file or folder it reads, so tests can point it at a fixture.
namespace machine {

struct MemoryFigures {
    std::uint64_t totalBytes = 0;      // physical memory
    std::uint64_t availableBytes = 0;  // what can be had without swapping
    std::uint64_t processBytes = 0;    // this process's resident set
};

// From /proc/meminfo (MemTotal, MemAvailable) and /proc/self/status (VmRSS).
std::optional<MemoryFigures> ReadMemory(const std::filesystem::path& proc = "/proc");

// Charge of the battery in percent, 0 to 100; 255 when the machine reports
// no battery; -1 when the power supply folder cannot be read. With several
// batteries, the first by name that reports its capacity.
int BatteryPercent(const std::filesystem::path& powerSupplies = "/sys/class/power_supply");

// Whether the machine runs on mains power: a mains supply that is online
// says yes and one that is not says no; without one, a battery's status
// tells (discharging: no; charging or full: yes). Empty when nothing tells.
std::optional<bool> OnMainsPower(const std::filesystem::path& powerSupplies = "/sys/class/power_supply");

// The 32 lower-case hex digits of the machine id; empty when the file is
// missing or does not hold a valid id.
std::optional<std::string> MachineId(const std::filesystem::path& file = "/etc/machine-id");

} // namespace machine
