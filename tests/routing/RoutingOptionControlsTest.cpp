/*
 * Checks which controls of the routing options page are shown, enabled, checked and captioned for
 * a given configuration. A fake page records each call by control id, and a table of cases
 * compares the records with what the method, the automatic step and the ellipse call for.
 */
#include "core/LanguageTable.h"
#include "core/RoutingConfig.h"
#include "routing/RoutingOptionControls.h"

#include <gtest/gtest.h>

#include <map>

namespace {

struct FakePage : RoutingPageControls {
    void Show(int id, bool s) override { shown[id] = s; }
    void Enable(int id, bool e) override { enabled[id] = e; }
    void SetCheck(int id, bool c) override { checked[id] = c; }
    void SetCaption(int id, const std::wstring& c) override { captions[id] = c; }
    // Reading a missing id with [] gives false, so in the table a control that was never touched
    // passes as hidden or disabled.
    std::map<int, bool> shown, enabled, checked;
    std::map<int, std::wstring> captions;
};

} // namespace

TEST(RoutingOptionControls, ByMethodTimeStepAndEllipse)
{
    ASSERT_TRUE(LoadLanguage(CORVANE_SOURCE_DIR, "English"));
    struct Case {
        int method;
        bool autoStep, ellipse;
        bool iterations, headings, ellipseBox, eccentricity, quality, step, pruning, sensitivity;
        const wchar_t* caption;
    };
    // The automatic step and the ellipse count only with method 2: the first row sets both, yet
    // shows the plain step and no eccentricity.
    const Case cases[] = {
        {0, true, true, true, false, false, false, false, true, false, false, L"Best course"},
        {1, false, false, true, false, false, false, false, true, false, false, L"Best course"},
        // The automatic step: the quality in place of the step and the fans.
        {2, true, true, false, false, true, true, true, false, true, true, L"Isochrones"},
        {2, false, false, false, true, true, false, false, true, true, true, L"Isochrones"},
    };
    for (const Case& c : cases) {
        RoutingConfig config;
        config.Method = c.method;
        config.TimestepAuto = c.autoStep;
        config.Ellipse = c.ellipse;
        // A new page for each case, so no record is carried over.
        FakePage page;
        ShowRoutingOptionControls(page, config, LanguageTable);
        const std::string at = std::to_string(c.method) + (c.autoStep ? " auto" : "");
        EXPECT_EQ(page.captions[3139], c.caption) << at;
        EXPECT_EQ(page.shown[1743], c.iterations) << at;
        EXPECT_EQ(page.shown[1774], c.headings) << at;
        EXPECT_EQ(page.shown[2743], c.headings) << at;
        EXPECT_EQ(page.shown[1233], c.ellipseBox) << at;
        EXPECT_EQ(page.shown[1737], c.eccentricity) << at;
        for (int id : {3201, 1795, 2770}) {
            EXPECT_EQ(page.shown[id], c.quality) << at << " " << id;
            EXPECT_EQ(page.enabled[id], c.quality) << at << " " << id;
        }
        for (int id : {1852, 2806}) {
            EXPECT_EQ(page.shown[id], c.step) << at << " " << id;
            EXPECT_EQ(page.enabled[id], c.step) << at << " " << id;
        }
        EXPECT_EQ(page.shown[2507], c.pruning) << at;
        EXPECT_EQ(page.enabled[1289], c.pruning) << at;
        EXPECT_EQ(page.shown[1322], c.sensitivity) << at;
        // The check mark of the automatic step is compared for method 2 only.
        if (c.method == 2) {
            EXPECT_EQ(page.checked[1296], c.autoStep) << at;
        }
    }
    // A method outside the table leaves the page alone. The maps are tested with empty(), which
    // tells an untouched control from a hidden one.
    FakePage untouched;
    RoutingConfig other;
    other.Method = 5;
    ShowRoutingOptionControls(untouched, other, LanguageTable);
    EXPECT_TRUE(untouched.shown.empty() && untouched.captions.empty());
}
