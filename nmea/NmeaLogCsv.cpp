/*
 * Replays a recorded log through the parser in chunks of 100 bytes and writes at most one table
 * row per chunk. One NmeaInfo serves the whole run, so a row mixes the values just received with
 * older ones that no sentence has replaced. Current, winds and polar speed are computed from
 * vectors for each row. Output goes to a temporary file, and `ok` gathers write failures until the
 * end decides between renaming and removing it.
 */
#include "nmea/NmeaLogCsv.h"

#include "core/Bearings.h"
#include "core/DateTime.h"
#include "core/NavMath.h"
#include "core/StdioFile.h"
#include "nmea/NmeaParser.h"
#include "nmea/NmeaVectors.h"
#include "routing/Polar.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <system_error>

const char* const NmeaCsvHeader =
    "DATE;UTC;LAT;LON;DistM;CumulNM;CUMUL_W;LOG_W;BSP;POL;PCT;HDG;HDGM;VAR;SOG;COG;AWA;AWS;L/R;YAW;PITCH;ROLL;"
    "RUDDER;cSWA;cTWS;cTWD;cCD;cCS;Depth;Temp;WPT;WPT Lat; WPT Lon; WPT Bear;WPT Dist";

namespace {

// Fixed notation with the C locale's point, whatever the program's locale;
// nothing for no value (and for what is computed from one).
void Fixed(std::string& out, double value, int decimals)
{
    if (!std::isfinite(value)) return;
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    // When the text does not fit, as for 1e80 with its 81 digits, the range is empty and nothing
    // is appended.
    out.append(buf, r.ec == std::errc() ? r.ptr : buf);
}

}  // namespace

bool ExportNmeaLogCsv(const std::filesystem::path& log, const std::filesystem::path& csv, const Polar* polar)
{
    StdioFile in(std::fopen(log.c_str(), "rb"));
    if (!in) return false;
    std::filesystem::path temporary = csv;
    temporary += ".tmp";
    StdioFile out(std::fopen(temporary.c_str(), "wb"));
    if (!out) return false;
    bool ok = std::fprintf(out.get(), "%s\r\n", NmeaCsvHeader) > 0;

    NmeaParser parser;
    parser.Init();
    auto info = std::make_unique<NmeaInfo>();
    double prevLon = 0.0, prevLat = 0.0, prevTime = 0.0;
    bool first = true;
    double cumulative = 0.0;
    char chunk[100];
    std::string row;
    for (;;) {
        const size_t n = std::fread(chunk, 1, sizeof chunk, in.get());
        if (n == 0) break;
        // Cleared for each chunk, so a mask other than 0 means that this chunk applied a sentence.
        info->mask = 0;
        info->aisMessageCount = 0;
        parser.Parse(chunk, int(n), *info);
        const NmeaInfo& r = *info;
        if (r.mask == 0) continue;
        DateTime time;
        time.Set(r.day, r.month + 1, r.year + 1900, r.hour, r.minute, r.second, 0);
        // A row needs both a new position and a later time. The previous values start at 0, so a
        // position of exactly 0, 0 gives no row before the first one.
        if ((r.latitude == prevLat && r.longitude == prevLon) || time.dayCount <= prevTime) continue;
        double step = 0.0;
        if (first) {
            cumulative = 0.0;
            first = false;
        } else {
            step = GreatCircleDistance(float(r.longitude), float(r.latitude), float(prevLon), float(prevLat));
            cumulative += step;
        }
        // Updated only for written rows, so each step is measured from the row before it.
        prevLon = r.longitude;
        prevLat = r.latitude;
        prevTime = time.dayCount;

        // Current and winds from the instruments (true heading only).
        const double hdg = r.headingTrue;
        const SpeedVector g = SpeedVector::Along(r.speedOverGround, r.courseOverGround);
        const SpeedVector w = SpeedVector::Along(r.speedThroughWater, hdg);
        // Motion over ground less motion through water leaves the current: 6 knots over ground and
        // 5 through the water, both due north, give 1 knot north.
        const SpeedVector c = g - w;
        const double cCS = c.Length();
        const double cCD = NormalizeAngle360(c.Direction());
        // The angle off the bow becomes a compass direction: heading 10 with 30 on the left gives
        // -20, thus 340.
        const double a = NormalizeAngle360(r.windSide == 'L' ? hdg - r.apparentWindAngle : hdg + r.apparentWindAngle);
        // The wind blows from `a`, so the negated vector is the air's motion relative to the boat.
        // Adding the boat's motion through the water gives the wind the polar needs; adding its
        // motion over ground gives cTWS and cTWD.
        const SpeedVector air = -SpeedVector::Along(r.apparentWindSpeed, a);
        const SpeedVector water = w + air;
        const double waterSpeed = water.Length();
        const double waterDirection = NormalizeAngle360(water.Direction() + 180.0);
        const SpeedVector ground = g + air;
        const double cTWS = ground.Length();
        const double cTWD = NormalizeAngle360(ground.Direction() + 180.0);
        // Folded to 0 to 180, whichever side the wind is on: heading 10 and wind from 50 give 320,
        // then 40.
        double cSWA = NormalizeAngle360(hdg - waterDirection);
        if (cSWA > 180.0) cSWA = 360.0 - cSWA;
        const double pol =
            polar && std::isfinite(cSWA) && std::isfinite(waterSpeed) ? polar->GetSpeed(cSWA, waterSpeed) : 0.0;
        const double percent = pol != 0.0 ? r.speedThroughWater * 100.0 / pol : 0.0;
        const int pct = std::fabs(percent) < 1e9 ? int(percent) : 0;  // no value or garbled: 0

        char text[64];
        row.clear();
        if (r.year == 0)
            row += "00-00-00";
        else {
            std::snprintf(text, sizeof text, "%02d-%02d-%02d", r.day, r.month + 1, r.year + 1900);
            row += text;
        }
        std::snprintf(text, sizeof text, ";%02d:%02d:%02d;", r.hour, r.minute, r.second);
        row += text;
        auto field = [&](double v, int decimals) {
            // The separator is written even when the value is missing, so later columns keep their
            // place.
            Fixed(row, v, decimals);
            row += ';';
        };
        field(r.latitude, 7);
        field(r.longitude, 7);
        field(step, 3);
        // The factor is 1/1852, metres to nautical miles.
        field(cumulative * 0.0005399568034557236, 3);
        field(r.totalLog, 1);
        field(r.tripLog, 4);
        field(r.speedThroughWater, 1);
        field(pol, 1);
        row += std::to_string(pct) + " %;";
        field(r.headingTrue, 1);
        field(r.headingMagnetic, 1);
        field(r.magneticVariation, 1);
        field(r.speedOverGround, 1);
        field(r.courseOverGround, 1);
        field(r.apparentWindAngle, 1);
        field(r.apparentWindSpeed, 1);
        // Without a side the char is 0, which would put a zero byte into the text.
        if (r.windSide) row += r.windSide;
        row += ';';
        field(r.yaw, 2);
        field(r.pitch, 2);
        field(r.roll, 2);
        field(r.rudderAngle, 2);
        field(cSWA, 1);
        field(cTWS, 1);
        field(cTWD, 0);
        field(cCD, 0);
        field(cCS, 1);
        field(r.depth, 1);
        field(r.waterTemperature, 1);
        row += r.waypointId;
        row += ';';
        field(r.waypointLatitude, 7);
        field(r.waypointLongitude, 7);
        field(r.bearingToWaypointTrue, 1);
        Fixed(row, r.distanceToWaypoint, 1);
        row += "\r\n";
        ok = ok && std::fwrite(row.data(), 1, row.size(), out.get()) == row.size();
    }
    parser.Clear();
    ok = ok && std::fflush(out.get()) == 0;
    // Buffered data may fail only at the flush or close. fclose stands first so that the file is
    // closed even when `ok` is already false.
    ok = std::fclose(out.release()) == 0 && ok;
    std::error_code ec;
    if (ok) std::filesystem::rename(temporary, csv, ec);
    if (!ok || ec) {
        // A failure removes only the temporary file; a table already at the final name stays as it
        // was.
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}
