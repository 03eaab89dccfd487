// The forecast pages: the manual wind's steps (delta -1 is the up arrow),
// the limits through the pages' spin buttons into Config.ini, the forced
// wind, the wind taken from the NMEA input and the atlas message.
#include "OptionsFixture.h"

#include "core/NavData.h"
#include "core/TextConversions.h"
#include "options/ForecastPages.h"
#include "options/ManualWindSteps.h"
#include "options/OptionsPage.h"
#include "options/RoutingConstraintsPage.h"
#include "options/WeatherDisplayPage.h"
#include "weather/WindLibrary.h"

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

namespace {

// One row of a spin table: the value before the spin, the delta (-1 up, 1 down) and the value
// expected after it.
struct IntCase {
    int value, delta, expected;
};

TEST(ManualWindSteps, DirectionWrapsForceAndGapsStop)
{
    // Directions run 0 to 359 and wrap at both ends: up from 359 gives 0, down from 0 gives 359.
    const IntCase directions[] = {{359, -1, 0}, {0, 1, 359}, {270, -1, 271}, {12, 1, 11}};
    for (const IntCase& c : directions)
        EXPECT_EQ(WindDirectionAfterSpin(c.value, c.delta), c.expected) << c.value;
    // Gaps stop at 1 and 168 instead of wrapping. The last row has no step at all: a 0 from
    // outside the range is still raised to 1.
    const IntCase gaps[] = {{1, 1, 1}, {168, -1, 168}, {3, -1, 4}, {0, 0, 1}};
    for (const IntCase& c : gaps)
        EXPECT_EQ(WindGapAfterSpin(c.value, c.delta), c.expected) << c.value;
    EXPECT_DOUBLE_EQ(WindForceAfterSpin(12.2, -1), 12.3);
    EXPECT_DOUBLE_EQ(WindForceAfterSpin(60, -1), 60);
    EXPECT_DOUBLE_EQ(WindForceAfterSpin(0, 1), 0);
    // 0.1 has no exact binary form, so plain repeated adding would drift. 23 steps from 10 must
    // still land on 12.3.
    double force = 10;
    for (int i = 0; i < 23; ++i)
        force = WindForceAfterSpin(force, -1);
    EXPECT_DOUBLE_EQ(force, 12.3) << "no residue after many spins";
}

// A number field's text.
std::wstring FieldText(OptionsPage& page, int id)
{
    // The cast gives null for a missing control or one of another type. The marker text then fails
    // a comparison with a real value instead of crashing the test.
    auto* field = dynamic_cast<wxTextCtrl*>(page.Control(id));
    return field ? field->GetValue().ToStdWstring() : L"(none)";
}

class ForecastPagesTest : public OptionsFixture {
protected:
    void SetUp() override
    {
        OptionsFixture::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, "pages");
    }
    void TearDown() override
    {
        // Destroying the frame takes its child windows with it, so the tests don't delete their
        // pages.
        frame->Destroy();
        OptionsFixture::TearDown();
    }
    // Opens the file anew at each call, so a test sees what the page has really written and not a
    // value held in memory. A missing key reads as "-".
    std::string Key(const wchar_t* section, const wchar_t* key)
    {
        IniFile file;
        file.Open(data.path() / "Config" / "Config.ini");
        return WideToUtf8(file.ReadString(section, key, L"-"));
    }
    wxFrame* frame = nullptr;
};

TEST_F(ForecastPagesTest, SpinsWriteTheLimitsInTheirForm)
{
    auto* winds = dynamic_cast<OptionsPage*>(MakeWindsPage(frame));
    ASSERT_NE(winds, nullptr);
    CurrentRoutingConfig.WindMin = 28;
    CurrentRoutingConfig.WindMax = 35;
    // Four steps up from 28 end at 30, still below WindMax at 35: the lower limit stops before it
    // meets the upper one.
    for (int i = 0; i < 4; ++i)
        winds->Spin(2824, -1);
    EXPECT_EQ(CurrentRoutingConfig.WindMin, 30);
    EXPECT_EQ(Key(L"Routing", L"WindMin"), "30");
    EXPECT_EQ(FieldText(*winds, 1886), L"30 kt");
    winds->Spin(2730, -1);
    EXPECT_EQ(Key(L"Routing", L"CAPEMax"), "3500");

    auto* waves = dynamic_cast<OptionsPage*>(MakeWavesPage(frame));
    ASSERT_NE(waves, nullptr);
    waves->Spin(2765, -1);
    EXPECT_DOUBLE_EQ(CurrentRoutingConfig.WavePeriodMin, 4.5);
    waves->Spin(2765, 1);
    EXPECT_DOUBLE_EQ(CurrentRoutingConfig.WavePeriodMin, 3.5);
    // The fraction stays in the file.
    EXPECT_DOUBLE_EQ(std::stod(Key(L"Routing", L"WavePeriodMin")), 3.5);
    // Shown with one decimal and the unit.
    waves->Spin(2811, -1);
    EXPECT_EQ(FieldText(*waves, 1867), L"4.6 m");

    auto* sea = dynamic_cast<OptionsPage*>(MakeSeaStatePage(frame));
    ASSERT_NE(sea, nullptr);
    EXPECT_FALSE(sea->Control(1819)->IsEnabled()) << "Sea state is off by default";
    // Spin is called on the page directly, so the disabled field does not stop it.
    for (int i = 0; i < 6; ++i)
        sea->Spin(2794, -1);
    EXPECT_EQ(Key(L"Routing", L"SeaStateUp"), "100");
    EXPECT_EQ(FieldText(*sea, 1819), L"100 %");
}

// The routing constraints page shows the same limits: a change on either
// page reaches the other's twin control.
TEST_F(ForecastPagesTest, TheConstraintsPageFollowsTheForecastPages)
{
    auto* winds = dynamic_cast<OptionsPage*>(MakeWindsPage(frame));
    auto* sea = dynamic_cast<OptionsPage*>(MakeSeaStatePage(frame));
    auto* constraints = dynamic_cast<OptionsPage*>(MakeRoutingConstraintsPage(frame));
    ASSERT_TRUE(winds && sea && constraints);
    winds->Spin(2824, -1);
    EXPECT_EQ(FieldText(*constraints, 1887), FieldText(*winds, 1886));
    // The exact text is needed too: two missing fields would both read "(none)" and pass the
    // comparison above.
    EXPECT_EQ(FieldText(*constraints, 1887), L"1 kt");
    auto* storms = dynamic_cast<wxCheckBox*>(winds->Control(1216));
    storms->SetValue(false);
    // SetValue sends no event, so the page is told of the change by hand.
    winds->Changed(*winds->Row(1216));
    EXPECT_FALSE(constraints->Control(1727)->IsEnabled());
    // Now the other way, from the constraints page to the sea state page.
    constraints->Spin(2795, -1);
    EXPECT_EQ(FieldText(*sea, 1819), L"85 %");
}

TEST_F(ForecastPagesTest, ManualWindPageKeepsTheWindForcedWithoutFilesAndTakesOnlyAValidTrueWind)
{
    // Without weather files there is no other wind to use, so unticking the box must be undone in
    // both the setting and the control.
    TheWindLibrary.entries.clear();
    CurrentRoutingConfig.UniqueWind = true;
    CurrentRoutingConfig.WindDirection0 = 359;
    CurrentRoutingConfig.WindForce0 = 10.0f;
    auto* page = dynamic_cast<OptionsPage*>(MakeManualWindPage(frame));
    ASSERT_NE(page, nullptr);
    auto* force = dynamic_cast<wxCheckBox*>(page->Control(1299));
    ASSERT_NE(force, nullptr);
    EXPECT_TRUE(force->GetValue());
    force->SetValue(false);
    page->Changed(*page->Row(1299));
    EXPECT_TRUE(CurrentRoutingConfig.UniqueWind) << "no weather file: the manual wind stays";
    EXPECT_TRUE(force->GetValue());

    page->Spin(2813, -1);
    EXPECT_EQ(CurrentRoutingConfig.WindDirection0, 0);
    EXPECT_EQ(Key(L"Routing", L"WindDirection0"), "0");
    page->Spin(2817, -1);
    EXPECT_FLOAT_EQ(CurrentRoutingConfig.WindForce0, 10.1f);
    EXPECT_EQ(FieldText(*page, 1879), L"10.1 kt");

    // NMEA text arrives, but no sentence gave a true wind.
    NavData nav;
    // The lambda refers to the local nav, so it has to be cleared before the test returns. Use
    // EXPECT and not ASSERT from here on: a fatal failure would leave the test before the reset.
    MapSources.ownBoat = [&nav] { return &nav; };
    NmeaReceiving[1] = true;
    // Sends the click through the button itself. It is handled before the call returns, so the
    // results can be checked at once.
    const auto press = [&] {
        wxCommandEvent click(wxEVT_BUTTON, 1120);
        click.SetEventObject(page->FindWindow(1120));
        page->FindWindow(1120)->ProcessWindowEvent(click);
    };
    press();
    EXPECT_FLOAT_EQ(CurrentRoutingConfig.WindForce0, 10.1f);
    EXPECT_EQ(CurrentRoutingConfig.WindDirection0, 0);
    // Each reading is a value with its valid flag. The direction is truncated, not rounded: 231.8
    // becomes 231.
    nav.cTWS = {14.7, true};
    nav.cTWD = {231.8, true};
    press();
    EXPECT_FLOAT_EQ(CurrentRoutingConfig.WindForce0, 14.7f);
    EXPECT_EQ(CurrentRoutingConfig.WindDirection0, 231);
    EXPECT_EQ(FieldText(*page, 1875), L"231 \u00B0");
    // The reading of 20 is valid, but with no input arriving the press must leave 14.7 in place.
    NmeaReceiving[1] = false;
    nav.cTWS = {20, true};
    press();
    EXPECT_FLOAT_EQ(CurrentRoutingConfig.WindForce0, 14.7f) << "nothing arrives";
    MapSources.ownBoat = {};
}

} // namespace

namespace {

// Searches the whole tree depth first in child order, as buttons may sit inside nested panels.
// That order decides which button is radios[0] below.
void CollectRadioButtons(wxWindow* window, std::vector<wxRadioButton*>& out)
{
    for (wxWindow* child : window->GetChildren()) {
        if (auto* radio = dynamic_cast<wxRadioButton*>(child))
            out.push_back(radio);
        CollectRadioButtons(child, out);
    }
}

// The atlas choice is two buttons, with the language's texts.
TEST_F(ForecastPagesTest, TheAtlasChoiceHasTwoButtons)
{
    auto* page = dynamic_cast<OptionsPage*>(MakeWeatherDisplayPage(frame));
    ASSERT_NE(page, nullptr);
    std::vector<wxRadioButton*> radios;
    CollectRadioButtons(page, radios);
    ASSERT_EQ(radios.size(), 2u);
    EXPECT_EQ(radios[0]->GetId(), 2500);
    EXPECT_EQ(radios[1]->GetId(), 2501);
    EXPECT_EQ(radios[0]->GetLabel().ToStdWstring(), LanguageTable.Wide(1036));
    EXPECT_EQ(radios[1]->GetLabel().ToStdWstring(), LanguageTable.Wide(1037));
    // Two empty texts would also be equal, so the label checks above prove nothing without this.
    EXPECT_FALSE(LanguageTable.Wide(1036).empty());
}

// The atlas message at every click on an atlas button, the one already
// chosen included.
TEST_F(ForecastPagesTest, TheAtlasMessageComesAtEveryClick)
{
    int messages = 0;
    // Counts the call and answers 1 in place of a real message box, which would wait for a user.
    OptionsShell.showMessage = [&](const std::wstring&, const std::wstring&, int) { return ++messages, 1; };
    auto* page = dynamic_cast<OptionsPage*>(MakeWeatherDisplayPage(frame));
    ASSERT_NE(page, nullptr);
    // The atlas type is the offset from the first button's id: 0 gives 2500, 1 gives 2501.
    auto* chosen = dynamic_cast<wxRadioButton*>(page->Control(2500 + Settings.Currents.AtlasType));
    ASSERT_NE(chosen, nullptr);
    ASSERT_TRUE(chosen->GetValue());
    // The toolkit reports a click on the chosen button as a selection too.
    wxCommandEvent click(wxEVT_RADIOBUTTON, chosen->GetId());
    click.SetEventObject(chosen);
    chosen->ProcessWindowEvent(click);
    EXPECT_EQ(messages, 1);
    // Subtracting picks the button not chosen: type 0 gives 2501, type 1 gives 2500.
    auto* other = dynamic_cast<wxRadioButton*>(page->Control(2501 - Settings.Currents.AtlasType));
    other->SetValue(true);
    page->Changed(*page->Row(2500));
    EXPECT_EQ(messages, 2) << "a change shows it too";
}

} // namespace
