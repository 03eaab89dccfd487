#include "platform/Machine.h"
#include "support/FileBytes.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <fstream>


TEST(Machine, ReadsMemoryFigures)
{
    TempHome home;
    const auto proc = home.path() / "proc";
    WriteText(proc / "meminfo", "MemTotal:       16310392 kB\nMemFree:         1000000 kB\n"
                                "MemAvailable:    8000000 kB\n");
    WriteText(proc / "self" / "status", "Name:\tcorvane\nVmRSS:\t  204800 kB\n");
    const auto figures = machine::ReadMemory(proc);
    ASSERT_TRUE(figures);
    EXPECT_EQ(figures->totalBytes, 16310392ull * 1024);
    EXPECT_EQ(figures->availableBytes, 8000000ull * 1024);
    EXPECT_EQ(figures->processBytes, 204800ull * 1024);

    EXPECT_FALSE(machine::ReadMemory(home.path() / "missing"));
    // The real machine answers too.
    EXPECT_TRUE(machine::ReadMemory());
}

TEST(Machine, BatteryPercentFromPowerSupplies)
{
    TempHome home;
    const auto sys = home.path() / "power_supply";
    EXPECT_EQ(machine::BatteryPercent(sys), -1);  // no folder: the status cannot be read

    WriteText(sys / "AC" / "type", "Mains\n");
    WriteText(sys / "AC" / "online", "1\n");
    EXPECT_EQ(machine::BatteryPercent(sys), 255);  // no battery

    WriteText(sys / "BAT1" / "type", "Battery\n");
    WriteText(sys / "BAT1" / "capacity", "64\n");
    WriteText(sys / "BAT0" / "type", "Battery\n");
    WriteText(sys / "BAT0" / "capacity", "garbage\n");
    EXPECT_EQ(machine::BatteryPercent(sys), 64);  // BAT0 says nothing usable

    WriteText(sys / "BAT0" / "capacity", "101\n");
    EXPECT_EQ(machine::BatteryPercent(sys), 100);
}

TEST(Machine, MachineIdMustBe32HexDigits)
{
    TempHome home;
    const auto file = home.path() / "machine-id";
    struct Case { const char* content; const char* id; };
    const Case cases[] = {
        {"0123456789ABCDEF0123456789abcdef\n", "0123456789abcdef0123456789abcdef"},
        {"0123456789abcdef0123456789abcde\n", nullptr},   // 31 digits
        {"0123456789abcdef0123456789abcdeg\n", nullptr},  // not hex
        {"00000000000000000000000000000000\n", nullptr},  // unconfigured image
        {"", nullptr},
    };
    for (const auto& c : cases) {
        WriteText(file, c.content);
        const auto id = machine::MachineId(file);
        if (c.id)
            EXPECT_EQ(id.value_or("none"), c.id) << c.content;
        else
            EXPECT_FALSE(id) << c.content;
    }
    EXPECT_FALSE(machine::MachineId(home.path() / "missing"));
}
