// Pages built from their rows: every control kind takes and shows its
// setting, writes its key and runs its effects; twin controls on two pages
// follow one change; enable rules follow their setting.
#include "options/OptionsPage.h"

#include "OptionsFixture.h"
#include "render/RenderContext.h"
#include "support/ConfigParser.h"

#include <gtest/gtest.h>

#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

// Each row names only the fields it sets.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// Hosts pages in a plain frame without the dialog. Tests change a control, report the change to
// its page, and then compare the globals, the other controls and the file.
class OptionsPageTest : public OptionsFixture {
protected:
    void SetUp() override
    {
        OptionsFixture::SetUp();
        // Writes the settings to the file first, so that a later change replaces a stored key and
        // the number of entries can be compared.
        ASSERT_TRUE(WriteSettings(ConfigIni, true));
        frame = new wxFrame(nullptr, wxID_ANY, "pages");
        frame->SetSizer(new wxBoxSizer(wxHORIZONTAL));
    }
    void TearDown() override
    {
        frame->Destroy();
        OptionsFixture::TearDown();
    }
    // The frame owns the page as its parent window. The returned pointer is for use only, and
    // stays good until the frame or the page is destroyed.
    OptionsPage* AddPage(PageDescription description)
    {
        auto* page = new OptionsPage(frame, std::move(description));
        frame->GetSizer()->Add(page);
        return page;
    }
    // Reads the file again on each call, so it shows what was really written and not what the
    // settings in memory hold.
    std::string Stored(const char* section, const char* key)
    {
        const auto entries = ReadWithConfigParser(ConfigIni.Path());
        if (!entries || !entries->count({section, key}))
            return "(none)";
        return entries->at({section, key});
    }
    // The cast is unchecked, so the id must belong to a text control.
    static wxString Text(const OptionsPage* page, int id)
    {
        return static_cast<wxTextCtrl*>(page->Control(id))->GetValue();
    }

    wxFrame* frame = nullptr;
};

// The sea-state rows of the sea-state page (719) and their twins on the
// routing constraints page (737).
PageDescription SeaStatePage(int templateId, int check, int up, int upSpin, int down, int downSpin)
{
    // The two rules meet at 100: the first percentage moves in steps of 5 from 50 to 100, the
    // second from 100 to 150.
    const StepRule upRule{.steps = {5}, .min = 50, .max = 100};
    const StepRule downRule{.steps = {5}, .min = 100, .max = 150};
    const DisplayForm percent{.suffix = L" %"};
    // The ids are parameters because the two pages use different ones for the same settings. What
    // ties twins together is the section and key, not the id. The last row has no control of its
    // own and enables its targets by the SeaState setting.
    return {templateId,
            {
                {.kind = RowKind::Group, .entry = 197},
                {.kind = RowKind::Check, .id = check, .entry = 197, .setting = {L"Routing", L"SeaState"},
                 .effects = WriteKey},
                {.kind = RowKind::Number, .id = up, .entry = 198, .setting = {L"Routing", L"SeaStateUp"},
                 .spinIds = {upSpin}, .step = upRule, .form = percent, .effects = WriteKey},
                {.kind = RowKind::Number, .id = down, .entry = 200, .setting = {L"Routing", L"SeaStateDown"},
                 .spinIds = {downSpin}, .step = downRule, .form = percent, .effects = WriteKey},
                {.kind = RowKind::Enable, .setting = {L"Routing", L"SeaState"}, .targets = {up, upSpin, down, downSpin}},
            }};
}

TEST_F(OptionsPageTest, TwinControlsFollowOneChangeOnEitherPage)
{
    OptionsPage* seaState = AddPage(SeaStatePage(719, 1274, 1819, 2794, 1817, 2792));
    OptionsPage* constraints = AddPage(SeaStatePage(737, 1275, 1820, 2795, 1818, 2793));
    EXPECT_EQ(Text(seaState, 1819), "80 %");
    EXPECT_EQ(Text(constraints, 1818), "115 %");
    EXPECT_FALSE(seaState->Control(1819)->IsEnabled());  // SeaState off
    EXPECT_FALSE(constraints->Control(2793)->IsEnabled());
    EXPECT_EQ(static_cast<wxCheckBox*>(seaState->Control(1274))->GetLabel(), "Sea state");

    // A direction of -1 raises the value and 1 lowers it, as with the up and down arrows: 80 + 5 =
    // 85. The twin on the other page must follow without being touched.
    seaState->Spin(2794, -1);  // the up arrow of the up-wind percentage
    EXPECT_EQ(CurrentRoutingConfig.SeaStateUp, 85);
    EXPECT_EQ(Text(seaState, 1819), "85 %");
    EXPECT_EQ(Text(constraints, 1820), "85 %");
    EXPECT_EQ(Stored("Routing", "SeaStateUp"), "85");

    // Spin accepts the id of the field as well as that of its button. Three steps take the value
    // from 115 through 110 and 105 to 100, the lower limit.
    constraints->Spin(1818, 1);  // by the field: its first spin button, down
    constraints->Spin(2793, 1);
    constraints->Spin(2793, 1);
    EXPECT_EQ(CurrentRoutingConfig.SeaStateDown, 100);
    constraints->Spin(2793, 1);  // never below 100
    EXPECT_EQ(Text(seaState, 1817), "100 %");

    // wxCheckBox::SetValue sends no event, so the test has to report the change to the page
    // itself.
    auto* box = static_cast<wxCheckBox*>(constraints->Control(1275));
    box->SetValue(true);
    constraints->Changed(*constraints->Row(1275));
    EXPECT_TRUE(CurrentRoutingConfig.SeaState);
    EXPECT_TRUE(static_cast<wxCheckBox*>(seaState->Control(1274))->GetValue());
    for (int id : {1819, 2794, 1817, 2792})
        EXPECT_TRUE(seaState->Control(id)->IsEnabled()) << id;
    EXPECT_EQ(Stored("Routing", "SeaState"), "1");

    // After this the spin still changes the shared setting, 85 back to 80. A page that stayed
    // registered would be told of it through destroyed controls.
    delete constraints;  // a closed page hears no more changes
    seaState->Spin(2794, 1);
    EXPECT_EQ(Text(seaState, 1819), "80 %");
}

TEST_F(OptionsPageTest, EveryControlKindTakesAndShowsItsSetting)
{
    int redraws = 0;
    OptionsShell.redrawMainWindow = [&] { ++redraws; };
    // A negative value makes the picker below report a cancel. It is captured by reference, so the
    // test can switch it later.
    int picked = 0x123456;
    OptionsShell.pickColor = [&](int& colour) {
        if (picked < 0)
            return false;
        colour = picked;
        return true;
    };
    int special = 0;
    OptionsPage* page = AddPage(
        {704,
         {
             {.kind = RowKind::List, .id = 1503, .entry = 914, .labelId = 3037, .setting = {L"BoatData", L"Unit"},
              .items = {L"m", L"km", L"NM"}, .effects = WriteKey | RedrawMap},
             {.kind = RowKind::List, .id = 1514, .setting = {L"Windows", L"Language"}, .items = {L"English", L"French"},
              .byText = true, .effects = WriteKey},
             {.kind = RowKind::Radio, .id = 1600, .setting = {L"Routing", L"PruningMethod"}, .items = {L"a", L"b", L"c"},
              .itemIds = {1601, 1602, 1603}, .effects = WriteKey,
              .onChange = [&](OptionsPage&, const PageRow&) { ++special; }},
             {.kind = RowKind::Slider, .id = 1700, .setting = {L"Map", L"OpacityVector"}, .effects = WriteKey},
             {.kind = RowKind::Text, .id = 1800, .setting = {L"Race", L"Url"}, .effects = WriteKey},
             {.kind = RowKind::Swatch, .id = 1410, .entry = 440, .setting = {L"BoatData", L"ColorBoat"},
              .effects = WriteKey | RedrawMap},
             {.kind = RowKind::Check, .id = 1900, .caption = L"no such setting", .setting = {L"Map", L"NoSuchKey"}},
         }});
    // Shown from the settings.
    auto* unit = static_cast<wxChoice*>(page->Control(1503));
    auto* language = static_cast<wxChoice*>(page->Control(1514));
    EXPECT_EQ(unit->GetSelection(), 0);
    // This row is matched by its text, so the setting holds the word English and not a position in
    // the list.
    EXPECT_EQ(language->GetStringSelection(), "English");
    EXPECT_TRUE(static_cast<wxRadioButton*>(page->Control(1601))->GetValue());
    // The slider works in percent of the stored fraction: 100 stands for 1.0, and 35 is stored as
    // 0.35 below.
    EXPECT_EQ(static_cast<wxSlider*>(page->Control(1700))->GetValue(), 100);
    EXPECT_NE(page->Control(3037), nullptr);  // the label before the list

    unit->SetSelection(2);
    page->Changed(*page->Row(1503));
    language->SetSelection(1);
    page->Changed(*page->Row(1514));
    // 1603 is the third of the row's itemIds, so the setting becomes index 2. Row finds the whole
    // radio row from the id of one button.
    static_cast<wxRadioButton*>(page->Control(1603))->SetValue(true);
    page->Changed(*page->Row(1603));
    static_cast<wxSlider*>(page->Control(1700))->SetValue(35);
    page->Changed(*page->Row(1700));
    static_cast<wxTextCtrl*>(page->Control(1800))->SetValue("https://races.example/positions");  // fires the change
    // Sending the event through the control's own handler runs the swatch's click at once, without
    // an event loop.
    wxCommandEvent click(wxEVT_BUTTON, 1410);
    click.SetEventObject(page->Control(1410));
    page->Control(1410)->GetEventHandler()->ProcessEvent(click);

    EXPECT_EQ(MainViewport.Boat.Unit, 2);
    EXPECT_EQ(LanguageName, "French");
    EXPECT_EQ(CurrentRoutingConfig.PruningMethod, 2);
    EXPECT_EQ(special, 1);
    EXPECT_FLOAT_EQ(Settings.Map.OpacityVector, 0.35f);
    EXPECT_EQ(Settings.Race.Url, "https://races.example/positions");
    EXPECT_EQ(Settings.BoatData.ColorBoat, 0x123456);
    // Two of the changed rows carry RedrawMap, the unit list and the swatch. The others write
    // their key without a redraw.
    EXPECT_EQ(redraws, 2);
    const auto stored = ReadWithConfigParser(ConfigIni.Path());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->at({"BoatData", "Unit"}), "2");
    EXPECT_EQ(stored->at({"Windows", "Language"}), "French");
    EXPECT_EQ(stored->at({"Routing", "PruningMethod"}), "2");
    EXPECT_EQ(stored->at({"Map", "OpacityVector"}), "0.35");
    EXPECT_EQ(stored->at({"Race", "Url"}), "https://races.example/positions");
    // The colour is stored as a decimal number: 0x123456 is written as 1193046.
    EXPECT_EQ(stored->at({"BoatData", "ColorBoat"}), std::to_string(0x123456));

    // A cancelled picker leaves the colour and the file.
    picked = -1;
    page->Control(1410)->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(Settings.BoatData.ColorBoat, 0x123456);
    // A row whose key the table lacks shows a control and changes nothing.
    auto* orphan = static_cast<wxCheckBox*>(page->Control(1900));
    ASSERT_NE(orphan, nullptr);
    orphan->SetValue(true);
    page->Changed(*page->Row(1900));
    // The same number of entries as before shows that the unknown key was not added to the file.
    EXPECT_EQ(ReadWithConfigParser(ConfigIni.Path())->size(), stored->size());
}

TEST_F(OptionsPageTest, TheHullIsRebuiltFromTheBoatsDimensions)
{
    OptionsPage* page = AddPage(
        {704,
         {
             {.kind = RowKind::Number, .id = 1720, .entry = 901, .setting = {L"BoatData", L"Width"},
              .spinIds = {2724, 2726}, .step = {.steps = {1, 0.1}, .min = 1}, .form = {.decimals = 1, .suffix = L" m"},
              .effects = WriteKey | RebuildHull | RedrawMap},
         }});
    // Set to zero so that a width found here later can only come from the rebuild.
    MainRenderContext.Hull.Width = 0;
    EXPECT_EQ(Text(page, 1720), "3.2 m");  // one decimal of 3.23
    // The step is added to the full value and not to the shown one: 3.23 + 1 = 4.23, which is
    // displayed as 4.2.
    page->Spin(2724, -1);                  // the inner spin button: 1
    EXPECT_EQ(Text(page, 1720), "4.2 m");
    EXPECT_FLOAT_EQ(MainRenderContext.Hull.Width, 4.23f);
    EXPECT_EQ(Stored("BoatData", "Width"), "4.23");
    // Forty steps of 0.1 would take 4.23 down to 0.23, so the lower limit of 1 must stop it on the
    // way.
    for (int i = 0; i < 40; ++i)
        page->Spin(2726, 1);  // the outer one, 0.1 down, never under 1
    EXPECT_EQ(Text(page, 1720), "1.0 m");
}

} // namespace
