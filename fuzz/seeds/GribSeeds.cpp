// GRIB seeds, made as the weather tests make their fixtures: ecCodes'
// grib_filter over its samples (weather and waves, both editions, with and
// without a bit map, re-packed in every packing ecCodes writes) and g2c's
// encoder for the packings ecCodes cannot write. Grids are small, so that
// the fuzzers spend their time in the decoders rather than in the values.
#include "fuzz/seeds/Seeds.h"

#include "weather/EcCodesFixtures.h"
#include "weather/G2cFixtures.h"

#include <cmath>

namespace seeds {
namespace {

using fixtures::GribFolder;

// SmallGrid spells out the same 5 and 4 in its text. Change both together, because the number of
// values set must match the grid.
constexpr int kNi = 5, kNj = 4;

// A 5 x 4 grid from 50 N 6 W, every 1.5 degrees, rows north to south.
std::string SmallGrid(int edition)
{
    // Five columns 1.5 degrees apart span 6 degrees and four rows span 4.5, so the corners and
    // increments agree. Edition 1 stores signed longitudes and takes -6.
    if (edition == 1)
        return "set Ni=5; set Nj=4; set latitudeOfFirstGridPointInDegrees=50; set latitudeOfLastGridPointInDegrees=45.5;"
               " set longitudeOfFirstGridPointInDegrees=-6; set longitudeOfLastGridPointInDegrees=0;"
               " set iDirectionIncrementInDegrees=1.5; set jDirectionIncrementInDegrees=1.5;\n";
    // Edition 2 counts longitudes from 0 to 360, so 6 W is 354 and the grid runs through 360 to
    // end at 0.
    return "set Ni=5; set Nj=4; set latitudeOfFirstGridPointInDegrees=50; set latitudeOfLastGridPointInDegrees=45.5;"
           " set longitudeOfFirstGridPointInDegrees=354; set longitudeOfLastGridPointInDegrees=0;"
           " set iDirectionIncrementInDegrees=1.5; set jDirectionIncrementInDegrees=1.5;\n";
}

// The identification keys of the weather tests' fields.
std::string Keys(int edition, const std::string& field, int hours)
{
    const std::string h = std::to_string(hours);
    if (edition == 1) {
        // With time range 0 the field is valid at P1 hours. Level type 105 is a height above
        // ground, here 10 m for wind and, further down, 2 m for temperature.
        if (field == "u") return "set indicatorOfParameter=33; set indicatorOfTypeOfLevel=105; set level=10; set timeRangeIndicator=0; set P1=" + h + "; set P2=0;";
        if (field == "v") return "set indicatorOfParameter=34; set indicatorOfTypeOfLevel=105; set level=10; set timeRangeIndicator=0; set P1=" + h + "; set P2=0;";
        if (field == "msl") return "set indicatorOfParameter=2; set indicatorOfTypeOfLevel=102; set level=0; set timeRangeIndicator=0; set P1=" + h + "; set P2=0;";
        if (field == "t2") return "set indicatorOfParameter=11; set indicatorOfTypeOfLevel=105; set level=2; set timeRangeIndicator=0; set P1=" + h + "; set P2=0;";
        if (field == "swh") return "set indicatorOfParameter=100; set indicatorOfTypeOfLevel=1; set level=0; set timeRangeIndicator=0; set P1=" + h + "; set P2=0;";
        if (field == "wvdir") return "set indicatorOfParameter=101; set indicatorOfTypeOfLevel=1; set level=0; set timeRangeIndicator=0; set P1=" + h + "; set P2=0;";
        // Any other name ends here as rain, a total from hour 0 to P2. The swell direction and
        // wave period have no edition 1 keys, so they must not be asked for in this edition.
        return "set indicatorOfParameter=61; set indicatorOfTypeOfLevel=1; set level=0; set timeRangeIndicator=4; set P1=0; set P2=" + h + ";";
    }
    // Template 0 describes a field at one moment, and time unit 1 is the hour, so the forecast
    // time is the step itself.
    const std::string time = "set productDefinitionTemplateNumber=0; set indicatorOfUnitOfTimeRange=1; set forecastTime=" + h + ";";
    if (field == "u") return "set discipline=0; set parameterCategory=2; set parameterNumber=2; set typeOfFirstFixedSurface=103; set scaleFactorOfFirstFixedSurface=0; set scaledValueOfFirstFixedSurface=10;" + time;
    if (field == "v") return "set discipline=0; set parameterCategory=2; set parameterNumber=3; set typeOfFirstFixedSurface=103; set scaleFactorOfFirstFixedSurface=0; set scaledValueOfFirstFixedSurface=10;" + time;
    // Mean sea level is a surface without a height, so no scaled value is set.
    if (field == "msl") return "set discipline=0; set parameterCategory=3; set parameterNumber=1; set typeOfFirstFixedSurface=101;" + time;
    if (field == "t2") return "set discipline=0; set parameterCategory=0; set parameterNumber=0; set typeOfFirstFixedSurface=103; set scaleFactorOfFirstFixedSurface=0; set scaledValueOfFirstFixedSurface=2;" + time;
    // The wave fields belong to discipline 10, the oceanographic products; the weather fields use
    // 0.
    if (field == "swh") return "set discipline=10; set parameterCategory=0; set parameterNumber=3; set typeOfFirstFixedSurface=1;" + time;
    if (field == "wvdir") return "set discipline=10; set parameterCategory=0; set parameterNumber=4; set typeOfFirstFixedSurface=1;" + time;
    if (field == "swdir") return "set discipline=10; set parameterCategory=0; set parameterNumber=7; set typeOfFirstFixedSurface=1;" + time;
    if (field == "wvper") return "set discipline=10; set parameterCategory=0; set parameterNumber=6; set typeOfFirstFixedSurface=1;" + time;
    // Rain covers a period, which template 8 describes. The template is set before the length of
    // the period, as template 0 has no such key. The period starts at forecast time 0 and lasts
    // the step's hours.
    return "set discipline=0; set productDefinitionTemplateNumber=8; set parameterCategory=1; set parameterNumber=8; set typeOfFirstFixedSurface=1; set indicatorOfUnitOfTimeRange=1; set forecastTime=0; set indicatorOfUnitForTimeRange=1; set lengthOfTimeRange=" + h + ";";
}

// Values that vary over the grid, so that every packing has bits to store.
std::vector<double> Field(const std::string& field, int hours, int points)
{
    std::vector<double> v(static_cast<std::size_t>(points));
    for (int k = 0; k < points; ++k) {
        // The hours shift the phase, so the steps of a file differ, while the same arguments
        // always give the same values.
        const double wave = std::sin(0.7 * k + hours);
        // Pressures stay within 100500 to 102100. Rain is cut at zero and multiplied by the hours,
        // so at step 0 it is zero everywhere. Directions ignore the hours and pass through north:
        // 350, 30, 70.
        if (field == "msl") v[std::size_t(k)] = 101300 + 800 * wave;
        else if (field == "t2") v[std::size_t(k)] = 285 + 6 * wave;
        else if (field == "rain") v[std::size_t(k)] = std::max(0.0, 3 * wave) * hours;
        else if (field == "swh") v[std::size_t(k)] = 2 + wave;
        else if (field.find("dir") != std::string::npos) v[std::size_t(k)] = std::fmod(350 + 40 * k, 360.0);
        else if (field == "wvper") v[std::size_t(k)] = 8 + wave;
        else v[std::size_t(k)] = 8 * wave + (field == "u" ? 2 : -3);
    }
    return v;
}

// One file of the fields at the steps; with a bit map the first point of
// each field is missing. Empty when ecCodes fails.
std::string MakeFile(const GribFolder& dir, int edition, const std::string& name, const std::string& grid, int points,
                     const std::vector<std::string>& fields, const std::vector<int>& steps, bool bitmap)
{
    // All messages come from one rules text. A key keeps its value from one message to the next
    // until it is set again, so the date, packing width and grid are set only once.
    std::string rules = "set dataDate=20240305; set dataTime=1200; set bitsPerValue=12;\n" + grid;
    const std::string path = dir / name;
    for (int hours : steps)
        for (const std::string& field : fields) {
            std::vector<double> values = Field(field, hours, points);
            rules += Keys(edition, field, hours) + "\n";
            if (bitmap) {
                // 9999 lies outside the range of every field made here, so only the first point is
                // taken as missing.
                values[0] = 9999;
                rules += "set bitmapPresent=1; set missingValue=9999;\n";
            } else {
                // Set in every message rather than left to what the sample holds.
                rules += "set bitmapPresent=0;\n";
            }
            // The values come after the grid, the bit map and the missing value, because ecCodes
            // packs them as soon as they are set, by the keys of that moment. Each write to the
            // same path within one run adds a message to the file.
            rules += "set values=" + fixtures::ValueList(values) + ";\nwrite \"" + path + "\";\n";
        }
    const std::string sample =
        fixtures::kSamples + (edition == 1 ? "regular_ll_sfc_grib1.tmpl" : "regular_ll_sfc_grib2.tmpl");
    // On failure the caller gets an empty string and leaves that seed out.
    if (!fixtures::Filter(rules, sample, dir, name + ".rules")) return {};
    return FileBytes(path);
}

}  // namespace

void AddGribSeeds(Corpus& corpus)
{
    // A missing tool costs only the ecCodes seeds; the g2c ones at the end are made in any case.
    if (!ToolExists("grib_filter")) {
        std::fprintf(stderr, "grib_filter missing: GRIB seeds from g2c only\n");
    } else {
        // One folder serves both editions; the extension keeps their files apart.
        GribFolder dir;
        const std::vector<std::string> weather = {"u", "v", "msl", "t2", "rain"};
        for (int edition : {1, 2}) {
            const std::string target = edition == 1 ? "grib1" : "grib2";
            const std::string ext = edition == 1 ? ".grb" : ".grb2";
            // Edition 1 gets just the two wave fields that Keys knows for it.
            const std::vector<std::string> waves =
                edition == 1 ? std::vector<std::string>{"swh", "wvdir"}
                             : std::vector<std::string>{"swh", "wvdir", "swdir", "wvper"};
            struct Made {
                std::string name;
                std::string bytes;
            };
            // An empty grid text leaves the sample's own grid of 16 x 31 points, hence 496 values.
            // The varied file leaves out rain, whose values at step 0 are all zero.
            const Made made[] = {
                {"weather", MakeFile(dir, edition, "weather" + ext, SmallGrid(edition), kNi * kNj, weather, {0, 6}, false)},
                {"weather_bitmap", MakeFile(dir, edition, "weather_bitmap" + ext, SmallGrid(edition), kNi * kNj, {"u", "v"}, {0, 3}, true)},
                {"waves", MakeFile(dir, edition, "waves" + ext, SmallGrid(edition), kNi * kNj, waves, {0, 6}, false)},
                {"wind_sample_grid", MakeFile(dir, edition, "sample" + ext, "", 16 * 31, {"u", "v"}, {0}, false)},
                // No constant field: ecCodes' complex packing refuses those.
                {"varied", MakeFile(dir, edition, "varied" + ext, SmallGrid(edition), kNi * kNj, {"u", "v", "msl", "t2"}, {0, 6}, false)},
            };
            for (const Made& m : made)
                if (!m.bytes.empty()) corpus.Add(target, m.name, m.bytes);
            // The same weather in the other packings ecCodes writes (its PNG
            // encoder asserts: g2c's PNG messages follow).
            const std::vector<std::string> packings =
                edition == 1 ? std::vector<std::string>{"grid_second_order", "grid_ieee"}
                             : std::vector<std::string>{"grid_complex", "grid_complex_spatial_differencing",
                                                        "grid_jpeg", "grid_ieee", "grid_ccsds"};
            for (const std::string& packing : packings) {
                const std::string out = dir / (packing + ext);
                // This reads the varied file left in the folder by the table above, so its name
                // there and here must match. A packing that fails is passed over and the others
                // still run.
                if (fixtures::Repack(dir / ("varied" + ext), out, packing)) corpus.Add(target, packing, FileBytes(out));
            }
        }
    }
    // g2c's PNG (template 5.41) and complex packing with spatial
    // differencing (5.3), with and without a bit map.
    const int points = fixtures::kG2cNi * fixtures::kG2cNj;
    std::vector<float> field(static_cast<std::size_t>(points));
    // Values climb from 280 to 288 in steps of 0.5 and start again every 17 points.
    for (int k = 0; k < points; ++k) field[std::size_t(k)] = 280.0f + float(k % 17) * 0.5f;
    // One entry per point: 1 marks a value that is present, 0 one that is missing, here the fourth
    // point alone.
    std::vector<g2int> bitmap(static_cast<std::size_t>(points), 1);
    bitmap[3] = 0;
    for (int packing : {3, 41})
        for (bool masked : {false, true}) {
            // A null map asks for a message without one. The same field goes into all four
            // messages, which differ only in packing and map, giving names such as g2c_3 and
            // g2c_41_bitmap.
            const std::vector<unsigned char> message = fixtures::G2cMessage(packing, field, masked ? &bitmap : nullptr);
            if (!message.empty())
                corpus.Add("grib2", "g2c_" + std::to_string(packing) + (masked ? "_bitmap" : ""),
                           std::string_view(reinterpret_cast<const char*>(message.data()), message.size()));
        }
}

}  // namespace seeds
