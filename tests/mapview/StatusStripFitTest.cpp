// The widest texts of the status strip's position field and of the date
// field, measured in the program's fonts against their boxes.
#include "core/DateTime.h"
#include "core/FixedPositionText.h"
#include "core/LanguageTable.h"
#include "core/TextConversions.h"
#include "render/RenderContext.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kSource = CORVANE_SOURCE_DIR;

float Width(const std::wstring& text, const gfx::TextFormat& format)
{
    gfx::TextFormat single = format;
    single.SetWordWrapping(gfx::WordWrapping::NoWrap);
    gfx::TextLayout layout;
    EXPECT_EQ(gfx::TextLayout::Create(text, single, 2000, 100, layout), gfx::Status::Ok);
    return layout.GetMetrics().widthIncludingTrailingWhitespace;
}

// Every digit place holding the digit d: no printed position is wider.
std::string EveryDigit(const char* format, int d)
{
    const int two = d * 11, three = d * 111;
    char text[80];
    std::snprintf(text, sizeof text, format, two, two, three, three, two, three);
    return text;
}

struct StatusStripFit : ::testing::Test {
    RenderContext rc;
    void SetUp() override { ASSERT_EQ(rc.Initialize(kSource), gfx::Status::Ok); }
};

} // namespace

TEST_F(StatusStripFit, ThePositionFieldHoldsEveryPosition)
{
    // The field runs from x 3 to 170 in the strip's 12-DIP font.
    constexpr float kField = 170 - 3;
    std::vector<std::string> texts;
    for (const char* format : {"%02d\xB0N %02d' %03d - %03d\xB0" "E %02d' %03d",
                               "%02d\xB0S %02d' %03d - %03d\xB0W %02d' %03d"})
        for (int d = 0; d <= 9; ++d)
            texts.push_back(EveryDigit(format, d));
    for (float lat : {-89.99999f, 89.99999f})
        for (float lon : {-179.99999f, 179.99999f, -100.88888f})
            texts.push_back(FormatLatLonDmThousandths(lat, lon));
    for (const std::string& text : texts) {
        const std::wstring wide = Windows1252ToWide(text);
        EXPECT_LE(Width(wide, rc.TextShell12), kField) << gfx::ToUtf8(wide);
    }
}

TEST_F(StatusStripFit, TheDateFieldHoldsEveryWeekdayOfEveryLanguage)
{
    // The main bar's date field: 160 DIP in the 17-DIP font, one line.
    constexpr float kField = 160;
    for (const char* name : {"English", "French", "Spanish", "Dutch"}) {
        LanguageStrings language;
        ASSERT_TRUE(language.Load(kSource / "Data" / "Languages" / (std::string(name) + ".txt"))) << name;
        for (int day = 22; day <= 28; ++day) {  // a week of August 2038, 08:08
            DateTime t(day, 8, 2038, 8, 8, 0, 0);
            t.UpdateFields();
            const std::wstring text = t.FormatWeekdayDayMonthTimeW(language);
            EXPECT_LE(Width(text, rc.TextShell17), kField) << name << " " << gfx::ToUtf8(text);
        }
    }
}
