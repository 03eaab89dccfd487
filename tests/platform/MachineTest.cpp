/*
 * Checks the readings of memory, battery, power source and machine id against small fake trees of
 * system files, written as text under a temporary home. The functions under test take the folder
 * or file to read as a parameter, so a test writes the files, passes the path and knows which
 * answer to expect. Absent input is checked beside good input, because a value that cannot be read
 * has its own answer and must not look like a real one.
 */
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
    // The files count in kB of 1024 bytes, so 16310392 kB is 16701841408 bytes; the ull suffix
    // keeps the product in 64 bits, where a 32-bit one would overflow.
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

    // BAT1 still says 64, so the 100 expected here can come only from BAT0, whose 101 is cut to
    // the top of the range.
    WriteText(sys / "BAT0" / "capacity", "101\n");
    EXPECT_EQ(machine::BatteryPercent(sys), 100);
}

TEST(Machine, MainsPowerFromTheMainsSupplyElseTheBatteryStatus)
{
    struct Case {
        const char* name;
        const char* mainsOnline;    // null: no mains supply
        const char* batteryStatus;  // null: no battery
        int expected;               // -1 unknown, 0 battery power, 1 mains
    };
    const Case cases[] = {
        {"mains online", "1", "Discharging", 1},  // the mains supply wins
        {"mains offline", "0", "Charging", 0},
        {"battery discharging", nullptr, "Discharging", 0},
        {"battery charging", nullptr, "Charging", 1},
        {"battery full", nullptr, "Full", 1},
        {"battery status unknown", nullptr, "Unknown", -1},
        {"nothing", nullptr, nullptr, -1},
    };
    for (const Case& c : cases) {
        TempHome home;
        const auto sys = home.path() / "power_supply";
        // Made even when the row writes no supply, so that the last row meets an empty folder, not
        // a missing one; the missing one follows the loop.
        std::filesystem::create_directories(sys);
        if (c.mainsOnline) {
            WriteText(sys / "AC" / "type", "Mains\n");
            WriteText(sys / "AC" / "online", std::string(c.mainsOnline) + "\n");
        }
        if (c.batteryStatus) {
            WriteText(sys / "BAT0" / "type", "Battery\n");
            WriteText(sys / "BAT0" / "status", std::string(c.batteryStatus) + "\n");
        }
        const std::optional<bool> mains = machine::OnMainsPower(sys);
        // Folds the optional into the table's numbers: empty gives -1, false 0 and true 1.
        EXPECT_EQ(mains ? int(*mains) : -1, c.expected) << c.name;
    }
    EXPECT_FALSE(machine::OnMainsPower("/nonexistent/power_supply"));
}

TEST(Machine, MachineIdMustBe32HexDigits)
{
    TempHome home;
    const auto file = home.path() / "machine-id";
    struct Case { const char* content; const char* id; };
    // A null id marks content that must be refused. The first row also shows that upper-case
    // digits come back in lower case and that the line end is dropped.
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
