/*
 * Tests the fixed-size binary record of a routing point against a second implementation, a Python
 * script that packs and unpacks the same layout. One table, StoredFields, names each stored member
 * with a setter and a getter, and the tests use it to fill points, write them as text and compare
 * them. Other tests cover what a move leaves behind, which members are rebuilt or cleared on
 * reading, and a stream that is too short.
 */
#include "core/RoutingPoint.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

// Compares exactly, with no tolerance, since stored floats must return unchanged. It stands
// outside the unnamed namespace because the test library finds it by argument-dependent lookup,
// which would not search in there.
static bool operator==(const LonLat& a, const LonLat& b)
{
    return a.lon == b.lon && a.lat == b.lat;
}

namespace {

// The routing-file point record as an independent reader sees it: Python's
// struct with the field layout of the file format, little-endian, no padding.
const char* const kLayout = R"(
import struct, sys
layout = [
 ('legIndex','i'), ('startTime','d'), ('valid','B'), ('vmgClamped','B'), ('timeStep','d'),
 ('startLon','f'), ('startLat','f'), ('bearingAtStart','d'), ('currentDirection','d'),
 ('currentSpeed','d'), ('currentGain','d'), ('windResult','i'), ('currentResult','i'),
 ('waveResult','i'), ('TWD','d'), ('TWS','d'), ('SWD','d'), ('SWS','d'), ('TWA','d'),
 ('SWSchange','d'), ('AWA','d'), ('AWS','d'), ('tack','i'), ('engine','B'), ('BSP','d'),
 ('SOG','d'), ('HDG','d'), ('COG','d'), ('stepDistance','d'), ('night','B'), ('gust','d'),
 ('pressure','d'), ('rain','d'), ('cloudCover','d'), ('temperature','d'), ('cape','d'),
 ('waveHeight','d'), ('waveDirection','d'), ('wavePeriod','d'), ('swellDirection','d'),
 ('swellPeriod','d'), ('targetIndex','i'), ('time','d'), ('lon','f'), ('lat','f'),
 ('DTW','d'), ('BTW','d'), ('cumulativeDistance','d'), ('fuel','d'), ('engineTime','d'),
 ('poolIndex','i'), ('parentIndex','i'), ('kept','B'), ('arrived','B'), ('isochrone','i'),
]
fmt = '<' + ''.join(code for _, code in layout)
assert len(layout) == 55 and struct.calcsize(fmt) == 346
record, out, valuesIn, recordOut = sys.argv[1:5]
with open(out, 'w') as f:
    for (name, _), value in zip(layout, struct.unpack(fmt, open(record, 'rb').read())):
        f.write('%s %r\n' % (name, float(value)))
given = dict(line.split() for line in open(valuesIn))
values = [int(float(given[n])) if c in 'iB' else float(given[n]) for n, c in layout]
open(recordOut, 'wb').write(struct.pack(fmt, *values))
)";

// One row of the table. The name must match the one in kLayout, because values are exchanged with
// Python by name. Values pass as double, which holds the record's 32-bit integers, floats and
// flags exactly, so one loop can serve them all.
struct Field {
    const char* name;
    std::function<void(RoutingPoint&, double)> set;
    std::function<double(const RoutingPoint&)> get;
};

// The setter casts to the member's own type, so a fraction given to an integer member is cut off
// and would not compare equal later. MakePoint picks its values with that in mind.
#define NUMBER(label, member) \
    Field{label, [](RoutingPoint& p, double v) { p.member = static_cast<decltype(p.member)>(v); }, \
          [](const RoutingPoint& p) { return static_cast<double>(p.member); }}
// Reaches just the value of a weather entry; its valid flag is not in the record.
#define WEATHER(label, which) \
    Field{label, [](RoutingPoint& p, double v) { p.Weather(StepWeather::which).value = v; }, \
          [](const RoutingPoint& p) { return p.Weather(StepWeather::which).value; }}

// Every stored field by the name the layout above gives it.
const std::vector<Field>& StoredFields()
{
    // Built once, on first use. The order decides which value MakePoint gives a field, while the
    // comparison with Python goes by name. The two times are set through dayCount alone, so their
    // calendar parts do not follow.
    static const std::vector<Field> fields = {
        NUMBER("legIndex", legIndex), NUMBER("startTime", startTime.dayCount), NUMBER("valid", valid),
        NUMBER("vmgClamped", vmgClamped), NUMBER("timeStep", timeStep), NUMBER("startLon", previousPosition.lon),
        NUMBER("startLat", previousPosition.lat), NUMBER("bearingAtStart", bearingAtStart),
        NUMBER("currentDirection", currentDirection), NUMBER("currentSpeed", currentSpeed),
        NUMBER("currentGain", currentGain), NUMBER("windResult", windResult), NUMBER("currentResult", currentResult),
        NUMBER("waveResult", waveResult), NUMBER("TWD", windDirection), NUMBER("TWS", windSpeed),
        NUMBER("SWD", waterWindDirection), NUMBER("SWS", waterWindSpeed), NUMBER("TWA", trueWindAngle),
        NUMBER("SWSchange", windSpeedChange), NUMBER("AWA", apparentWindAngle), NUMBER("AWS", apparentWindSpeed),
        NUMBER("tack", tack), NUMBER("engine", engineOn), NUMBER("BSP", boatSpeed), NUMBER("SOG", speedOverGround),
        NUMBER("HDG", heading), NUMBER("COG", courseOverGround), NUMBER("stepDistance", stepDistance),
        NUMBER("night", night), WEATHER("gust", Gust), WEATHER("pressure", Pressure), WEATHER("rain", Rain),
        WEATHER("cloudCover", CloudCover), WEATHER("temperature", Temperature), WEATHER("cape", Cape),
        WEATHER("waveHeight", WaveHeight), WEATHER("waveDirection", WaveDirection),
        WEATHER("wavePeriod", WavePeriod), WEATHER("swellDirection", SwellDirection),
        WEATHER("swellPeriod", SwellPeriod), NUMBER("targetIndex", targetIndex), NUMBER("time", time.dayCount),
        NUMBER("lon", position.lon), NUMBER("lat", position.lat), NUMBER("DTW", distanceToWaypoint),
        NUMBER("BTW", bearingToWaypoint), NUMBER("cumulativeDistance", cumulativeDistance),
        NUMBER("fuel", fuelUsed), NUMBER("engineTime", engineTime), NUMBER("poolIndex", poolIndex),
        NUMBER("parentIndex", parentIndex), NUMBER("kept", kept), NUMBER("arrived", arrived),
        NUMBER("isochrone", isochroneNumber),
    };
    return fields;
}

bool IsFlag(const std::string& name)
{
    // These six names are the ones with code 'B' in the layout and must change along with it.
    return name == "valid" || name == "vmgClamped" || name == "engine" || name == "night" || name == "kept"
           || name == "arrived";
}

// Distinct values per field, exact in every field type (floats take
// quarters), negative for some, off whole seconds for the two times.
RoutingPoint MakePoint(double base)
{
    RoutingPoint p;
    int i = 0;
    for (const auto& f : StoredFields()) {
        ++i;
        const std::string name = f.name;
        // With base 10, timeStep is the fifth field and gets 15.25, while startLon is the sixth
        // and gets -16.25. Integer fields are floored further down: windResult, the twelfth, goes
        // from -22.25 to -23, which an int holds exactly.
        double v = (i % 3 == 0 ? -1 : 1) * (base + i + 0.25);
        // Flags get 0 or 1 by position, because a bool would turn any other number into 1 and not
        // give it back.
        if (IsFlag(name))
            v = (i + static_cast<int>(base)) % 2;
        else if (name == "startTime" || name == "time")
            v = 16000.123456 + base + i / 7.0;
        else if (name.find("Result") != std::string::npos || name == "legIndex" || name == "tack"
                 || name == "targetIndex" || name.find("Index") != std::string::npos || name == "isochrone")
            v = std::floor(v);
        f.set(p, v);
    }
    // From here on the members set are ones the record leaves out, so that tests can see them
    // dropped or replaced on reading.
    p.sailName = L"Genoa";
    p.Weather(StepWeather::Humidity) = {true, 77.0};
    p.Weather(StepWeather::Gust).valid = true;
    // Deliberately different from previousPosition, which is what a read must put here.
    p.previousPositionDrawn = {99.0f, 9.0f};
    return p;
}

} // namespace

TEST(RoutingPoint, DefaultsMatchAFreshPoint)
{
    const RoutingPoint p;
    EXPECT_EQ(p.isochroneNumber, -1);
    for (const auto& w : p.weatherValues)
        EXPECT_FALSE(w.valid);
    EXPECT_EQ(p.startTime.dayCount, 0.0);
    EXPECT_EQ(p.time.month, 0);  // cleared, not a calendar date
    EXPECT_TRUE(p.sailName.empty());
}

TEST(RoutingPoint, MoveTakesTheSailNameAndCopiesTheRest)
{
    RoutingPoint source = MakePoint(1);
    RoutingPoint moved(std::move(source));
    EXPECT_EQ(moved.sailName, L"Genoa");
    EXPECT_TRUE(source.sailName.empty());  // NOLINT: the moved-from name is left empty
    // The source still encodes to the same bytes after the move: its numbers were copied, and the
    // name it lost is not part of the record.
    EXPECT_EQ(EncodeRoutingPoint(moved), EncodeRoutingPoint(source));

    RoutingPoint assigned;
    // The right side is a named object, so this is copy assignment, in contrast to the move above.
    assigned = moved;
    EXPECT_EQ(assigned.sailName, L"Genoa");
    EXPECT_EQ(EncodeRoutingPoint(assigned), EncodeRoutingPoint(moved));
}

TEST(RoutingPoint, RecordMatchesAnIndependentReaderBothWays)
{
    TempHome home;
    const auto dir = home.path();
    const RoutingPoint written = MakePoint(10);
    {
        // The inner block closes the stream, which flushes the record before its size is taken and
        // Python opens it.
        std::ofstream out(dir / "a.rec", std::ios::binary);
        ASSERT_TRUE(WriteRoutingPoint(written, out));
    }
    ASSERT_EQ(std::filesystem::file_size(dir / "a.rec"), RoutingPointRecordSize);

    // A second point, with other values, handed to Python as text to pack.
    const RoutingPoint expected = MakePoint(500);
    {
        std::ofstream values(dir / "b.txt");
        // Seventeen significant digits are enough for any double to survive the trip through text.
        values.precision(17);
        for (const auto& f : StoredFields())
            values << f.name << ' ' << f.get(expected) << '\n';
    }
    // The script travels in an environment variable that the shell expands inside double quotes,
    // so its own quotes and line breaks need no escaping. The variable has to be set before the
    // command runs. The four paths follow the order in which the script unpacks its arguments.
    const std::string command = "/usr/bin/python3 -c \"$CORVANE_LAYOUT\" '" + (dir / "a.rec").string() + "' '"
                                + (dir / "a.txt").string() + "' '" + (dir / "b.txt").string() + "' '"
                                + (dir / "b.rec").string() + "'";
    ::setenv("CORVANE_LAYOUT", kLayout, 1);
    // A failed assert in the script, such as a layout that is not 346 bytes, ends Python with a
    // nonzero status and stops the test here.
    ASSERT_EQ(std::system(command.c_str()), 0);

    // Python reads what we wrote...
    std::map<std::string, double> seen;
    std::ifstream text(dir / "a.txt");
    std::string name, value;
    // Python's %r prints a float with enough digits to restore it, so exact comparison is possible
    // below.
    while (text >> name >> value)
        seen[name] = std::strtod(value.c_str(), nullptr);
    // A name used twice in the layout would collapse into one map entry and lower this count.
    ASSERT_EQ(seen.size(), 55u);
    for (const auto& f : StoredFields())
        EXPECT_EQ(seen.at(f.name), f.get(written)) << f.name;

    // ...and we read what Python packed.
    std::ifstream in(dir / "b.rec", std::ios::binary);
    RoutingPoint read;
    ASSERT_TRUE(ReadRoutingPoint(read, in));
    for (const auto& f : StoredFields())
        EXPECT_EQ(f.get(read), f.get(expected)) << f.name;
}

TEST(RoutingPoint, ReadingDerivesWhatIsNotStored)
{
    RoutingPoint p = MakePoint(3);
    // Real dates replace the bare day counts from MakePoint, so that the calendar parts can be
    // checked after decoding.
    p.startTime = DateTime(5, 3, 2024, 9, 7, 3, 0);
    p.time = DateTime(6, 3, 2024, 21, 30, 0, 0);
    const RoutingPointRecord record = EncodeRoutingPoint(p);
    const RoutingPoint read = DecodeRoutingPoint(record);

    // The drawn positions are copies of the stored ones; the 99, 9 that MakePoint put in does not
    // come back.
    EXPECT_EQ(read.previousPositionDrawn, read.previousPosition);
    EXPECT_EQ(read.positionDrawn, read.position);
    EXPECT_EQ(read.position, p.position);
    // The record holds each time as a single day count, and decoding works out day, month, year
    // and clock time from it.
    EXPECT_EQ((std::array{read.startTime.day, read.startTime.month, read.startTime.year, read.startTime.hour,
                          read.startTime.minute, read.startTime.second}),
              (std::array{5, 3, 2024, 9, 7, 3}));
    EXPECT_EQ((std::array{read.time.day, read.time.hour, read.time.minute}), (std::array{6, 21, 30}));
    // Neither the sail name nor the humidity nor any validity flag is stored.
    EXPECT_TRUE(read.sailName.empty());
    // Gust was marked valid before encoding, yet it returns as not valid although its value is
    // stored.
    for (const auto& w : read.weatherValues)
        EXPECT_FALSE(w.valid);
    // The 77 set by MakePoint is lost, because humidity has no place in the layout.
    EXPECT_EQ(read.Weather(StepWeather::Humidity).value, 0.0);
    // Encoding again gives identical bytes, so rebuilding the calendar parts did not shift the
    // stored day counts.
    EXPECT_EQ(EncodeRoutingPoint(read), record);
}

TEST(RoutingPoint, ShortStreamReadsNothing)
{
    const RoutingPointRecord record = EncodeRoutingPoint(MakePoint(2));
    // Passing the length keeps zero bytes in the string, where a plain C string would end at the
    // first one. Leaving off one byte is the smallest possible shortfall.
    std::istringstream in(std::string(reinterpret_cast<const char*>(record.data()), record.size() - 1));
    RoutingPoint p;
    p.legIndex = 42;
    EXPECT_FALSE(ReadRoutingPoint(p, in));
    // A failed read must leave the caller's point as it was, so the whole record has to be in hand
    // before any member is changed.
    EXPECT_EQ(p.legIndex, 42);
}
