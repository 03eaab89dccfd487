// Truncated, byte-patched and garbage files: refused without a crash, or
// read up to the damage.
#include "EcCodesFixtures.h"
#include "G2cFixtures.h"
#include "GribLayout.h"

#include "weather/Grib1Message.h"
#include "weather/Grib2Message.h"
#include "weather/GribGrid.h"
#include "weather/WaveGrib.h"
#include "weather/WindGrib.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <random>

using namespace fixtures;

namespace {

// A wind file of steps at 0, 6, 12 ... h: U and V of one packing each.
std::string WindFile(const GribFolder& dir, int edition, const std::string& packing, int steps = 1,
                     double constant = std::nan(""))
{
    // The constant is not part of the name, so in one folder a second call with the same edition,
    // packing and steps replaces the first file.
    const std::string base = dir / ("base" + std::to_string(edition) + packing + std::to_string(steps));
    std::string rules = "set bitsPerValue=12;\n";
    // 496 values, one for each point of the sample's 16 x 31 grid.
    std::vector<double> values(16 * 31);
    for (size_t k = 0; k < values.size(); ++k)
        values[k] = std::isnan(constant) ? 8.0 * std::sin(double(k) * 0.3) : constant;
    // Messages come in step order, U before V, so a file holds twice as many messages as steps.
    // The truncation test counts on this order.
    for (int step = 0; step < steps; ++step) {
        const std::string hours = std::to_string(6 * step);
        for (int component = 0; component < 2; ++component) {
            // Component 0 is U and 1 is V: parameters 33 and 34 in edition 1, numbers 2 and 3 of
            // category 2 in edition 2, both at 10 m above ground.
            rules += edition == 1
                         ? "set indicatorOfParameter=" + std::to_string(33 + component) +
                               "; set indicatorOfTypeOfLevel=105; set level=10; set timeRangeIndicator=0;"
                               " set P1=" + hours + ";\n"
                         : "set parameterCategory=2; set parameterNumber=" + std::to_string(2 + component) +
                               "; set typeOfFirstFixedSurface=103; set scaleFactorOfFirstFixedSurface=0;"
                               " set scaledValueOfFirstFixedSurface=10; set forecastTime=" + hours + ";\n";
            // All messages name the same output, and grib_filter appends to it within one run.
            rules += "set values=" + ValueList(values) + "; write \"" + base + "\";\n";
        }
    }
    // A fatal assertion needs a function returning void, so a failure here is recorded and the
    // path still returned.
    EXPECT_TRUE(Filter(rules, kSamples + (edition == 1 ? "regular_ll_sfc_grib1.tmpl"
                                                       : "regular_ll_sfc_grib2.tmpl"), dir));
    const std::string path = base + ".grb";
    if (packing == "grid_simple")
        std::filesystem::copy_file(base, path, std::filesystem::copy_options::overwrite_existing);
    else
        EXPECT_TRUE(Repack(base, path, packing));
    return path;
}

// What a call writes to the standard error stream.
template <class Fn>
std::string StandardError(Fn fn)
{
    // Text already buffered belongs to the real stream and has to leave before the switch.
    std::fflush(stderr);
    char name[] = "/tmp/corvane-stderr-XXXXXX";
    const int capture = ::mkstemp(name);
    // The copy keeps the real stream open while descriptor 2 points at the capture file. Switching
    // the descriptor also catches what C libraries print, which replacing a C++ stream buffer
    // would miss.
    const int saved = ::dup(2);
    ::dup2(capture, 2);
    fn();
    // Flushed while the capture is still in place; later, anything left in the buffer would go to
    // the real stream.
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    ::close(capture);
    const std::string text = ReadText(name);
    std::remove(name);
    return text;
}

// The first field of an edition 2 file decoded on its own, as the header
// scan and the fuzz target call it; the reason when it is refused.
std::string DecodeFirstField(const std::string& path)
{
    // An empty result means success. The order matters: the message must be taken before its
    // header fields can describe a grid, and the grid is needed to decode the values.
    Grib2File file;
    Grib2Field field;
    if (!file.Open(path) || file.Next(field) != Grib2File::kMessage)
        return file.Error();
    GribGrid grid;
    std::string why;
    if (!MakeGribGrid(field.ni, field.nj, field.la1, field.lo1, field.la2, field.lo2,
                      field.scanningMode, grid, why))
        return why;
    GribValues values;
    return file.DecodeValues(grid, values) ? "" : file.Error();
}

// A refusal has to come with a reason, so this is checked wherever a plain yes or no is asked for.
bool Loads(const std::string& path)
{
    WindGrib grib;
    const bool loaded = grib.Load(path);
    if (!loaded) {
        EXPECT_FALSE(grib.LastError().empty()) << path;
    }
    return loaded;
}

}  // namespace

// A download cut short keeps the steps whose messages are whole before the
// cut; only a file without one whole step is refused.
TEST(GribDamage, TruncatedFilesKeepTheStepsBeforeTheCut)
{
    GribFolder dir;
    for (const auto& [edition, packing] : {std::pair{1, "grid_simple"}, {2, "grid_simple"},
                                           {2, "grid_complex_spatial_differencing"}, {2, "grid_jpeg"}}) {
        const std::string path = WindFile(dir, edition, packing, 3);
        const std::vector<unsigned char> whole = ReadBytes(path);
        std::vector<size_t> ends = MessageStarts(whole);
        // Three steps of U and V make six messages.
        ASSERT_EQ(ends.size(), 6u) << packing;
        // Each message ends where the next one starts, so dropping the first start and adding the
        // file size turns starts into ends: 0, 100, 200 in a file of 300 bytes become 100, 200,
        // 300.
        ends.erase(ends.begin());
        ends.push_back(whole.size());
        // Cuts fall exactly on every message end, the last being the whole file, and on every
        // seventh byte between.
        std::vector<size_t> cuts = ends;
        for (size_t cut = 1; cut < whole.size(); cut += 7)
            cuts.push_back(cut);
        for (const size_t cut : cuts) {
            WriteBytes(dir / "cut.grb", std::vector<unsigned char>(whole.begin(), whole.begin() + long(cut)));
            // The number of ends at or before the cut is the number of whole messages: with ends
            // 100, 200 and 300, a cut at 250 leaves 2.
            const size_t messages = size_t(std::upper_bound(ends.begin(), ends.end(), cut) - ends.begin());
            WindGrib grib;
            const bool loaded = grib.Load(dir / "cut.grb");
            // A step needs both components, so one whole message is not enough.
            EXPECT_EQ(loaded, messages >= 2) << packing << " cut at " << cut;
            if (!loaded) {
                EXPECT_FALSE(grib.LastError().empty()) << packing << " cut at " << cut;
                continue;
            }
            // The division drops a U without its V: three whole messages give one step.
            EXPECT_EQ(grib.stepCount, messages / 2) << packing << " cut at " << cut;
            // The damage is told; a cut between messages leaves none.
            const bool between = std::find(ends.begin(), ends.end(), cut) != ends.end();
            // A file can load and still carry an error text, so callers cannot take a non-empty
            // one as a refusal.
            EXPECT_EQ(grib.LastError().empty(), between) << packing << " cut at " << cut << ": " << grib.LastError();
            // Steps count from 0, so this reads the last one kept, at a point inside the grid.
            double direction = 0, speed = 0;
            EXPECT_TRUE(grib.WindAtStep(15.f, 31.f, int(grib.stepCount) - 1, direction, speed, false))
                << packing << " cut at " << cut;
        }
    }
}

TEST(GribDamage, PatchedBytesNeverCrash)
{
    GribFolder dir;
    for (const auto& [edition, packing] : {std::pair{1, "grid_simple"}, {2, "grid_simple"},
                                           {2, "grid_complex"}, {2, "grid_complex_spatial_differencing"},
                                           {2, "grid_jpeg"}}) {
        const std::string path = WindFile(dir, edition, packing);
        const std::vector<unsigned char> whole = ReadBytes(path);
        // Every header byte of the first message, and a sample of the data.
        const size_t headers = std::min<size_t>(whole.size(), 220);
        // The first 220 bytes are patched one by one, the rest at every thirteenth, which keeps
        // the number of loads bearable.
        for (size_t at = 0; at < whole.size(); at += (at < headers ? 1 : 13)) {
            // All bits clear, all bits set, and all but the top one set, which makes a length or
            // count large without touching the sign.
            for (const unsigned char patch : {0x00, 0xFF, 0x7F}) {
                std::vector<unsigned char> bytes = whole;
                bytes[at] = patch;
                WriteBytes(dir / "patched.grb", bytes);
                // The line is printed before the load, so after a crash the last one names the
                // packing, offset and value that caused it.
                if (std::getenv("GRIB_TRACE"))
                    std::fprintf(stderr, "TRACE %s %zu %d\n", packing, at, patch);
                WindGrib grib;
                grib.Load(dir / "patched.grb");  // refused or read: never a crash
            }
        }
    }
}

TEST(GribDamage, GarbageIsRefused)
{
    GribFolder dir;
    // The seed is fixed and the generator's sequence is set by the C++ standard, so each run tries
    // the same bytes.
    std::mt19937 random(14);
    for (int trial = 0; trial < 200; ++trial) {
        // Sizes run from 8 to 3007; the lower bound keeps the indices 0 to 7 used below within the
        // array.
        std::vector<unsigned char> bytes(size_t(8 + random() % 3000));
        for (auto& b : bytes)
            b = static_cast<unsigned char>(random());
        if (trial % 2 == 0) {
            // Looks like a GRIB start with a plausible length.
            bytes[0] = 'G'; bytes[1] = 'R'; bytes[2] = 'I'; bytes[3] = 'B';
            // Byte 7 is the edition. Even trials alternate: trial 0 gives 1 + 0 / 2 = 1 and trial
            // 2 gives 1 + 2 / 2 = 2.
            bytes[7] = static_cast<unsigned char>(1 + trial % 4 / 2);
        }
        WriteBytes(dir / "garbage.grb", bytes);
        WindGrib wind;
        EXPECT_FALSE(wind.Load(dir / "garbage.grb")) << trial;
        WaveGrib waves;
        EXPECT_FALSE(waves.Load(dir / "garbage.grb")) << trial;
    }
    WriteBytes(dir / "empty.grb", {});
    // A file of no bytes is refused too, and must give a reason.
    EXPECT_FALSE(Loads(dir / "empty.grb"));
}

TEST(GribDamage, FatalEditionOneConditionsRefuseTheFile)
{
    GribFolder dir;
    const std::string path = WindFile(dir, 1, "grid_simple");
    const std::vector<unsigned char> whole = ReadBytes(path);
    // Section 4 follows Sections 0 (8 octets), 1 and 2 of the first message.
    const size_t pds = (size_t(whole[8]) << 16) | (size_t(whole[9]) << 8) | whole[10];
    const size_t gds = 8 + pds;
    // A section begins with its own length in three bytes, high byte first. This file has no
    // Section 3, so the data section follows the grid description directly.
    const size_t bds = gds + ((size_t(whole[gds]) << 16) | (size_t(whole[gds + 1]) << 8) | whole[gds + 2]);
    struct Case {
        const char* name;
        size_t offset;
        unsigned char orBits;
        const char* reason;
    };
    // The bits are added to what the byte holds. Byte 3 of Section 4 carries the packing flags;
    // 0x7F in the top byte of its length claims over eight million bytes; byte 27 of Section 2 is
    // the scanning mode, where 0x40 says that rows run northwards.
    const Case cases[] = {
        {"complex packing flag", bds + 3, 0x40, "complex packing"},
        {"spherical harmonics flag", bds + 3, 0x80, "spherical harmonic"},
        {"section 4 longer than the message", bds, 0x7F, "does not fit"},
        {"scanning mode against the latitudes", gds + 27, 0x40, "scanning mode"},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> bytes = whole;
        bytes[c.offset] |= c.orBits;
        WriteBytes(dir / "patched.grb", bytes);
        WindGrib grib;
        EXPECT_FALSE(grib.Load(dir / "patched.grb")) << c.name;
        EXPECT_NE(grib.LastError().find(c.reason), std::string::npos) << c.name << ": " << grib.LastError();
    }
    // A predefined bit map: the flag says a Section 3 follows, with table reference 5.
    std::vector<unsigned char> bytes(whole.begin(), whole.begin() + long(bds));
    // Byte 7 of Section 1 tells which optional sections are present; 64 stands for the bit map.
    bytes[8 + 7] |= 64;
    // A length of 6, no unused bits, and a table reference that is not zero, which means that no
    // map follows in the section itself.
    const unsigned char bms[] = {0, 0, 6, 0, 0, 5};
    bytes.insert(bytes.end(), bms, bms + 6);
    bytes.insert(bytes.end(), whole.begin() + long(bds), whole.end());
    // The message has grown by the six bytes inserted, and its total length must say so, or the
    // end would be looked for in the wrong place.
    const size_t length = ((size_t(whole[4]) << 16) | (size_t(whole[5]) << 8) | whole[6]) + 6;
    bytes[4] = static_cast<unsigned char>(length >> 16);
    bytes[5] = static_cast<unsigned char>(length >> 8);
    bytes[6] = static_cast<unsigned char>(length);
    WriteBytes(dir / "predefined.grb", bytes);
    WindGrib grib;
    EXPECT_FALSE(grib.Load(dir / "predefined.grb"));
    EXPECT_NE(grib.LastError().find("pre-defined bit map 5"), std::string::npos) << grib.LastError();
}

TEST(GribDamage, Jpeg2000ImagesG2cCannotTakeAreRefused)
{
    GribFolder dir;
    const std::string path = WindFile(dir, 2, "grid_jpeg");
    const std::vector<unsigned char> whole = ReadBytes(path);
    // A JPEG 2000 stream opens with its start marker, directly followed by the marker of the image
    // size segment.
    const unsigned char marks[] = {0xFF, 0x4F, 0xFF, 0x51};
    const auto stream = std::search(whole.begin(), whole.end(), marks, marks + 4);
    ASSERT_NE(stream, whole.end());
    const size_t at = size_t(stream - whole.begin());
    // Counted from the start of the stream, byte 41 is the low byte of the component count, byte
    // 42 holds the sign bit and the depth less one, so 30 means 31 bits, and byte 43 is the
    // horizontal sampling step.
    struct Case {
        const char* name;
        size_t offset;
        unsigned char value;
    };
    // g2c asserts on signed or deeper images: they never reach it.
    const Case cases[] = {
        {"signed component", at + 42, static_cast<unsigned char>(whole[at + 42] | 0x80)},
        {"31-bit component", at + 42, 30},
        {"three components", at + 41, 3},
        {"subsampled component", at + 43, 2},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> bytes = whole;
        bytes[c.offset] = c.value;
        WriteBytes(dir / "patched.grb2", bytes);
        WindGrib grib;
        EXPECT_FALSE(grib.Load(dir / "patched.grb2")) << c.name;
        EXPECT_NE(grib.LastError().find("JPEG 2000"), std::string::npos) << c.name << ": " << grib.LastError();
    }
}

TEST(GribDamage, PngChunksPastTheDataAreRefused)
{
    GribFolder dir;
    std::vector<float> field(kG2cNi * kG2cNj, 7.5f);
    // Adding 0 to 6 in turn keeps the field from being constant, so there is something to pack
    // into an image.
    for (size_t k = 0; k < field.size(); ++k)
        field[k] += float(k % 7);
    const std::vector<unsigned char> whole = G2cMessage(41, field, nullptr);
    const unsigned char signature[] = {0x89, 'P', 'N', 'G'};
    const auto png = std::search(whole.begin(), whole.end(), signature, signature + 4);
    ASSERT_NE(png, whole.end());
    // The PNG signature is eight bytes long, and the IHDR chunk follows it.
    const size_t ihdr = size_t(png - whole.begin()) + 8;
    // The chunk after IHDR claims more bytes than the message holds:
    // g2c would hand libpng bytes beyond its buffer.
    std::vector<unsigned char> bytes = whole;
    // IHDR takes 4 bytes of length, 4 of type, 13 of data and 4 of checksum, 25 in all, so this is
    // the top byte of the next chunk's length.
    bytes[ihdr + 25] = 0x7F;
    WriteBytes(dir / "png_chunk.grb2", bytes);
    WindGrib grib;
    EXPECT_FALSE(grib.Load(dir / "png_chunk.grb2"));
    EXPECT_NE(grib.LastError().find("PNG"), std::string::npos) << grib.LastError();
}

// g2c prints libpng's error and goes on with what it has (490 of 496 values
// came out wrong): a damaged image refuses its message, as ecCodes does.
TEST(GribDamage, DamagedPngImageRefusesItsMessage)
{
    GribFolder dir;
    std::vector<float> field(kG2cNi * kG2cNj);
    for (size_t k = 0; k < field.size(); ++k)
        field[k] = float(280.0 + 10.0 * std::sin(double(k) * 0.21));
    const std::vector<unsigned char> good = G2cMessage(41, field, nullptr);
    const unsigned char idat[] = {'I', 'D', 'A', 'T'};
    const size_t at = size_t(std::search(good.begin(), good.end(), idat, idat + 4) - good.begin());
    // A search that finds nothing gives the size of the message, so this also stops the test when
    // there is no IDAT chunk.
    ASSERT_LT(at + 24, good.size());
    struct Case {
        const char* name;
        size_t offset;
        unsigned char flip;
    };
    // The first case changes a byte inside the compressed data. The second reads the chunk's
    // length from the four bytes before its type and steps over type and data to the checksum:
    // with a length of 100 that is at + 104.
    const Case cases[] = {
        {"compressed data", at + 20, 0x55},
        {"chunk checksum", at + 4 + size_t(BigEndian(good, at - 4, 4)), 0x01},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> bytes = good;
        // Flipping bits is certain to change the byte, whatever it held.
        bytes[c.offset] ^= c.flip;
        const std::string path = dir / "damaged_png.grb2";
        WriteBytes(path, bytes);
        int status = 0;
        // ecCodes serves as the reference: it has to fail on the same file.
        fixtures::Run("grib_get_data " + path, &status);
        EXPECT_NE(status, 0) << c.name << ": ecCodes reads it";
        const std::string why = DecodeFirstField(path);
        EXPECT_NE(why.find("PNG image is damaged"), std::string::npos) << c.name << ": " << why;
    }

    // In a wind file the steps before the damaged message stand.
    std::vector<unsigned char> file;
    // Of the four messages only V at 6 h is damaged. Its U is left without a partner, so the step
    // at 0 h is the one that remains.
    for (const g2int hours : {0, 6}) {
        for (const G2cProduct& wind : {kG2cWindU, kG2cWindV}) {
            G2cProduct product = wind;
            product.hours = hours;
            std::vector<unsigned char> message = G2cMessage(41, field, nullptr, product);
            if (hours == 6 && wind.number == 3)
                message[size_t(std::search(message.begin(), message.end(), idat, idat + 4) - message.begin()) + 20] ^= 0x55;
            // The damage is done before the message is appended, so the search finds its own image
            // and not that of an earlier message.
            file.insert(file.end(), message.begin(), message.end());
        }
    }
    WriteBytes(dir / "damaged_png_step.grb2", file);
    WindGrib grib;
    ASSERT_TRUE(grib.Load(dir / "damaged_png_step.grb2")) << grib.LastError();
    EXPECT_EQ(grib.stepCount, 1u);
    EXPECT_NE(grib.LastError().find("PNG"), std::string::npos) << grib.LastError();
}

// Refusals by content that the loader's earlier checks let through: each
// message is decoded on its own, as a header scan or a fuzz target does.
TEST(GribDamage, SectionsThatCannotHoldWhatTheyCountAreRefused)
{
    GribFolder dir;
    // Section 4 counts coordinate values beyond its end: g2c read them past
    // the message (a crash in g2_unpack4).
    {
        std::vector<unsigned char> bytes = ReadBytes(WindFile(dir, 2, "grid_simple"));
        // Bytes 5 and 6 of Section 4 count the coordinate values. 0x7FFF claims 32767 of them,
        // 131068 bytes at four bytes each, far past the section.
        PutBigEndian(bytes, Grib2Section(bytes, 0, 4) + 5, 2, 0x7FFF);
        WriteBytes(dir / "coordinates_past_section4.grb2", bytes);
        const std::string why = DecodeFirstField(dir / "coordinates_past_section4.grb2");
        EXPECT_NE(why.find("coordinate values"), std::string::npos) << why;
    }
    // Coordinate values the section does hold are read.
    {
        std::vector<double> values(16 * 31, 3.0);
        // One differing value keeps the field from being constant, so real data bits are decoded.
        values[7] = 4.0;
        ASSERT_TRUE(Filter("set PVPresent=1; set pv={0.5,1.5,2.5,3.5}; set values=" + ValueList(values) +
                               "; write \"" + dir / "coordinates.grb2" + "\";",
                           kSamples + "regular_ll_sfc_grib2.tmpl", dir));
        EXPECT_EQ(DecodeFirstField(dir / "coordinates.grb2"), "");
    }
    // Missing value management 3 and above is not defined.
    {
        std::vector<unsigned char> bytes = ReadBytes(WindFile(dir, 2, "grid_complex"));
        // Byte 22 of Section 5 holds the missing value management in complex packing. Only the
        // first message is changed, but without its U the single step is lost and the file
        // refused.
        bytes[Grib2Section(bytes, 0, 5) + 22] = 3;
        WriteBytes(dir / "missing_management_3.grb2", bytes);
        WindGrib grib;
        EXPECT_FALSE(grib.Load(dir / "missing_management_3.grb2"));
        EXPECT_NE(grib.LastError().find("missing value management 3"), std::string::npos) << grib.LastError();
    }
}

// An edition 1 data section must hold the values of its grid: with one row
// fewer in the grid description the values no longer fall on their points.
TEST(GribDamage, Grib1DataSectionMustHoldExactlyTheGridsValues)
{
    GribFolder dir;
    std::vector<unsigned char> bytes = ReadBytes(WindFile(dir, 1, "grid_simple"));
    // Bytes 8 and 9 of Section 2 hold the number of rows. With 30 in place of 31 the grid has 16 x
    // 30 = 480 points, while the data still hold 496 values.
    for (const size_t start : MessageStarts(bytes))
        PutBigEndian(bytes, Grib1Section(bytes, start, 2) + 8, 2, 30);
    WriteBytes(dir / "one_row_fewer.grb", bytes);
    WindGrib grib;
    EXPECT_FALSE(grib.Load(dir / "one_row_fewer.grb"));
    EXPECT_NE(grib.LastError().find("data section holds 496 values for 480 points"), std::string::npos)
        << grib.LastError();
}

// A grid of 65535 x 65535 points says so, not that memory is short.
TEST(GribDamage, AbsurdGridSizesAreToldBeforeTheMemory)
{
    GribFolder dir;
    std::vector<unsigned char> grib1 = ReadBytes(WindFile(dir, 1, "grid_simple", 1, 4.0));
    for (const size_t start : MessageStarts(grib1)) {
        // Zero bits per value mean that the data section does not depend on the number of points,
        // so the count of values cannot be what refuses the file.
        ASSERT_EQ(grib1[Grib1Section(grib1, start, 4) + 10], 0) << "a constant field has no values";
        PutBigEndian(grib1, Grib1Section(grib1, start, 2) + 6, 2, 0xFFFF);
        PutBigEndian(grib1, Grib1Section(grib1, start, 2) + 8, 2, 0xFFFF);
    }
    WriteBytes(dir / "absurd_ni.grb", grib1);
    std::vector<unsigned char> grib2 = ReadBytes(WindFile(dir, 2, "grid_simple", 1, 4.0));
    for (const size_t start : MessageStarts(grib2)) {
        const size_t s3 = Grib2Section(grib2, start, 3);
        // The point counts in Sections 3 and 5 are changed along with the rows and columns, so
        // that they agree and only the size is left to object to. The product, 4294836225, fits
        // four bytes but not a signed 32-bit int, hence the unsigned long long factor.
        PutBigEndian(grib2, s3 + 6, 4, 0xFFFFull * 0xFFFF);
        PutBigEndian(grib2, s3 + 30, 4, 0xFFFF);
        PutBigEndian(grib2, s3 + 34, 4, 0xFFFF);
        PutBigEndian(grib2, Grib2Section(grib2, start, 5) + 5, 4, 0xFFFFull * 0xFFFF);
    }
    WriteBytes(dir / "absurd_ni.grb2", grib2);
    for (const char* name : {"absurd_ni.grb", "absurd_ni.grb2"}) {
        WindGrib grib;
        EXPECT_FALSE(grib.Load(dir / name)) << name;
        // Both editions must name the full product, which a signed 32-bit count would have turned
        // negative.
        EXPECT_NE(grib.LastError().find("4294836225 points"), std::string::npos) << name << ": " << grib.LastError();
        EXPECT_NE(grib.LastError().find("too large"), std::string::npos) << name << ": " << grib.LastError();
    }
}

// Complex packing in edition 1 is refused once for the file, not once a message.
TEST(GribDamage, Grib1ComplexPackingIsToldOncePerFile)
{
    GribFolder dir;
    // Three steps give six messages, and all of them get the flag, so a report for each message
    // would show up as six.
    std::vector<unsigned char> bytes = ReadBytes(WindFile(dir, 1, "grid_simple", 3));
    for (const size_t start : MessageStarts(bytes))
        bytes[Grib1Section(bytes, start, 4) + 3] |= 0x40;
    WriteBytes(dir / "complex_everywhere.grb", bytes);
    WindGrib grib;
    // The count is taken from what the load prints, as LastError holds a single text and could not
    // show repetition.
    const std::string told = StandardError([&] { EXPECT_FALSE(grib.Load(dir / "complex_everywhere.grb")); });
    size_t lines = 0;
    // Each search starts one character after the last find, so every occurrence is counted once.
    for (size_t at = told.find("complex packing"); at != std::string::npos; at = told.find("complex packing", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << told;
    EXPECT_NE(grib.LastError().find("complex packing is not supported"), std::string::npos) << grib.LastError();
}
