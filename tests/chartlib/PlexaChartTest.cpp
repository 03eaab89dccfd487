/*
 * Small chart archives are written to temporary folders, opened with PlexaChart, and the fields it
 * leaves behind are compared with the index lines that went in. One archive comes from the
 * generator script and holds tiles and an icon; the others mostly hold just an "index" entry, so
 * that a single line or section can be varied at a time. Header lines act in the order they are
 * read, which is why several cases depend on what stands before or after PROJ=. The last test
 * changes the process locale and the shared message and settings hooks, and has to put them back.
 */
#include "chartlib/GenericStream.h"
#include "chartlib/LibrarySeams.h"
#include "chartlib/NumericLocaleGuard.h"
#include "chartlib/PlexaChart.h"
#include "chartlib/PostponedMessages.h"
#include "chartlib/ZipRef.h"
#include "ChartFixtures.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

namespace {

// Ends each line, the last one too, with CR LF. An empty list gives an empty text.
std::string Index(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& l : lines)
        text += l + "\r\n";
    return text;
}

// A chart opened from an archive holding only this index.
struct IndexChart {
    // Declared before the chart, so it is destroyed after it: members go in reverse order, and the
    // archive's folder outlives the chart that opened it.
    TempFolder folder{"plexa"};
    PlexaChart chart;
    // Keeps the result of Open, because a constructor cannot return it and some cases expect a
    // refusal.
    int opened = 0;
    explicit IndexChart(const std::string& index, const std::string& name = "c.plexa")
    {
        opened = chart.Open(WriteArchive(folder / name, {{"index", index}}).string());
    }
};

} // namespace

TEST(PlexaChart, GeneratorChartOpensWithEverything)
{
    TempFolder folder("plexa");
    const auto path = folder / "chart.plexa";
    ASSERT_TRUE(RunGenerator("chart '" + path.string() + "'"));
    PlexaChart chart;
    ASSERT_EQ(chart.Open(path.string()), 1);
    EXPECT_EQ(chart.readable, 1);
    EXPECT_EQ(chart.georefValid, 1);
    ASSERT_TRUE(chart.MAPNAME && chart.COMMENT && chart.SCANDT && chart.REVDT);
    EXPECT_EQ(*chart.MAPNAME, "Baie de test");
    // The comment has two lines in the index; they are joined with CR LF and no line end follows
    // the last.
    EXPECT_EQ(*chart.COMMENT, "generated chart\r\nsecond line");
    EXPECT_EQ(*chart.SCANDT, "2026-12-01");
    EXPECT_FLOAT_EQ(chart.SCANRES[0], 200);
    EXPECT_EQ(chart.ORIGSCALE, 50000);
    EXPECT_EQ(chart.SND, 1);
    EXPECT_EQ(chart.HAUT, 2);
    ASSERT_TRUE(chart.georef);
    EXPECT_EQ(chart.georef->IsMercator(), 1);
    EXPECT_EQ(chart.outline.size(), 4u);
    ASSERT_EQ(chart.TileCount(), 4);
    // The last two numbers are the shift. With tiles of 256 pixels on a chart of 512, (256, -256)
    // and (0, -512) are the lower left corners of the upper right and the lower left tile.
    EXPECT_EQ(chart.GetTile(1)->transform, (TileTransform{1, 0, 0, 1, 256, -256}));
    EXPECT_EQ(chart.GetTile(2)->transform, (TileTransform{1, 0, 0, 1, 0, -512}));
    // Tiles count from 0, so 4 is one past the end and gives null.
    EXPECT_EQ(chart.GetTile(4), nullptr);

    // Corners on their positions (y = -row).
    struct Corner {
        double x, y, lon, lat;
    };
    // Each corner is converted both ways, so an error in one direction cannot be hidden by its
    // inverse. The tolerances differ because one is in degrees and the other in pixels.
    for (const Corner& c : {Corner{0, 0, 2, 46}, Corner{512, 0, 3, 46}, Corner{512, -512, 3, 45}}) {
        double lon, lat, x, y;
        ASSERT_EQ(chart.PixelToGeo(c.x, c.y, lon, lat), 1);
        EXPECT_NEAR(lon, c.lon, 1e-9);
        EXPECT_NEAR(lat, c.lat, 1e-9);
        ASSERT_EQ(chart.GeoToPixel(c.lon, c.lat, x, y), 1);
        EXPECT_NEAR(x, c.x, 1e-6);
        EXPECT_NEAR(y, c.y, 1e-6);
    }

    for (int i = 0; i < 4; ++i) {
        BitmapInfo* header = nullptr;
        unsigned char* pixels = nullptr;
        ASSERT_EQ(chart.LoadTileImage(i, &header, &pixels), 1) << i;
        EXPECT_EQ(header->header.biWidth, 256);
        // A negative height marks a DIB whose first row in memory is the top one.
        EXPECT_EQ(header->header.biHeight, -256);
        // The generated tiles alternate: 0 and 2 are palette or grey images of 8 bits, 1 and 3 are
        // colour images of 24.
        EXPECT_EQ(header->header.biBitCount, i % 2 == 0 ? 8 : 24);
    }
    BitmapInfo* header = nullptr;
    unsigned char* pixels = nullptr;
    EXPECT_EQ(chart.LoadIconImage(&header, &pixels), 1);
    EXPECT_EQ(header->header.biWidth, 16);
}

TEST(PlexaChart, MagicLineDecides)
{
    struct Case {
        const char* index;
        int opened;
    };
    // The text must start with "DRVL" in capitals. It is a prefix, so "DRVLX 2.1" passes, and no
    // line end is needed; a blank line before it is enough to refuse the chart.
    const Case cases[] = {{"DRVLX 2.1\r\n", 1}, {"DRVL", 1}, {"\r\nDRVL\r\n", 0}, {"drvl\r\n", 0}, {"", 0}};
    for (const Case& c : cases) {
        IndexChart t(c.index);
        EXPECT_EQ(t.opened, c.opened) << c.index;
    }
    TempFolder folder("plexa");
    PlexaChart noIndex;
    // The magic word in an entry of another name does not help: without "index" there is nothing
    // to open.
    EXPECT_EQ(noIndex.Open(WriteArchive(folder / "n.plexa", {{"other", "DRVL"}}).string()), 0);
}

TEST(PlexaChart, HeaderLines)
{
    // GREF= gives two pixels, a unit, then two positions. With unit 1 the positions are in
    // minutes: 120 / 60 = 2 and 2760 / 60 = 46 for pixel (0, 0), 180 / 60 = 3 and 2700 / 60 = 45
    // for (1000, -800).
    IndexChart basic(Index({"DRVL", "PROJ=b", "GREF=0 0 1000 -800 1 120 2760 180 2700"}));
    ASSERT_TRUE(basic.chart.georef);
    EXPECT_EQ(basic.chart.georef->IsMercator(), 0);
    EXPECT_EQ(basic.chart.georefValid, 1);
    double lon, lat;
    basic.chart.PixelToGeo(1000, -800, lon, lat);
    EXPECT_NEAR(lon, 3, 1e-12);
    EXPECT_NEAR(lat, 45, 1e-12);
    basic.chart.PixelToGeo(0, 0, lon, lat);
    EXPECT_NEAR(lon, 2, 1e-12);
    EXPECT_NEAR(lat, 46, 1e-12);

    // Anything but B or b, even an empty value, gives the Mercator model. The model exists from
    // the PROJ= line on, but is not valid until points have fitted it.
    for (const char* proj : {"PROJ=M", "PROJ=", "PROJ=x"}) {
        IndexChart t(Index({"DRVL", proj}));
        ASSERT_TRUE(t.chart.georef) << proj;
        EXPECT_EQ(t.chart.georef->IsMercator(), 1) << proj;
        EXPECT_EQ(t.chart.georefValid, 0);
    }
    // PROJ= after GREF= discards the fit; the flag stays.
    IndexChart later(Index({"DRVL", "GREF=0 0 1000 -800 1 120 2760 180 2700", "PROJ=B"}));
    EXPECT_EQ(later.chart.georefValid, 1);
    // The fit would have given (3 - 2) / 1000 = 0.001 degrees per pixel; 10 shows the new model's
    // own starting value.
    EXPECT_DOUBLE_EQ(later.chart.georef->lonStep, 10);

    IndexChart five(Index({"DRVL", "PROJ=M", "DATUM=6378249.145 293.465 -168 -60 320"}));
    ASSERT_TRUE(five.chart.georef->GetDatum());
    EXPECT_EQ(five.chart.georef->GetDatum()->dx, -168);
    EXPECT_EQ(five.chart.georef->GetDatum()->latOffset, 0);
    // The datum needs five numbers. With four the line is dropped as a whole and no partly filled
    // datum is left.
    IndexChart four(Index({"DRVL", "PROJ=M", "DATUM=6378249.145 293.465 -168 -60"}));
    EXPECT_EQ(four.chart.georef->GetDatum(), nullptr);

    // Trailing spaces are cut but a trailing tab stays, a repeated keyword keeps its last value,
    // and a missing second SCANRES number reads as 0.
    IndexChart texts(Index({"DRVL", "MAPNAME=Baie  ", "SCANDT=x\t", "REVDT=1", "REVDT=2", "SCANRES=150",
                            "NavPt=0 0", "NavPt=10 0"}));
    EXPECT_EQ(*texts.chart.MAPNAME, "Baie");
    EXPECT_EQ(*texts.chart.SCANDT, "x\t");
    EXPECT_EQ(*texts.chart.REVDT, "2");
    EXPECT_FLOAT_EQ(texts.chart.SCANRES[0], 150);
    EXPECT_FLOAT_EQ(texts.chart.SCANRES[1], 0);
    EXPECT_TRUE(texts.chart.outline.empty()); // two points are no outline

    // Keywords are case-sensitive prefixes.
    IndexChart lower(Index({"DRVL", "mapname=Baie", "ORIGSCALE=abc", "SND=-5"}));
    EXPECT_FALSE(lower.chart.MAPNAME);
    EXPECT_EQ(lower.chart.ORIGSCALE, 0);
    EXPECT_EQ(lower.chart.SND, -5);
}

TEST(PlexaChart, PointLinesSetTheValidFlagFromTheSecond)
{
    IndexChart one(Index({"DRVL", "PROJ=B", "Point1=0 0 2 46"}));
    EXPECT_EQ(one.chart.georefValid, 0);
    IndexChart two(Index({"DRVL", "PROJ=B", "Point1=0 0 2 46", "Point2=1000 -1000 3 45"}));
    EXPECT_EQ(two.chart.georefValid, 1);
    // The second point has three numbers instead of four and does not count, so the chart is left
    // with one point, too few for a fit.
    IndexChart bad(Index({"DRVL", "PROJ=B", "Point1=0 0 2 46", "Point2=1000 -1000 3"}));
    EXPECT_EQ(bad.chart.georefValid, 0);
}

TEST(PlexaChart, RefusedLinesLeaveNoBrokenModel)
{
    // Unit 0, points sharing x and y, one pixel twice: each line refused.
    const char* lines[] = {"GREF=0 0 1000 -800 0 120 2760 180 2700", "GREF=5 0 5 2 1 120 2760 180 2700",
                           "GREF=0 0 0 0 1 120 2760 120 2760"};
    for (const char* line : lines) {
        IndexChart t(Index({"DRVL", "PROJ=B", line}));
        EXPECT_EQ(t.chart.georefValid, 0) << line;
        double lon, lat;
        // With no fit the conversion reports 0, so callers must check the result before using lon
        // and lat.
        EXPECT_EQ(t.chart.PixelToGeo(0, 0, lon, lat), 0);
    }
    // An ellipsoid without size.
    for (const char* datum : {"DATUM=0 298.257223563 0 0 0", "DATUM=6378137 -1 0 0 0"}) {
        IndexChart t(Index({"DRVL", "PROJ=M", datum}));
        // The model made by PROJ= is still there; just the datum is refused.
        EXPECT_EQ(t.chart.georef->GetDatum(), nullptr) << datum;
    }
}

TEST(PlexaChart, TileSections)
{
    // The words are the hexadecimal bit patterns of 32-bit floats: 3F800000 is 1 and 43800000 is
    // 256, which makes an unscaled tile shifted 256 pixels to the right.
    const std::string transform = "TRANSF=3F800000 0 0 3F800000 43800000 0";
    IndexChart t(Index({"DRVL", "<<MAP", "FICHIER=t0.png", "TYPE=PNG", "TAILLE=256 256", transform, ">>",
                        "<<MAP", "FICHIER = t1.png", ">>",
                        "<<MAP", "FICHIER=t2.png", "TYPE=JPEG", "TRANSF=3F800000 0 0 3F800000 43800000", ">>",
                        "<<ICONE", "FICHIER=i.png", ">>"}));
    // Three MAP sections give two tiles: "FICHIER = t1.png" has a space before the equals sign, so
    // the keyword does not match and the section has no file name.
    ASSERT_EQ(t.chart.TileCount(), 2);
    const Plexa_Tile& a = *t.chart.GetTile(0);
    EXPECT_EQ(a.entryName, "t0.png");
    EXPECT_EQ(a.typeCode, 15);
    EXPECT_EQ(a.width, 256);
    EXPECT_EQ(a.transform, (TileTransform{1, 0, 0, 1, 256, 0}));
    const Plexa_Tile& b = *t.chart.GetTile(1);
    EXPECT_EQ(b.typeCode, 14);
    EXPECT_EQ(b.transform, TileTransform{}); // five words: identity
    ASSERT_TRUE(t.chart.icon);
    // The icon has no TYPE= line and keeps the default code 1, unlike 15 for PNG and 14 for JPEG
    // above.
    EXPECT_EQ(t.chart.icon->typeCode, 1);
    BitmapInfo* h;
    unsigned char* p;
    EXPECT_EQ(t.chart.LoadTileImage(0, &h, &p), 0); // no such entry
}

TEST(PlexaChart, LongLinesComeInPieces)
{
    // A 1500-character line: its rest is read as the next line.
    const std::string name(1500, 'N');
    // "MAPNAME=" and 1015 letters make 1023 characters, exactly one piece, so the next piece
    // starts at the second MAPNAME= and replaces the first. One letter more or less would split or
    // shift that keyword and it would not be recognised.
    IndexChart t(Index({"DRVL", "MAPNAME=" + name.substr(0, 1015) + "MAPNAME=tail"}));
    ASSERT_TRUE(t.chart.MAPNAME);
    EXPECT_EQ(*t.chart.MAPNAME, "tail");
}

TEST(PlexaChart, HeaderNumbersUnderACommaLocale)
{
    // Done in a destructor because a failing ASSERT returns early; otherwise the tests that follow
    // would run with a comma locale and this test's hooks.
    struct Restore {
        ~Restore()
        {
            std::setlocale(LC_ALL, "C");
            SetPostponedMessageBox(nullptr);
            ResetSeams();
            ResetNumericLocaleSwitch();
        }
    } restore;
    ASSERT_TRUE(std::setlocale(LC_ALL, "fr_FR.UTF-8")) << "scripts/setup generates fr_FR.UTF-8";
    std::vector<std::string> reports;
    SetPostponedMessageBox([&](const std::string& text, std::uint32_t, std::uint32_t) { reports.push_back(text); });
    std::string debugLocale = "0";
    // Captures debugLocale by reference, so assigning to it later changes the setting without
    // installing the hook again.
    Seams().readParam = [&](const std::string& key) {
        return key == "debuglocale" ? std::optional<std::string>(debugLocale) : std::nullopt;
    };
    ResetNumericLocaleSwitch();
    const std::string index = Index({"DRVL", "PROJ=M", "SCANRES=150.5 75.25", "DATUM=6378249.145 293.465 -168 -60 320"});
    {
        IndexChart chart(index);
        // In this locale strtod and its relatives stop at the point and would read 150.
        EXPECT_FLOAT_EQ(chart.chart.SCANRES[0], 150.5f);
        EXPECT_FLOAT_EQ(chart.chart.SCANRES[1], 75.25f);
        ASSERT_TRUE(chart.chart.georef && chart.chart.georef->GetDatum());
        EXPECT_DOUBLE_EQ(chart.chart.georef->GetDatum()->GetEllipsoid()->a, 6378249.145);
    }
    EXPECT_STREQ(std::localeconv()->decimal_point, ",") << "the host's locale stays";
    FlushPostponedMessages();
    // With the setting at "0" the comma is handled silently.
    EXPECT_TRUE(reports.empty());

    debugLocale = "1";
    // Needed after each change of the setting, here from "0" to "1", so that the next chart sees
    // the new value.
    ResetNumericLocaleSwitch();
    { IndexChart chart(index); }
    { IndexChart again(index); }
    FlushPostponedMessages();
    ASSERT_EQ(reports.size(), 1u) << "once for the comma";
    // rfind with position 0 can match just at the start, so 0 means the report begins with this
    // text.
    EXPECT_EQ(reports[0].rfind("Warning!! : Decimal point changed to ','\n", 0), 0u) << reports[0];
    EXPECT_NE(reports[0].find("Bad Locale was 'fr_FR.UTF-8'"), std::string::npos) << reports[0];

    std::setlocale(LC_ALL, "C");
    {
        // Here the locale is still "C" when the guard is made and gets its comma during the
        // guard's life. That is reported with other words than a comma already present at the
        // start.
        const NumericLocaleGuard guard;
        std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    }
    std::setlocale(LC_ALL, "C");
    FlushPostponedMessages();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].rfind("Warning!! : Decimal point changed to ',' during last operation\n", 0), 0u);
}
