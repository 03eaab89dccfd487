// The carries of the time keys (an hour or minute stepped out of its day,
// month ends, year ends, 29 February) against python3's datetime, which
// steps the same minutes from the start of the hour on its own calendar.
#include "app/TimeKeys.h"
#include "support/ShellCommand.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

namespace {

struct Case {
    int year, month, day, hour, minute;
    enum Step { Back, Forward, Up, Down } step;
    bool control, shift;
};

// The minute each key lands on from the start of the hour, as the keys
// state it; datetime adds it to the hour and carries by its calendar.
const char* const kOracle = R"(
import sys
from datetime import datetime, timedelta
for line in sys.stdin:
    y, mo, d, h, mi, step, ctrl, shift = map(int, line.split())
    t = datetime(y, mo, d, h)
    if step >= 2:
        r = t + timedelta(hours=3 if step == 2 else -3)
    else:
        forward = step == 1
        if ctrl:
            target = (mi // 10) * 10 + 10 if forward else ((mi + 9) // 10) * 10 - 10
        elif shift:
            target = mi + 1 if forward else mi - 1
        else:
            target = 60 if forward else (-60 if mi == 0 else 0)
        r = t + timedelta(minutes=target)
    print(r.strftime('%Y-%m-%d %H:%M:%S'))
)";

TEST(TimeKeysOracle, CarriesAgreeWithPythonsCalendar)
{
    if (!ToolExists("/usr/bin/python3"))
        GTEST_SKIP() << "python3 is not installed";
    const Case cases[] = {
        {2024, 2, 28, 23, 30, Case::Forward, false, false},  // into 29 February
        {2024, 2, 29, 23, 55, Case::Forward, true, false},   // out of it
        {2024, 3, 1, 0, 0, Case::Back, false, false},
        {2023, 3, 1, 0, 0, Case::Back, false, true},         // no 29 February in 2023
        {2023, 12, 31, 23, 59, Case::Forward, false, true},  // into the new year
        {2025, 1, 1, 0, 0, Case::Back, true, false},         // back into the old one
        {2025, 4, 30, 23, 40, Case::Forward, false, false},
        {2025, 5, 1, 0, 5, Case::Back, true, false},
        {2000, 2, 28, 23, 0, Case::Forward, false, false},   // 2000 is a leap year
        {1999, 12, 31, 23, 50, Case::Forward, true, false},
        {2026, 1, 31, 22, 0, Case::Up, false, false},        // the manual wind's three hours
        {2026, 3, 1, 1, 30, Case::Down, false, false},
        {2028, 2, 29, 22, 10, Case::Up, false, false},
        {2026, 6, 15, 10, 0, Case::Back, true, true},         // Control before Shift
    };
    std::ostringstream input;
    for (const Case& c : cases)
        input << c.year << ' ' << c.month << ' ' << c.day << ' ' << c.hour << ' ' << c.minute << ' ' << int(c.step)
              << ' ' << c.control << ' ' << c.shift << '\n';
    const std::string script = "/usr/bin/python3 -c \"$(cat <<'PY'\n" + std::string(kOracle) + "\nPY\n)\"";
    const auto output = CommandOutputWithInput(script, input.str());
    ASSERT_TRUE(output);
    const std::vector<std::string> expected = SplitLines(*output);
    ASSERT_EQ(expected.size(), std::size(cases)) << *output;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const DateTime start(c.day, c.month, c.year, c.hour, c.minute, 0, 0);
        const DateTime t = c.step == Case::Up || c.step == Case::Down
                               ? StepManualWindTime(start, c.step == Case::Up)
                               : StepDisplayedTime(start, c.step == Case::Forward, c.control, c.shift);
        char text[32];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                      t.second);
        EXPECT_EQ(text, expected[i]) << "case " << i;
        EXPECT_NEAR(t.dayCount, DateTime(t.day, t.month, t.year, t.hour, t.minute, 0, 0).dayCount, 1e-9)
            << "fields and day count agree, case " << i;
    }
}

} // namespace
