// The Boat category in the dialog as the user works it: on each page the
// up arrow of one spin button, clicked with the pointer (the toolkit's
// event simulator on the display), writes its key.
#include "DialogDriver.h"
#include "OptionsFixture.h"

#include "options/BoatPagesShell.h"
#include "support/ConfigParser.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/notebook.h>
#include <wx/spinbutt.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

namespace {

class BoatPagesClickTest : public OptionsFixture {
protected:
    void SetUp() override
    {
        OptionsFixture::SetUp();
        ASSERT_TRUE(WriteSettings(ConfigIni, true));
        InstallOptionsDialog();
        BoatPages = {};
    }
    void TearDown() override
    {
        BoatPages = {};
        OptionsFixture::TearDown();
    }
    static void Settle()
    {
        for (int i = 0; i < 30; ++i) {
            wxTheApp->Yield(true);
            wxMilliSleep(10);
        }
    }
    // A click on the upper half of the spin button `spin` of page `page`.
    static void ClickUp(OptionsDialog& d, int page, int spin)
    {
        wxWindow* p = d.PageByTemplate(page);
        ASSERT_TRUE(p) << page;
        wxWindow* button = p->FindWindow(spin);
        ASSERT_TRUE(button && button->IsShownOnScreen()) << spin;
        button->SetFocus();  // a tall page scrolls it into view
        Settle();
        // On a loaded machine the scroll and layout land late: wait until
        // the button stays where it is.
        wxRect r = button->GetScreenRect();
        for (int i = 0; i < 20; ++i) {
            Settle();
            const wxRect now = button->GetScreenRect();
            if (now == r) break;
            r = now;
        }
        // The arrow's event, counted before the page's handler takes it. A
        // click that the shared display gave elsewhere (another test's window
        // over the button) brings none, and is made again.
        int arrows = 0;
        const auto count = [&arrows](wxSpinEvent& e) {
            ++arrows;
            e.Skip();
        };
        button->Bind(wxEVT_SPIN_UP, count);
        wxUIActionSimulator sim;
        for (int attempt = 0; attempt < 3 && arrows == 0; ++attempt) {
            sim.MouseMove(r.x + r.width / 2, r.y + r.height / 4);
            Settle();
            ASSERT_EQ(button->GetScreenRect(), r) << spin;
            sim.MouseClick();
            for (int i = 0; i < 10 && arrows == 0; ++i)
                Settle();
        }
        ASSERT_TRUE(button->Unbind(wxEVT_SPIN_UP, count));
    }
    std::string Stored(const std::filesystem::path& file, const char* section, const char* key)
    {
        const auto entries = ReadWithConfigParser(file);
        return entries && entries->count({section, key}) ? entries->at({section, key}) : "(none)";
    }

    DialogDriver driver;
};

TEST_F(BoatPagesClickTest, AnUpArrowClickOnEachPageWritesItsKey)
{
    struct Case { int item, page, spin; bool boatFile; const char* section; const char* key; const char* stored; };
    const Case cases[] = {
        {0, 702, 2768, true, "Boat", "Power", "101"},
        {1, 704, 2805, false, "BoatData", "ThicknessTrace", "4"},
        {2, 708, 2710, false, "Serial", "BaudRate", "9600"},
        {5, 701, 2700, false, "AIS", "TimeLife", "6"},
    };
    for (const Case& c : cases) {
        driver.Run({[&](OptionsDialog& d) {
                        d.Raise();
                        Settle();
                        ClickUp(d, c.page, c.spin);
                    },
                    [](OptionsDialog& d) { d.CloseDialog(); }},
                   3, c.item);
        const std::filesystem::path file = c.boatFile ? BoatIni[0].Path() : ConfigIni.Path();
        EXPECT_EQ(Stored(file, c.section, c.key), c.stored) << c.key;
    }
    // The log page's time step is kept for shut-down.
    driver.Run({[](OptionsDialog& d) {
                    Settle();
                    ClickUp(d, 706, 2753);
                },
                [](OptionsDialog& d) { d.CloseDialog(); }},
               3, 4);
    EXPECT_EQ(Settings.BoatData.NMEATimeStep, 2);
}

} // namespace
