/*
 * Turns a RoutingConfig into the bytes of its record and back. Both directions run the same two
 * visit templates, so a single list of fields fixes the order for writing and reading. Writing
 * appends to a byte vector, strings behind a length and fixed fields through a scratch block;
 * reading walks a LittleEndianReader through the same sequence and gives up at the first part that
 * does not fit. The sequence of parts is spelled out in both public functions and has to stay the
 * same in the two.
 */
#include "core/RoutingConfigRecord.h"

#include "core/LittleEndian.h"
#include "core/TextConversions.h"

#include <array>
#include <string>

namespace {

// The fixed blocks' fields in file order, once for both directions:
// Field(io, x) puts x into a LittleEndianWriter or gets it from a
// LittleEndianReader. The reserved fields go through a scratch 0.
template <class Io, class Config>
void VisitMainBlock(Io& io, Config& c)
{
    // The auto& binds to const members when writing and to writable ones when reading, which lets
    // one list serve both.
    auto field = [&io](auto& value) { Transfer(io, value); };
    // Stays 0 while writing; while reading, each reserved field overwrites it and the value is
    // dropped. As an int32 it covers four bytes, such as 60 to 63.
    std::int32_t reserved = 0;
    // The numbers on the right are byte offsets in the block, each being the one before plus that
    // field's width: FromBoat takes one byte, so Timestep starts at 1, takes four and puts
    // TimestepAuto at 5. A member that changes width moves everything after it and makes existing
    // files unreadable.
    field(c.FromBoat);                 //   0
    field(c.Timestep);                 //   1
    field(c.TimestepAuto);             //   5
    field(c.MaxIterations);            //   6
    field(c.StopRequested);            //  10
    field(c.Method);                   //  11
    field(c.NbInitialAngles);          //  15
    field(c.InitialAngles);            //  19
    field(c.NbFurtherAngles);          //  23
    field(c.FurtherAngles);            //  27
    field(c.AutoNbInitialAngles);      //  31
    field(c.AutoInitialAngles);        //  35
    field(c.AutoNbFurtherAngles);      //  39
    field(c.AutoFurtherAngles);        //  43
    field(c.Ellipse);                  //  47
    field(c.Eccentricity);             //  48
    field(c.Quality);                  //  52
    field(c.NbIsochrones);             //  56
    field(reserved);                   //  60
    field(c.CheckOnLand);              //  64
    field(c.Magnet);                   //  65
    field(c.AvoidCoasts);              //  66
    field(c.CoastsQuality);            //  67
    field(c.AvoidBarriers);            //  71
    field(c.Lock);                     //  72
    field(c.SplineInterpolation);      //  73
    field(c.Power);                    //  74
    field(c.Night);                    //  78
    field(c.PowerNight);               //  79
    field(c.DegradationVMGUp);         //  83
    field(c.AngleDegradationVMGUp);    //  84
    field(c.DegradationVMGDn);         //  88
    field(c.AngleDegradationVMGDn);    //  89
    field(c.TackLossSpeed);            //  93
    field(c.TackDuration);             //  97
    field(c.Engine);                   // 101
    field(c.LowSpeed);                 // 102
    field(c.EngineSpeed);              // 110
    field(c.EngineConsumption);        // 118
    field(c.NoRoutingOutside);         // 126
    field(c.SeaState);                 // 127
    field(c.SeaStateUp);               // 128
    field(c.SeaStateDown);             // 132
    field(reserved);                   // 136
    field(c.WindMin);                  // 140
    field(c.WindMax);                  // 144
    field(c.UniqueWind);               // 148
    field(c.WindNbDates);              // 149
    // Only the day count of each date is stored, eight bytes apiece; ReadRoutingConfig rebuilds
    // the rest.
    field(c.WindDate0.dayCount);       // 153
    field(c.WindDate1.dayCount);       // 161
    field(c.WindDate2.dayCount);       // 169
    field(reserved);                   // 177
    field(reserved);                   // 181
    field(c.DeltaHrs2);                // 185
    field(c.DeltaHrs3);                // 189
    field(c.WindForce0);               // 193
    field(c.WindForce1);               // 197
    field(c.WindForce2);               // 201
    field(c.WindForce3);               // 205
    field(c.WindDirection0);           // 209
    field(c.WindDirection1);           // 213
    field(c.WindDirection2);           // 217
    field(c.WindDirection3);           // 221
    field(c.StraitSegment);            // 225
    field(c.CheckDepth);               // 229
    field(c.WaveHeightMax);            // 230
    field(c.WaveNoPeriod);             // 238
    field(c.WavePeriodMin);            // 239
    field(c.WavePeriodMax);            // 247
    field(c.WaveNoAngle);              // 255
    field(c.WaveAngleMin);             // 256
    field(c.WaveAngleMax);             // 264
    field(c.ScanPolar);                // 272
    field(c.MinPolar);                 // 273
    field(c.MaxPolar);                 // 277
    field(c.StepPolar);                // 281
    field(c.PowerInEffect);            // 285
    field(c.ScanWindIntensity);        // 289
    field(c.MinWindIntensity);         // 290
    field(c.MaxWindIntensity);         // 294
    field(c.StepWindIntensity);        // 298
    field(c.WindFactorInEffect);       // 302
    field(c.ScanWindLag);              // 306
    field(c.MinWindLag);               // 307
    field(c.MaxWindLag);               // 311
    field(c.StepWindLag);              // 315
    field(c.WindLagInEffect);          // 319
    field(c.ScanCurrentIntensity);     // 323
    field(c.MinCurrentIntensity);      // 324
    field(c.MaxCurrentIntensity);      // 328
    field(c.StepCurrentIntensity);     // 332
    field(c.CurrentFactorInEffect);    // 336
    field(c.ScanCurrentLag);           // 340
    field(c.MinCurrentLag);            // 341
    field(c.MaxCurrentLag);            // 345
    field(c.StepCurrentLag);           // 349
    field(c.CurrentLagInEffect);       // 353
    field(c.ScanStart);                // 357
    field(c.MinStart);                 // 358
    field(c.MaxStart);                 // 362
    field(c.StepStart);                // 366
    field(c.StartShiftInEffect);       // 370
    field(c.TestSensitivityPolar);     // 374
    field(c.TestSensitivityPolarDelta);           // 375
    field(c.TestSensitivityWindIntensity);        // 379
    field(c.TestSensitivityWindIntensityDelta);   // 380
    field(c.TestSensitivityWindLag);              // 384
    field(c.TestSensitivityWindLagDelta);         // 385
    field(c.ScanDeselect);             // 389
    // One byte at 390 makes 391, which must equal RoutingConfigMainBlockSize: PutBlock sizes its
    // buffer and GetBlock its length check by that constant.
    field(c.ScanBoats);                // 390
}

// Same scheme for the block after the four polar names; the widths of its eight fields must add up
// to RoutingConfigPolarBlockSize.
template <class Io, class Config>
void VisitPolarBlock(Io& io, Config& c)
{
    auto field = [&io](auto& value) { Transfer(io, value); };
    field(c.IRC0);
    field(c.IRC1);
    field(c.IRC2);
    field(c.IRC3);
    field(c.Polar0);
    field(c.Polar1);
    field(c.Polar2);
    field(c.Polar3);
}

// Goes through a four-byte scratch array because the writer fills existing storage and does not
// grow the vector. 300 is appended as 2C 01 00 00.
void PutInt(std::vector<std::uint8_t>& out, std::int32_t value)
{
    std::array<std::uint8_t, 4> bytes{};
    LittleEndianWriter(bytes).Put(value);
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// The length counts bytes and no terminator follows, so "abc" takes 4 + 3 = 7 bytes and an empty
// string just the four of its length.
void PutString(std::vector<std::uint8_t>& out, const std::string& bytes)
{
    PutInt(out, std::int32_t(bytes.size()));
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// N is the size in the file whatever the visit writes: the block starts zeroed and is appended
// whole.
template <std::size_t N, class Visit>
void PutBlock(std::vector<std::uint8_t>& out, const RoutingConfig& config, Visit visit)
{
    std::array<std::uint8_t, N> block{};
    LittleEndianWriter writer(block);
    visit(writer, config);
    out.insert(out.end(), block.begin(), block.end());
}

// On failure `text` is left alone, but the reader is not moved back to where the string began.
bool GetString(LittleEndianReader& in, std::string& text)
{
    std::int32_t length = -1;
    in.Get(length);
    // The length is checked against the bytes left before anything is taken or allocated: a length
    // of 10 with 6 bytes left is refused. The sign test comes first, so the cast sees no negative
    // number.
    if (!in.Ok() || length < 0 || std::size_t(length) > in.Remaining())
        return false;
    const std::span<const std::uint8_t> bytes = in.Take(std::size_t(length));
    text.assign(bytes.begin(), bytes.end());
    return true;
}

// Tests for the whole block up front, so a truncated one fails before any field is read. The visit
// itself advances the reader.
template <std::size_t N, class Visit>
bool GetBlock(LittleEndianReader& in, RoutingConfig& config, Visit visit)
{
    if (in.Remaining() < N)
        return false;
    visit(in, config);
    return in.Ok();
}

} // namespace

// The generic lambdas are there because a function template cannot be passed as an argument by its
// bare name.
void WriteRoutingConfig(const RoutingConfig& config, std::vector<std::uint8_t>& out)
{
    PutString(out, config.Polar);
    PutString(out, WideToWindows1252(config.BoatName));
    PutBlock<RoutingConfigMainBlockSize>(out, config, [](auto& io, const RoutingConfig& c) { VisitMainBlock(io, c); });
    for (const std::string* name : {&config.PolarName0, &config.PolarName1, &config.PolarName2, &config.PolarName3})
        PutString(out, *name);
    PutBlock<RoutingConfigPolarBlockSize>(out, config, [](auto& io, const RoutingConfig& c) { VisitPolarBlock(io, c); });
}

bool ReadRoutingConfig(RoutingConfig& config, LittleEndianReader& in)
{
    // Working on a copy gives both promises of the header: members outside the record keep their
    // values, and an early return leaves `config` untouched.
    RoutingConfig read = config;
    std::string boatName;
    // The || evaluates left to right and stops at the first failure, which keeps the reads in
    // record order.
    if (!GetString(in, read.Polar) || !GetString(in, boatName) ||
        !GetBlock<RoutingConfigMainBlockSize>(in, read, [](auto& io, RoutingConfig& c) { VisitMainBlock(io, c); }))
        return false;
    for (std::string* name : {&read.PolarName0, &read.PolarName1, &read.PolarName2, &read.PolarName3})
        if (!GetString(in, *name))
            return false;
    if (!GetBlock<RoutingConfigPolarBlockSize>(in, read, [](auto& io, RoutingConfig& c) { VisitPolarBlock(io, c); }))
        return false;
    read.BoatName = Windows1252ToWide(boatName);
    // The visit filled in the day counts alone, so the calendar fields still belong to the old
    // dates until this runs.
    for (DateTime* date : {&read.WindDate0, &read.WindDate1, &read.WindDate2})
        date->UpdateFields();
    config = std::move(read);
    return true;
}
