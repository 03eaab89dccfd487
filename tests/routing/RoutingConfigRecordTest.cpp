// The configuration record against Python's struct packing of its layout.
#include "core/LittleEndian.h"
#include "core/RoutingConfigRecord.h"
#include "support/ShellCommand.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <variant>

namespace {

// One field of a fixed block: its offset, and where it lives (null: a
// reserved field, written 0).
using FieldPtr = std::variant<std::monostate, bool RoutingConfig::*, int RoutingConfig::*, double RoutingConfig::*,
                              float RoutingConfig::*, DateTime RoutingConfig::*>;
// Offsets count from the start of the field's own block. Fill checks that they follow each other
// without a gap, so an entry left out, or one whose member changed to a type of another size, is
// found there.
struct Field {
    int offset;
    FieldPtr at;
};

using C = RoutingConfig;
// In record order, with no padding: FromBoat takes byte 0 and the four-byte Timestep starts at 1.
// The last flag, at 390, ends the block at 391 bytes.
const Field kMainBlock[] = {
    {0, &C::FromBoat}, {1, &C::Timestep}, {5, &C::TimestepAuto}, {6, &C::MaxIterations}, {10, &C::StopRequested},
    {11, &C::Method}, {15, &C::NbInitialAngles}, {19, &C::InitialAngles}, {23, &C::NbFurtherAngles},
    {27, &C::FurtherAngles}, {31, &C::AutoNbInitialAngles}, {35, &C::AutoInitialAngles},
    {39, &C::AutoNbFurtherAngles}, {43, &C::AutoFurtherAngles}, {47, &C::Ellipse}, {48, &C::Eccentricity},
    {52, &C::Quality}, {56, &C::NbIsochrones}, {60, {}}, {64, &C::CheckOnLand}, {65, &C::Magnet},
    {66, &C::AvoidCoasts}, {67, &C::CoastsQuality}, {71, &C::AvoidBarriers}, {72, &C::Lock},
    {73, &C::SplineInterpolation}, {74, &C::Power}, {78, &C::Night}, {79, &C::PowerNight},
    {83, &C::DegradationVMGUp}, {84, &C::AngleDegradationVMGUp}, {88, &C::DegradationVMGDn},
    {89, &C::AngleDegradationVMGDn}, {93, &C::TackLossSpeed}, {97, &C::TackDuration}, {101, &C::Engine},
    {102, &C::LowSpeed}, {110, &C::EngineSpeed}, {118, &C::EngineConsumption}, {126, &C::NoRoutingOutside},
    {127, &C::SeaState}, {128, &C::SeaStateUp}, {132, &C::SeaStateDown}, {136, {}}, {140, &C::WindMin},
    {144, &C::WindMax}, {148, &C::UniqueWind}, {149, &C::WindNbDates}, {153, &C::WindDate0}, {161, &C::WindDate1},
    {169, &C::WindDate2}, {177, {}}, {181, {}}, {185, &C::DeltaHrs2}, {189, &C::DeltaHrs3}, {193, &C::WindForce0},
    {197, &C::WindForce1}, {201, &C::WindForce2}, {205, &C::WindForce3}, {209, &C::WindDirection0},
    {213, &C::WindDirection1}, {217, &C::WindDirection2}, {221, &C::WindDirection3}, {225, &C::StraitSegment},
    {229, &C::CheckDepth}, {230, &C::WaveHeightMax}, {238, &C::WaveNoPeriod}, {239, &C::WavePeriodMin},
    {247, &C::WavePeriodMax}, {255, &C::WaveNoAngle}, {256, &C::WaveAngleMin}, {264, &C::WaveAngleMax},
    {272, &C::ScanPolar}, {273, &C::MinPolar}, {277, &C::MaxPolar}, {281, &C::StepPolar}, {285, &C::PowerInEffect},
    {289, &C::ScanWindIntensity}, {290, &C::MinWindIntensity}, {294, &C::MaxWindIntensity},
    {298, &C::StepWindIntensity}, {302, &C::WindFactorInEffect}, {306, &C::ScanWindLag}, {307, &C::MinWindLag},
    {311, &C::MaxWindLag}, {315, &C::StepWindLag}, {319, &C::WindLagInEffect}, {323, &C::ScanCurrentIntensity},
    {324, &C::MinCurrentIntensity}, {328, &C::MaxCurrentIntensity}, {332, &C::StepCurrentIntensity},
    {336, &C::CurrentFactorInEffect}, {340, &C::ScanCurrentLag}, {341, &C::MinCurrentLag},
    {345, &C::MaxCurrentLag}, {349, &C::StepCurrentLag}, {353, &C::CurrentLagInEffect}, {357, &C::ScanStart},
    {358, &C::MinStart}, {362, &C::MaxStart}, {366, &C::StepStart}, {370, &C::StartShiftInEffect},
    {374, &C::TestSensitivityPolar}, {375, &C::TestSensitivityPolarDelta}, {379, &C::TestSensitivityWindIntensity},
    {380, &C::TestSensitivityWindIntensityDelta}, {384, &C::TestSensitivityWindLag},
    {385, &C::TestSensitivityWindLagDelta}, {389, &C::ScanDeselect}, {390, &C::ScanBoats},
};
// Stored after the four polar names: four values of eight bytes and four flags, 4 * 8 + 4 = 36
// bytes.
const Field kPolarBlock[] = {{0, &C::IRC0},   {8, &C::IRC1},   {16, &C::IRC2},   {24, &C::IRC3},
                             {32, &C::Polar0}, {33, &C::Polar1}, {34, &C::Polar2}, {35, &C::Polar3}};

// The cases follow the order of the alternatives in FieldPtr and must change with it. A reserved
// field takes four bytes, and a DateTime eight, because only its day count is stored.
int SizeOf(const FieldPtr& at)
{
    switch (at.index()) {
    case 0: return 4;
    case 1: return 1;
    case 2: return 4;
    case 3: return 8;
    case 4: return 4;
    default: return 8;
    }
}

// Sets field k to a value of its own and adds it to the Python format and
// argument list.
template <std::size_t N>
void Fill(RoutingConfig& c, const Field (&fields)[N], int blockSize, int seed, std::string& format,
          std::string& args)
{
    for (std::size_t k = 0; k < N; ++k) {
        const int next = k + 1 < N ? fields[k + 1].offset : blockSize;
        // Timestep, for example, has offset 1 and size 4, and TimestepAuto must start at 5. A
        // failed ASSERT leaves only Fill, not the test that called it.
        ASSERT_EQ(fields[k].offset + SizeOf(fields[k].at), next) << "field at " << fields[k].offset;
        // Values rise with the place in the table, so two swapped numbers show up in the bytes.
        const int v = seed + int(k);
        std::ostringstream a;
        // 17 digits are enough for Python to read back the very same double.
        a.precision(17);
        std::visit(
            [&](auto member) {
                using M = decltype(member);
                // A reserved field still adds four zero bytes; without them each later field would
                // move.
                if constexpr (std::is_same_v<M, std::monostate>) {
                    format += "i";
                    a << 0;
                } else if constexpr (std::is_same_v<M, bool RoutingConfig::*>) {
                    // Flags alternate with the place in the table, so two adjacent ones never hold
                    // the same value.
                    c.*member = v % 2;
                    format += "B";
                    a << v % 2;
                } else if constexpr (std::is_same_v<M, int RoutingConfig::*>) {
                    // Negative and spread over several bytes, so that the sign and the byte order
                    // are tested: v = 1 gives -1007.
                    c.*member = -v * 1000 - 7;
                    format += "i";
                    a << -v * 1000 - 7;
                } else if constexpr (std::is_same_v<M, float RoutingConfig::*>) {
                    // Halves, like the eighths used for doubles, are exact in binary, so no
                    // rounding can differ between C++ and Python.
                    c.*member = float(v) + 0.5f;
                    format += "f";
                    a << double(float(v) + 0.5f);
                } else if constexpr (std::is_same_v<M, double RoutingConfig::*>) {
                    c.*member = v + 0.125;
                    format += "d";
                    a << v + 0.125;
                } else {
                    (c.*member).SetDayCount(16000 + v + 0.25);
                    // Packed as the day count read back from the member. The quarter day set above
                    // is 06:00, the hour checked after reading.
                    format += "d";
                    a << (c.*member).dayCount;
                }
            },
            fields[k].at);
        // The comma left after the last argument is valid in a Python call.
        args += a.str() + ",";
    }
}

// Two lower-case digits for each byte, the form that Python's bytes.hex() gives.
std::string Hex(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    char b[3];
    for (std::uint8_t v : bytes) {
        std::snprintf(b, sizeof b, "%02x", v);
        text += b;
    }
    return text;
}

} // namespace

TEST(RoutingConfigRecord, RecordIsThePackingOfItsLayout)
{
    if (!ToolExists("/usr/bin/python3")) GTEST_SKIP() << "python3 missing";
    RoutingConfig c;
    c.Polar = "Pogo 12.50";
    c.BoatName = L"Zo\u00EB \u2605";  // no Windows-1252 byte for the star
    c.PolarName0 = "A";
    c.PolarName1 = "";
    c.PolarName2 = "Boat three";
    c.PolarName3 = "D4";
    c.Reserved60 = 9;  // held, but written 0
    std::string mainFormat, mainArgs, polarFormat, polarArgs;
    // Both calls set fields of c and so must come before it is written. Seed 500 keeps the numbers
    // of the polar block apart from those of the main block.
    Fill(c, kMainBlock, 391, 1, mainFormat, mainArgs);
    Fill(c, kPolarBlock, 36, 500, polarFormat, polarArgs);
    std::vector<std::uint8_t> bytes;
    WriteRoutingConfig(c, bytes);

    // Builds the expected record on its own: two strings, the main block, four polar names, the
    // polar block. A string is a 32-bit length and its bytes. The "<" in each format means
    // little-endian without padding, which the odd offsets need.
    const std::string script =
        "import struct,sys\n"
        "def s(b): return struct.pack('<i', len(b)) + b\n"
        "out = s(b'Pogo 12.50') + s('Zo\\u00eb ?'.encode('cp1252'))\n"
        "out += struct.pack('<" + mainFormat + "', " + mainArgs + ")\n"
        "for n in (b'A', b'', b'Boat three', b'D4'): out += s(n)\n"
        "out += struct.pack('<" + polarFormat + "', " + polarArgs + ")\n"
        "sys.stdout.write(out.hex())\n";
    const auto expected = CommandOutputWithInput("/usr/bin/python3 -", script);
    ASSERT_TRUE(expected);
    EXPECT_EQ(Hex(bytes), *expected);

    RoutingConfig back;
    back.PruningMethod = 3;  // not in the record: kept
    LittleEndianReader in(bytes);
    ASSERT_TRUE(ReadRoutingConfig(back, in));
    // The reader has used up the record exactly, with no field skipped at the end.
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(back.BoatName, L"Zo\u00EB ?");
    EXPECT_EQ(back.PruningMethod, 3);
    EXPECT_EQ(back.Reserved60, 0);
    EXPECT_EQ(back.WindDate1.year, c.WindDate1.year);
    EXPECT_EQ(back.WindDate1.hour, 6);
    std::vector<std::uint8_t> again;
    WriteRoutingConfig(back, again);
    // What the first write changed, the star to "?" and the reserved field to 0, stays the same on
    // a second pass.
    EXPECT_EQ(again, bytes);
}

TEST(RoutingConfigRecord, ShortOrNegativeLengthsLeaveTheRecordAlone)
{
    RoutingConfig c;
    c.Polar = "P";
    c.BoatName = L"Boat";
    std::vector<std::uint8_t> bytes;
    WriteRoutingConfig(c, bytes);
    std::vector<std::vector<std::uint8_t>> broken;
    // "P" takes bytes 0 to 4 with its length, "Boat" 5 to 12, and the main block starts at 13. The
    // cuts fall before everything, inside the first length, inside the second, inside the main
    // block, and just before the last byte.
    for (std::size_t cut : {std::size_t(0), std::size_t(3), std::size_t(6), std::size_t(100), bytes.size() - 1})
        broken.emplace_back(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut));
    auto negative = bytes;
    negative[5] = negative[6] = negative[7] = negative[8] = 0xFF;  // boat name length -1
    broken.push_back(negative);
    for (const auto& b : broken) {
        RoutingConfig read;
        // A marker: a reader that stored fields as it went would have replaced it in the longest
        // cut, where the whole main block is present.
        read.Method = 77;
        LittleEndianReader in(b);
        EXPECT_FALSE(ReadRoutingConfig(read, in)) << b.size();
        EXPECT_EQ(read.Method, 77);
        // The default name. Polar comes first in the record, so "P" here would mean that part of a
        // broken record was applied.
        EXPECT_EQ(read.Polar, "First 31.7");
    }
}
