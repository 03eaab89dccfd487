// The position fields of the mark and waypoint windows: their three text
// forms against GeographicLib's GeoConvert, and the files the windows write
// read back by gpsbabel.
#include "core/CoordText.h"
#include "dialogs/MarkDialog.h"
#include "dialogs/PositionText.h"
#include "dialogs/WaypointDialog.h"
#include "navobjects/Route.h"
#include "navobjects/UserMarks.h"
#include "support/GpxTools.h"
#include "support/ShellCommand.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <wx/textctrl.h>

#include <cmath>
#include <regex>
#include <sstream>

namespace {

// One coordinate taken apart. In the degrees and decimal minutes form, minutes holds the truncated
// value and seconds holds the whole decimal minutes, so 45:30.25N gives 30 and 30.25.
struct Fields {
    char hemisphere;
    int degrees, minutes;
    double seconds;  // or decimal minutes
};

// GeoConvert's "-:" text of one coordinate: DD:MM:SS.sH or DD:MM.mH.
Fields ParseGeoConvert(const std::string& text)
{
    // Starts zeroed, so a text that matches neither pattern comes back with degrees 0 and a null
    // hemisphere instead of leftover values.
    Fields f{};
    static const std::regex dms(R"((\d+):(\d+):([\d.]+)([NSEW]))"), dm(R"((\d+):([\d.]+)([NSEW]))");
    std::smatch m;
    // regex_match needs the whole text to fit, and [\d.]+ takes no colon, so a text with two
    // colons can only match the first pattern.
    if (std::regex_match(text, m, dms)) {
        f = {m[4].str()[0], std::stoi(m[1]), std::stoi(m[2]), std::stod(m[3])};
    } else if (std::regex_match(text, m, dm)) {
        const double minutes = std::stod(m[2]);
        f = {m[3].str()[0], std::stoi(m[1]), int(minutes), minutes};
    }
    return f;
}

// GeoConvert's two texts of (lat, lon) with a flag (-d or -:) and precision.
std::pair<std::string, std::string> GeoConvert(double lat, double lon, const char* flag, int precision)
{
    std::ostringstream command;
    // The stream's default of six significant digits would send 45.5041667 as 45.5042, an error of
    // about 0.12 seconds of arc. Twelve digits pass each test value unchanged.
    command.precision(12);
    // The quotes hand echo both numbers as one line, latitude first, which is the order the two
    // texts are read back in.
    command << "echo '" << lat << " " << lon << "' | GeoConvert " << flag << " -p " << precision;
    std::istringstream out(CommandOutput(command.str()));
    std::pair<std::string, std::string> texts;
    // The output is split at white space. With no output both strings stay empty, and
    // ParseGeoConvert then returns its zeroed fields.
    out >> texts.first >> texts.second;
    return texts;
}

// Each value goes through FormatPositionField in forms 1, 0 and 2, in that order, and is compared
// with a GeoConvert text of matching or finer precision. Form 2 is also parsed back.
TEST(PositionFields, TheThreeFormsAgreeWithGeoConvert)
{
    if (!ToolExists("GeoConvert"))
        GTEST_SKIP() << "GeographicLib's GeoConvert is not installed";
    struct Case {
        double lat, lon;
    };
    // Seconds are rounded without carrying (59.6 gives 60): no case lies there.
    const Case cases[] = {
        {45.5041667, -5.5}, {-12.2576111, 151.25}, {0.0, 0.0}, {-33.9, 180.0}, {48.38, -180.0},
        {59.9125, 10.7522}, {-0.25, -0.125},       {89.5, 179.5},
    };
    for (const Case& c : cases) {
        const std::string where = std::to_string(c.lat) + " " + std::to_string(c.lon);
        // Degrees, minutes and seconds: GeoConvert's whole seconds.
        const auto [dmsLat, dmsLon] = GeoConvert(c.lat, c.lon, "-:", -1);
        // Latitude and longitude share one loop body. The kind travels with its value, because it
        // decides the letters and the accepted range.
        for (const auto& [text, value, kind] : {std::tuple{dmsLat, c.lat, int(CoordKindLatitude)},
                                                std::tuple{dmsLon, c.lon, int(CoordKindLongitude)}}) {
            const Fields g = ParseGeoConvert(text);
            char h = 0;
            int d = 0, m = 0, s = 0;
            // Form 1 is degrees, minutes and whole seconds: 45.5041667 is 45 degrees, 30 minutes
            // and 15 seconds.
            const std::string ours = FormatPositionField(value, kind, 1);
            // All four parts must be read before they are compared. A part that sscanf could not
            // fill would stay 0 and agree by accident with the 0.0 case.
            ASSERT_EQ(std::sscanf(ours.c_str(), "%c %d %d %d", &h, &d, &m, &s), 4) << ours;
            // Zero is north and east in both; GeoConvert also writes 180 W.
            if (std::fabs(value) != 180.0 || value > 0) {
                // The condition fails for -180.0 alone. 180.0 still has its letter compared.
                EXPECT_EQ(h, g.hemisphere) << where << ": " << ours << " / " << text;
            }
            EXPECT_EQ(d, g.degrees) << where << ": " << ours << " / " << text;
            EXPECT_EQ(m, g.minutes) << where << ": " << ours << " / " << text;
            EXPECT_EQ(s, int(g.seconds)) << where << ": " << ours << " / " << text;
        }
        // Degrees and thousandths of minutes, against the "-d" form to a
        // hundredth of a second.
        const auto [dmLat, dmLon] = GeoConvert(c.lat, c.lon, "-d", 1);
        for (const auto& [text, value, kind] : {std::tuple{dmLat, c.lat, int(CoordKindLatitude)},
                                                std::tuple{dmLon, c.lon, int(CoordKindLongitude)}}) {
            // Rewrites the form 45d30'15.00"N as 45:30:15.00N, so that the one parser serves both
            // GeoConvert outputs.
            std::string colons = std::regex_replace(text, std::regex(R"([d'])"), ":");
            colons = std::regex_replace(colons, std::regex("\""), "");
            const Fields g = ParseGeoConvert(colons);
            // Seconds are folded into decimal minutes to match form 0: 30 minutes and 15 seconds
            // become 30.25.
            const double geoMinutes = g.minutes + g.seconds / 60.0;
            char h = 0;
            int d = 0;
            double minutes = 0;
            const std::string ours = FormatPositionField(value, kind, 0);
            ASSERT_EQ(std::sscanf(ours.c_str(), "%c %d %lf", &h, &d, &minutes), 3) << ours;
            EXPECT_EQ(d, g.degrees) << where << ": " << ours << " / " << text;
            // The tolerance covers two roundings: half a thousandth of a minute in our text and
            // 0.005 seconds, about 0.00008 minutes, in GeoConvert's. Together that is just under
            // 0.0006.
            EXPECT_NEAR(minutes, geoMinutes, 0.0007) << where << ": " << ours << " / " << text;
        }
        // Signed decimal degrees: GeoConvert's seconds to 1e-5 as degrees.
        const auto [fineLat, fineLon] = GeoConvert(c.lat, c.lon, "-:", 5);
        for (const auto& [text, value, kind] : {std::tuple{fineLat, c.lat, int(CoordKindLatitude)},
                                                std::tuple{fineLon, c.lon, int(CoordKindLongitude)}}) {
            const Fields g = ParseGeoConvert(text);
            const double sign = g.hemisphere == 'S' || g.hemisphere == 'W' ? -1 : 1;
            // The sign is applied to the finished sum. Putting it on the degrees alone would move
            // the minutes and seconds the wrong way for south and west.
            const double geo = sign * (g.degrees + g.minutes / 60.0 + g.seconds / 3600.0);
            const std::string ours = FormatPositionField(value, kind, 2);
            // Eight decimals round by up to 5e-9 degrees, and GeoConvert's 1e-5 seconds by about
            // 1.4e-9, so the two stay within 1e-8.
            EXPECT_NEAR(std::stod(ours), geo, 1e-8) << where << ": " << ours << " / " << text;
            // The text is parsed back in the same kind, which shows that what a field displays is
            // also accepted as input and loses no more than the last decimal.
            double back = 0;
            ASSERT_TRUE(ParsePositionField(ours, kind, back)) << ours;
            EXPECT_NEAR(back, value, 1e-8);
        }
    }
}

TEST(PositionFields, TextsThatAreNoPositionAreRefused)
{
    struct Case {
        const char* text;
        int kind;
        bool ok;
        double degrees;
    };
    // The accepted texts mix the forms, and the parser is not told which one to expect. In -12 15
    // 27.4 the sign covers the whole value: 12 + 15/60 + 27.4/3600 = 12.2576111, then negated.
    const Case cases[] = {
        {"N 45 30.5", CoordKindLatitude, true, 45.5083333},
        {"W 005 30.000", CoordKindLongitude, true, -5.5},
        {"-12 15 27.4", CoordKindLatitude, true, -12.2576111},
        {"", CoordKindLatitude, false, 0},
        {"N 45 61", CoordKindLatitude, false, 0},    // minutes above 60
        {"E 181", CoordKindLongitude, false, 0},
        {"N 91", CoordKindLatitude, false, 0},       // beyond the pole
        {"E 010 00.000", CoordKindLatitude, false, 0},  // the other coordinate
    };
    for (const Case& c : cases) {
        double degrees = 0;
        EXPECT_EQ(ParsePositionField(c.text, c.kind, degrees), c.ok) << c.text;
        if (c.ok) {
            // The number is compared only for accepted texts; the test makes no demand on what a
            // refused text leaves in degrees. The 1e-6 leaves room for expected values given to
            // seven decimals.
            EXPECT_NEAR(degrees, c.degrees, 1e-6) << c.text;
        }
    }
}

TEST(PositionDialogs, TheMarkAndTheRoutePointReachTheirFilesAsTyped)
{
    if (!ToolExists("gpsbabel"))
        GTEST_SKIP() << "gpsbabel is not installed";
    TempFolder folder;
    UserMarks marks;
    marks.FilePath = folder.path() / "Marks.gpx";
    // Longitude comes first here and latitude second, as the later checks of LongitudeText and
    // babel[0].lon show.
    marks.Add(1.0f, 2.0f);
    marks.Add(-3.0f, 4.0f);
    // The dialog is given no index: it edits the mark that Selected points to, here the second one
    // at -3, 4.
    marks.Selected = 1;
    {
        // The last argument is the text form, with the same numbers as FormatPositionField: 2
        // shows signed decimal degrees, and 0 in the next block shows degrees and decimal minutes.
        MarkDialog dialog(nullptr, marks, 2);
        EXPECT_EQ(dialog.position.LongitudeText(), "-3.00000000");
        dialog.name->ChangeValue(wxString::FromUTF8("Île d'Ouessant"));
        dialog.position.longitude->ChangeValue("-5.0966667");
        dialog.position.latitude->ChangeValue("48.4591667");
        EXPECT_EQ(dialog.Accept(), PositionEdit::Done);
    }
    {
        // A latitude in the other form is refused and nothing changes.
        MarkDialog dialog(nullptr, marks, 0);
        EXPECT_EQ(dialog.position.LatitudeText(), "N 48 27.550");
        // E is a longitude letter, so Accept must name the latitude as the bad field. The file
        // checks further down would show a change if this edit had got through.
        dialog.position.latitude->ChangeValue("E 48 27.550");
        EXPECT_EQ(dialog.Accept(), PositionEdit::BadLatitude);
    }
    EXPECT_EQ(marks.Names[1], L"Île d'Ouessant");
    // The test makes no save call of its own for the marks, so finding the edited position in
    // Marks.gpx shows that the file was written along with the edit.
    const auto babel = gpxtools::BabelPoints("gpx", marks.FilePath);
    ASSERT_EQ(babel.size(), 2u);
    // Floats near 48 lie about 4e-6 apart, which is wider than the tolerance. The expected values
    // are therefore float literals too, rounded the same way as the stored ones.
    EXPECT_NEAR(babel[1].lon, -5.0966667f, 1e-6);
    EXPECT_NEAR(babel[1].lat, 48.4591667f, 1e-6);
    EXPECT_NEAR(babel[0].lon, 1.0f, 1e-6);

    Route route;
    route.Points = {{-4.5f, 48.3f}, {-5.0f, 47.0f}};
    route.Selected = 1;
    {
        // The boat's position comes from a callback returning an optional. TakeBoatPosition puts
        // it into the fields as text in form 1, so -4.25 shows as W 004 15 00.
        WaypointDialog dialog(nullptr, route, 1, [] { return std::optional<LonLat>(LonLat{-4.25f, 47.75f}); });
        dialog.TakeBoatPosition();
        EXPECT_EQ(dialog.position.LongitudeText(), "W 004 15 00");
        EXPECT_EQ(dialog.position.LatitudeText(), "N 47 45 00");
        EXPECT_EQ(dialog.Accept(), PositionEdit::Done);
    }
    const std::filesystem::path file = folder.path() / "Route.gpx";
    ASSERT_TRUE(route.WriteGpx(file));
    // The transform filter turns the route's points into waypoints, so they can be read back in
    // the same way as the marks.
    const auto points = gpxtools::BabelPoints("gpx", file, "-x transform,wpt=rte");
    ASSERT_EQ(points.size(), 2u);
    EXPECT_NEAR(points[1].lon, -4.25f, 1e-6);
    EXPECT_NEAR(points[1].lat, 47.75f, 1e-6);
    // The first point was not selected and must keep its own latitude.
    EXPECT_NEAR(points[0].lat, 48.3f, 1e-6);
}

} // namespace
