// The routing page's departure pickers, real toolkit controls: a change of
// the time zone while they are open shows the same instant in the new zone.
#include "ToolkitFixture.h"

#include "app/RefreshDisplay.h"
#include "app/TimeBars.h"
#include "core/RoutingConfig.h"
#include "core/Settings.h"
#include "platform/ui/DateField.h"
#include "shellstate/ShellState.h"

#include <wx/timectrl.h>

namespace {

using DeparturePickers = ToolkitShellTest;

TEST_F(DeparturePickers, AnotherTimeZoneMovesTheShownStartAtOnce)
{
    auto* date = new ui::DateField(frame_, 1600);
    auto* time = new wxTimePickerCtrl(frame_, 1601);
    CurrentRoutingConfig.UniqueWind = true;
    TimeZoneOffset = 0;
    CurrentTime = DateTime(31, 12, 2026, 22, 15, 0, 0);
    DepartureDatePicker = date;
    DepartureTimePicker = time;
    SetGribTimeControls();
    int hour = -1, minute = -1, second = -1;
    ASSERT_TRUE(time->GetTime(&hour, &minute, &second));
    EXPECT_EQ(hour, 22);

    // UTC + 3 on the options page: the next day, at 01:15.
    TimeZoneOffset = 3.0 / 24;
    ApplyTimeZoneChange();
    ASSERT_TRUE(time->GetTime(&hour, &minute, &second));
    EXPECT_EQ(hour, 1);
    EXPECT_EQ(minute, 15);
    EXPECT_EQ(date->Date().GetDay(), 1);
    EXPECT_EQ(date->Date().GetYear(), 2027);
    DepartureDatePicker = nullptr;
    DepartureTimePicker = nullptr;
    TimeZoneOffset = 0;
}

} // namespace
