// The category pictures: which one a factor and a language choose, that
// every one of the table is shipped at its size, and the hover and click
// rules of the six buttons.
#include "options/CategoryButtons.h"
#include "options/CategoryPictures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

// Pairs seven scale factors with four language names. The expected number is built from a base and
// an offset: at 1.25 in French, category 0 normal is 869 + 1 = 870.
TEST(CategoryPictures, OnlyTheExactFactorsAndTheExactWordFrenchChooseOtherPictures)
{
    struct Case {
        float dpiX;
        PictureSize size;
        int sizeIndex;
    };
    // There is no rounding to the nearest size: 1.3 lies close to 1.25 and 1.75 lies above 1.5,
    // yet both fall back to 96 x 72, as does 2.0.
    const Case factors[] = {
        {1.0f, {96, 72}, 0},    {1.1f, {96, 72}, 0},   {1.25f, {120, 90}, 1}, {1.3f, {96, 72}, 0},
        {1.5f, {144, 108}, 2},  {1.75f, {96, 72}, 0},  {2.0f, {96, 72}, 0},
    };
    struct Language {
        const char* name;
        bool french;
    };
    // The comparison is exact, so a lower-case first letter or one trailing blank is enough to get
    // the ordinary pictures.
    const Language languages[] = {{"French", true}, {"french", false}, {"English", false}, {"French ", false}};
    for (const Case& c : factors)
        for (const Language& l : languages) {
            SCOPED_TRACE(testing::Message() << c.dpiX << " " << l.name);
            const PictureSize size = CategoryPictureSize(c.dpiX);
            EXPECT_EQ(size.width, c.size.width);
            EXPECT_EQ(size.height, c.size.height);
            const bool french = FrenchCategoryPictures(l.name);
            EXPECT_EQ(french, l.french);
            // Forecasts normal, Boat selected: a French form; Route hover: one form.
            EXPECT_EQ(CategoryPictureId(0, PictureNormal, c.dpiX, french), (l.french ? 869 : 866) + c.sizeIndex);
            // The three sizes of a picture have consecutive numbers and the French ones follow
            // directly: category 3 selected at 1.5 is 824 + 2 = 826, or 827 + 2 = 829 in French.
            EXPECT_EQ(CategoryPictureId(3, PictureSelected, c.dpiX, french), (l.french ? 827 : 824) + c.sizeIndex);
            EXPECT_EQ(CategoryPictureId(2, PictureHover, c.dpiX, french), 923 + c.sizeIndex);
            EXPECT_EQ(CategoryPictureId(5, PictureSelected, c.dpiX, french), 906 + c.sizeIndex);
        }
    // Category 6 and state 3 are each one past the last valid value, and 0 is the answer for no
    // such picture.
    EXPECT_EQ(CategoryPictureId(6, 0, 1.0f, false), 0);
    EXPECT_EQ(CategoryPictureId(0, 3, 1.0f, false), 0);
    EXPECT_EQ(CategoryPictureName(866), L"BMP_866");
}

// Width and height of a PNG file from its header; 0 x 0 when it is none.
PictureSize PngSize(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    unsigned char h[24] = {};
    // In a PNG the 8-byte signature is followed by the length and name of the header chunk, so the
    // width starts at byte 16 and the height at byte 20. A missing file or one shorter than 24
    // bytes fails the read.
    if (!in.read(reinterpret_cast<char*>(h), sizeof h) || h[1] != 'P' || h[2] != 'N' || h[3] != 'G')
        return {};
    // PNG numbers are big-endian, so the bytes 0, 0, 0, 96 give 96. The buffer is unsigned so that
    // bytes from 128 up do not turn negative.
    auto be = [&](int at) { return int(h[at]) << 24 | int(h[at + 1]) << 16 | int(h[at + 2]) << 8 | int(h[at + 3]); };
    return {be(16), be(20)};
}

TEST(CategoryPictures, EveryPictureOfTheTableIsShippedAtItsSize)
{
    const std::filesystem::path images = std::filesystem::path(CORVANE_SOURCE_DIR) / "Data" / "Images";
    std::set<int> ids;
    for (float dpi : {1.0f, 1.25f, 1.5f})
        for (bool french : {false, true})
            for (int category = 0; category < OptionsCategoryCount; ++category)
                for (int state = 0; state < 3; ++state) {
                    const int id = CategoryPictureId(category, state, dpi, french);
                    // The loops make 108 combinations. The two categories without a French form
                    // give their 18 numbers twice, and the set folds these to 90.
                    ids.insert(id);
                    const PictureSize size = PngSize(images / ("BMP_" + std::to_string(id) + ".png"));
                    EXPECT_EQ(size.width, CategoryPictureSize(dpi).width) << id;
                    EXPECT_EQ(size.height, CategoryPictureSize(dpi).height) << id;
                }
    EXPECT_EQ(ids.size(), 90u);  // (6 + 4 French) x 3 states x 3 sizes
}

// The rows form one sequence on the same buttons: each starts from the state the row before it
// left, so moving or removing a row changes what the later ones must expect.
TEST(CategoryButtons, HoverAndClickSequences)
{
    enum Action { Move, Click };
    struct Step {
        Action action;
        int k;
        std::array<int, 6> states;
        int hovered, current;
        // Bit k stands for button k, so moving the hover from 2 to 3 gives 1u << 2 | 1u << 3,
        // which is 12.
        unsigned redrawn;
        bool switched;
    };
    const Step steps[] = {
        {Move, 0, {2, 0, 0, 0, 0, 0}, 0, 0, 0, false},           // the selected one does not change
        {Move, 2, {2, 0, 1, 0, 0, 0}, 2, 0, 1u << 2, false},
        {Move, 2, {2, 0, 1, 0, 0, 0}, 2, 0, 0, false},           // already hovered
        {Move, 3, {2, 0, 0, 1, 0, 0}, 3, 0, 1u << 2 | 1u << 3, false},
        {Move, -1, {2, 0, 0, 0, 0, 0}, -1, 0, 1u << 3, false},   // outside the six
        {Click, -1, {2, 0, 0, 0, 0, 0}, -1, 0, 0, false},        // a click outside does nothing
        {Move, 4, {2, 0, 0, 0, 1, 0}, 4, 0, 1u << 4, false},
        {Click, 4, {0, 0, 0, 0, 2, 0}, 4, 4, 1u << 0 | 1u << 4, true},
        {Click, 4, {0, 0, 0, 0, 2, 0}, 4, 4, 0, false},          // the shown one again
        {Move, 0, {1, 0, 0, 0, 2, 0}, 0, 4, 1u << 0, false},
        {Move, 4, {0, 0, 0, 0, 2, 0}, 4, 4, 1u << 0, false},     // only the previous hover undone
        {Move, -1, {0, 0, 0, 0, 2, 0}, -1, 4, 0, false},
    };
    CategoryButtons buttons;
    // The selected button is held twice, as state 2 here and as the index in current, and both
    // must agree at the start.
    buttons.state = {2, 0, 0, 0, 0, 0};
    int current = 0;
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(++n);
        bool switched = false;
        const unsigned redrawn =
            s.action == Move ? HoverCategory(buttons, s.k) : ClickCategory(buttons, current, s.k, switched);
        EXPECT_EQ(buttons.state, s.states);
        EXPECT_EQ(buttons.hovered, s.hovered);
        EXPECT_EQ(current, s.current);
        EXPECT_EQ(redrawn, s.redrawn);
        EXPECT_EQ(switched, s.switched);
    }
}

TEST(CategoryButtons, TheRectanglesHoldTheirEdges)
{
    std::array<PictureRect, OptionsCategoryCount> rects{};
    // The numbers are left, top, width and height, with both far edges included: picture 0 reaches
    // x = 110 and y = 70, and picture 5 starts at y = 320 and ends at 370.
    for (int k = 0; k < OptionsCategoryCount; ++k)
        rects[std::size_t(k)] = {10, 20 + 60 * k, 100, 50};
    struct Case {
        int x, y, category;
    };
    const Case cases[] = {{10, 20, 0},  {110, 70, 0},  {111, 70, -1}, {9, 20, -1},
                          {60, 75, -1},  // between two pictures
                          {60, 80, 1},  {60, 370, 5}, {60, 371, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(CategoryAt(rects, c.x, c.y), c.category) << c.x << "," << c.y;
}

} // namespace
