// Truncated, byte-patched and garbage files are refused without a crash.
#include "EcCodesFixtures.h"
#include "G2cFixtures.h"

#include "weather/Grib1Message.h"
#include "weather/WaveGrib.h"
#include "weather/WindGrib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace fixtures;

namespace {

// A one-step wind file: U and V of one packing.
std::string WindFile(const GribFolder& dir, int edition, const std::string& packing)
{
    const std::string base = dir / ("base" + std::to_string(edition) + packing);
    std::string rules = "set bitsPerValue=12;\n";
    std::vector<double> values(16 * 31);
    for (size_t k = 0; k < values.size(); ++k)
        values[k] = 8.0 * std::sin(double(k) * 0.3);
    for (int component = 0; component < 2; ++component) {
        rules += edition == 1
                     ? "set indicatorOfParameter=" + std::to_string(33 + component) +
                           "; set indicatorOfTypeOfLevel=105; set level=10;\n"
                     : "set parameterCategory=2; set parameterNumber=" + std::to_string(2 + component) +
                           "; set typeOfFirstFixedSurface=103; set scaleFactorOfFirstFixedSurface=0;"
                           " set scaledValueOfFirstFixedSurface=10;\n";
        rules += "set values=" + ValueList(values) + "; write \"" + base + "\";\n";
    }
    EXPECT_TRUE(Filter(rules, kSamples + (edition == 1 ? "regular_ll_sfc_grib1.tmpl"
                                                       : "regular_ll_sfc_grib2.tmpl"), dir));
    const std::string path = base + ".grb";
    EXPECT_TRUE(Repack(base, path, packing));
    return path;
}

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

TEST(GribDamage, TruncatedFilesAreRefused)
{
    GribFolder dir;
    for (const auto& [edition, packing] : {std::pair{1, "grid_simple"}, {2, "grid_simple"},
                                           {2, "grid_complex_spatial_differencing"}, {2, "grid_jpeg"}}) {
        const std::string path = WindFile(dir, edition, packing);
        ASSERT_TRUE(Loads(path)) << packing;
        const std::vector<unsigned char> whole = ReadBytes(path);
        if (std::getenv("GRIB_TRACE")) WriteBytes("/tmp/gribtry/whole_" + std::string(packing) + ".grb", whole);
        for (size_t cut = 1; cut < whole.size(); cut += 5) {
            WriteBytes(dir / "cut.grb", std::vector<unsigned char>(whole.begin(), whole.begin() + long(cut)));
            EXPECT_FALSE(Loads(dir / "cut.grb")) << packing << " cut at " << cut;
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
        for (size_t at = 0; at < whole.size(); at += (at < headers ? 1 : 13)) {
            for (const unsigned char patch : {0x00, 0xFF, 0x7F}) {
                std::vector<unsigned char> bytes = whole;
                bytes[at] = patch;
                WriteBytes(dir / "patched.grb", bytes);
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
    std::mt19937 random(14);
    for (int trial = 0; trial < 200; ++trial) {
        std::vector<unsigned char> bytes(size_t(8 + random() % 3000));
        for (auto& b : bytes)
            b = static_cast<unsigned char>(random());
        if (trial % 2 == 0) {
            // Looks like a GRIB start with a plausible length.
            bytes[0] = 'G'; bytes[1] = 'R'; bytes[2] = 'I'; bytes[3] = 'B';
            bytes[7] = static_cast<unsigned char>(1 + trial % 4 / 2);
        }
        WriteBytes(dir / "garbage.grb", bytes);
        WindGrib wind;
        EXPECT_FALSE(wind.Load(dir / "garbage.grb")) << trial;
        WaveGrib waves;
        EXPECT_FALSE(waves.Load(dir / "garbage.grb")) << trial;
    }
    WriteBytes(dir / "empty.grb", {});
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
    const size_t bds = gds + ((size_t(whole[gds]) << 16) | (size_t(whole[gds + 1]) << 8) | whole[gds + 2]);
    struct Case {
        const char* name;
        size_t offset;
        unsigned char orBits;
        const char* reason;
    };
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
    bytes[8 + 7] |= 64;
    const unsigned char bms[] = {0, 0, 6, 0, 0, 5};
    bytes.insert(bytes.end(), bms, bms + 6);
    bytes.insert(bytes.end(), whole.begin() + long(bds), whole.end());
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
    const unsigned char marks[] = {0xFF, 0x4F, 0xFF, 0x51};
    const auto stream = std::search(whole.begin(), whole.end(), marks, marks + 4);
    ASSERT_NE(stream, whole.end());
    const size_t at = size_t(stream - whole.begin());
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
    for (size_t k = 0; k < field.size(); ++k)
        field[k] += float(k % 7);
    const std::vector<unsigned char> whole = G2cMessage(41, field, nullptr);
    const unsigned char signature[] = {0x89, 'P', 'N', 'G'};
    const auto png = std::search(whole.begin(), whole.end(), signature, signature + 4);
    ASSERT_NE(png, whole.end());
    const size_t ihdr = size_t(png - whole.begin()) + 8;
    // The chunk after IHDR claims more bytes than the message holds:
    // g2c would hand libpng bytes beyond its buffer.
    std::vector<unsigned char> bytes = whole;
    bytes[ihdr + 25] = 0x7F;
    WriteBytes(dir / "png_chunk.grb2", bytes);
    WindGrib grib;
    EXPECT_FALSE(grib.Load(dir / "png_chunk.grb2"));
    EXPECT_NE(grib.LastError().find("PNG"), std::string::npos) << grib.LastError();
}
