/*
 * Decodes a weather GRIB file into time steps and answers queries on wind, pressure, gust, cloud,
 * rain, temperature, CAPE and humidity. Messages are classified into codes, then BuildGrid groups
 * the records into steps and packs the points as interleaved floats, NaN marking a missing value.
 * Queries find the step or the two steps around a time, locate the grid cell, weigh its four
 * corners and then weigh the steps. They rely on steps, slot_ and stride_, so BuildGrid must have
 * succeeded first, and the step times must be rebuilt whenever the time shift changes.
 */
#include "weather/WindGrib.h"
#include "weather/CpuClones.h"

#include "weather/Grib1Message.h"
#include "weather/Grib2Message.h"
#include "weather/GribRecordReader.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <optional>

namespace {

constexpr float kTwoPi = 6.28318530717958647f;
constexpr double kRadToDeg = 57.29577951308232;
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// atan2 in [0, 2 pi), within 1e-5 rad: a minimax polynomial on [0, 1] after
// folding the octants; the load runs it once per point and step.
inline float Angle0To2Pi(float y, float x)
{
    const float ax = std::fabs(x), ay = std::fabs(y);
    const float big = std::max(ax, ay), small = std::min(ax, ay);
    // The smaller side over the larger keeps the ratio in [0, 1], where the polynomial holds; a
    // zero vector divides by 1 and gives angle 0.
    const float a = small / (big > 0.0f ? big : 1.0f);
    const float s = a * a;
    float r = ((((-0.01172120f * s + 0.05265332f) * s - 0.11643287f) * s + 0.19354346f) * s -
               0.33262347f) * s * a + 0.99997726f * a;
    // The folding is undone in this order: the diagonal, the left half, the lower half. For x =
    // -1, y = -2 the ratio 0.5 gives 0.464, then 1.107, 2.034 and 4.249 rad, which is 243.4
    // degrees. Changing the order would put the angle in another quadrant.
    r = ay > ax ? 1.57079632679f - r : r;
    r = x < 0.0f ? 3.14159265359f - r : r;
    r = y < 0.0f ? kTwoPi - r : r;
    // For a tiny negative y the subtraction rounds to 2 pi itself, which must become 0 to stay
    // inside the half-open range.
    return r >= kTwoPi ? r - kTwoPi : r;
}

// The wind of m points from their U and V into the angle and speed slots of
// their records. In chunks: the arithmetic runs on contiguous arrays
// (vectorised, eight lanes wide where the processor has AVX2), then goes
// into the records.
CORVANE_AVX2_CLONES
void PackWind(const float* u, const float* v, size_t m, float* out, size_t stride)
{
    constexpr size_t kChunk = 512;
    float angle[kChunk], speed[kChunk];
    for (size_t base = 0; base < m; base += kChunk) {
        const size_t c = std::min(kChunk, m - base);
        for (size_t k = 0; k < c; ++k) {
            const float uk = u[base + k], vk = v[base + k];
            // The decoders' missing markers and NaN: no wind at the point.
            const bool ok = (std::fabs(uk) <= 9900.0f) & (std::fabs(vk) <= 9900.0f);
            // Computed for missing points too and replaced by NaN below, so the loop needs no
            // branch; the single & above serves the same end.
            const float a = Angle0To2Pi(vk, uk);
            const float s = std::sqrt(uk * uk + vk * vk);
            angle[k] = ok ? a : kNaN;
            speed[k] = ok ? s : kNaN;
        }
        float* o = out + base * stride;
        for (size_t k = 0; k < c; ++k) {
            o[k * stride + WindGrib::kSlotAngle] = angle[k];
            o[k * stride + WindGrib::kSlotSpeed] = speed[k];
        }
    }
}

// One field of m points into its slot: convert(value, record), NaN as the
// value where the step has no record of the field.
template <class Convert>
void PackField(const float* in, size_t m, float* out, size_t stride, int slot, Convert convert)
{
    // o - slot is the start of the point's record, which lets convert read slots packed earlier.
    // Without a record convert still runs, on NaN: the range tests then yield NaN, while the gust
    // falls back on the wind speed.
    float* o = out + slot;
    for (size_t k = 0; k < m; ++k, o += stride)
        *o = convert(in ? in[k] : kNaN, o - slot);
}

// Amounts outside 0 to 200 mm count as missing; NaN fails both comparisons and stays NaN.
inline float RainValue(float x) { return (x >= 0.0f && x <= 200.0f) ? x : kNaN; }

// One scalar field of m points into its slot, as the file's units become the
// program's; NaN where the step has no record of it.
void PackScalar(WindGrib::Field field, const float* in, size_t m, float* out, size_t stride, int slot)
{
    switch (field) {
    case WindGrib::kFieldPressure:
        return PackField(in, m, out, stride, slot, [](float x, const float*) {
            // Pascals to hPa: 101325 becomes 1013.25. A result outside the range counts as
            // missing.
            const float p = x * 0.01f;
            return (p >= 870.0f && p <= 1085.0f) ? p : kNaN;
        });
    case WindGrib::kFieldGust:
        // A point without gust gusts at its mean wind.
        return PackField(in, m, out, stride, slot,
                         [](float x, const float* point) { return x > 0.0f ? x : point[WindGrib::kSlotSpeed]; });
    case WindGrib::kFieldCloud:
        return PackField(in, m, out, stride, slot, [](float x, const float*) {
            // Stored as a whole percent: 57.8 becomes 57.
            return (x >= 0.0f && x <= 100.0f) ? std::trunc(x) : kNaN;
        });
    case WindGrib::kFieldTemperature:
        return PackField(in, m, out, stride, slot, [](float x, const float*) {
            // Kelvin to Celsius, subtracted in double before the value is narrowed: 288.15 gives
            // 15.
            return (x >= 0.0f && x <= 400.0f) ? float(double(x) - 273.15) : kNaN;
        });
    case WindGrib::kFieldCape:
        return PackField(in, m, out, stride, slot, [](float x, const float*) { return x; });
    case WindGrib::kFieldHumidity:
        return PackField(in, m, out, stride, slot, [](float x, const float*) { return std::trunc(x); });
    // Rain has no case, as BuildGrid packs it itself from one record or a blend of two.
    default:
        return;
    }
}

}  // namespace

// Maps a GRIB 1 message to the program's code, or to -1 when it is none of the fields used here.
// The wind must be at level 10, temperature and humidity at level 2; the other fields are taken
// whatever their level.
int WindGrib::ChooseGrib1(const Grib1Message& m) const
{
    switch (m.parameter) {
    case 2: return kGribPressure;
    case 11: return m.levelValue1 == 2 ? kGribTemperature : -1;
    case 33: return m.levelValue1 == 10 ? kGribWindU : -1;
    case 34: return m.levelValue1 == 10 ? kGribWindV : -1;
    case 52: return m.levelValue1 == 2 ? kGribHumidity : -1;
    case 61: return kGribRain;
    case 71: return kGribCloud;
    case 157: return kGribCape;
    case 180: return kGribGust;
    default: return -1;
    }
}

// The same choice for GRIB 2, by discipline, category and number. The wind needs surface type 103
// as well as the value 10. Two pressure numbers share one code, so where a step has both, the
// later record wins in BuildGrid.
int WindGrib::ChooseGrib2(const Grib2Field& f) const
{
    if (f.discipline != 0)
        return -1;
    if (f.category == 0 && f.number == 0 && f.surfaceValue == 2)
        return kGribTemperature;
    if (f.category == 1 && f.number == 1 && f.surfaceValue == 2)
        return kGribHumidity;
    if (f.category == 1 && f.number == 8)
        return kGribRain;
    if (f.category == 2 && (f.number == 2 || f.number == 3) && f.surfaceType == 103 &&
        f.surfaceValue == 10)
        return f.number == 2 ? kGribWindU : kGribWindV;
    if (f.category == 2 && f.number == 22)
        return kGribGust;
    if (f.category == 3 && (f.number == 0 || f.number == 1))
        return kGribPressure;
    if (f.category == 6 && f.number == 1)
        return kGribCloud;
    if (f.category == 7 && f.number == 6)
        return kGribCape;
    return -1;
}

void WindGrib::ClearPresent() { flags.fill(0); }

// The flags speak for the file as a whole, not for a step, so a field can be flagged and still be
// missing at some steps; StepHasField tells. Either wind component sets kWind, and BuildGrid
// checks that both are there.
void WindGrib::MarkPresent(int code)
{
    switch (code) {
    case kGribWindU: case kGribWindV: flags[kWind] = 1; break;
    case kGribPressure: flags[kPressure] = 1; break;
    case kGribGust: flags[kGust] = 1; break;
    case kGribCloud: flags[kCloud] = 1; break;
    case kGribRain: flags[kRain] = 1; break;
    case kGribTemperature: flags[kTemperature] = 1; break;
    case kGribCape: flags[kCape] = 1; break;
    case kGribHumidity: flags[kHumidity] = 1; break;
    default: break;
    }
}

// Turns the records into packed steps: one build per U record, sorted by valid time, then the
// other records attached, slots assigned, points decoded and rain made per step. It returns false
// with error_ set when no step has both wind components, and false as well when PackSteps fails.
bool WindGrib::BuildGrid()
{
    // One counter serves all objects, so two loads do not share a number and a memo made on one
    // file cannot match another. Being atomic, it gives different numbers to loads on different
    // threads as well.
    static std::atomic<uint64_t> loads{0};
    load_ = ++loads;  // memos of an earlier load no longer hold
    steps.clear();
    struct Build {
        const GribRecord* u = nullptr;
        const GribRecord* v = nullptr;
        const GribRecord* field[kFieldCount] = {};
        // Rain: the record of the step's hours, or the records before and
        // after them with the fraction of the way between.
        const GribRecord* rain = nullptr;
        const GribRecord* rainAfter = nullptr;
        double rainFraction = 0;
        std::optional<int> rainStart;  // where its accumulation starts
    };
    // The builds hold pointers into records, which must not change until the packing is over.
    std::vector<Build> builds;
    for (const GribRecord& r : records) {
        if (r.code == kGribWindU) {
            Build b;
            b.u = &r;
            builds.push_back(b);
        }
    }
    if (builds.empty()) {
        error_ = "the file holds no 10 m wind";
        return false;
    }
    // A stable sort keeps steps of equal valid time in the order of their records, which decides
    // what the first-match search below finds.
    std::stable_sort(builds.begin(), builds.end(),
                     [](const Build& a, const Build& b) { return ValidTime(*a.u) < ValidTime(*b.u); });

    // Each field goes to the first step of its own run with its forecast hours
    // and its grid; a later record of the same step replaces an earlier one.
    const auto target = [&](const GribRecord& r) -> Build* {
        for (Build& b : builds) {
            if (SameStep(*b.u, r))
                return &b;
        }
        return nullptr;
    };
    for (const GribRecord& r : records) {
        Build* b = nullptr;
        int field = -1;
        switch (r.code) {
        case kGribWindV: b = target(r); if (b) b->v = &r; continue;
        case kGribPressure: field = kFieldPressure; break;
        case kGribGust: field = kFieldGust; break;
        case kGribCloud: field = kFieldCloud; break;
        case kGribTemperature: field = kFieldTemperature; break;
        case kGribCape: field = kFieldCape; break;
        case kGribHumidity: field = kFieldHumidity; break;
        default: continue;
        }
        // A record that fits no step is dropped, such as a field at an hour without wind.
        b = target(r);
        if (b)
            b->field[field] = &r;
    }

    // A step without its V component has no wind at all: it is left out.
    builds.erase(std::remove_if(builds.begin(), builds.end(), [](const Build& b) { return !b.v; }),
                 builds.end());
    if (builds.empty()) {
        error_ = "the file holds no 10 m wind with both components";
        return false;
    }

    // Rain: the record of the step's forecast hours, else the value part way
    // (by hours) between the records of the same run around it.
    std::vector<const GribRecord*> rains;
    for (const GribRecord& r : records) {
        if (r.code == kGribRain)
            rains.push_back(&r);
    }
    // Walks the rain records of the step's run and grid in the order they are held. An equal
    // forecast hour ends the search; otherwise two records that follow each other and enclose the
    // step's hours are taken. A step before the first record or after the last gets no rain.
    for (Build& b : builds) {
        const GribRecord* before = nullptr;
        for (const GribRecord* r : rains) {
            if (!SameRun(*r, *b.u) || !SameGrid(r->grid, b.u->grid))
                continue;
            if (r->forecastHours == b.u->forecastHours) {
                b.rain = r;
                b.rainStart = r->periodStart;
                break;
            }
            if (before && before->forecastHours < b.u->forecastHours &&
                r->forecastHours > b.u->forecastHours) {
                b.rain = before;
                b.rainAfter = r;
                // With records at 6 h and 12 h, a step at 9 h gets (9 - 6) / (12 - 6) = 0.5. The
                // divisor is above 0, because the test requires the step's hours to lie strictly
                // between the two.
                b.rainFraction = double(b.u->forecastHours - before->forecastHours) /
                                 double(r->forecastHours - before->forecastHours);
                // A blend has a start only when both records count from the same one. Without it
                // the step takes no part in the subtraction at the end, neither as the later step
                // nor as the earlier.
                if (before->periodStart == r->periodStart)
                    b.rainStart = r->periodStart;
                break;
            }
            before = r;
        }
    }

    // The point record holds the wind and every field the file has.
    slot_.fill(-1);
    // The first two slots are the wind's angle and speed. A file with pressure and rain besides
    // gets slots 2 and 3 and a stride of 4, so 16 bytes a point; a field the file lacks keeps slot
    // -1 and takes no room.
    int next = 2;
    const std::pair<Field, Flag> fieldFlags[] = {
        {kFieldPressure, kPressure}, {kFieldGust, kGust}, {kFieldCloud, kCloud},
        {kFieldRain, kRain}, {kFieldTemperature, kTemperature}, {kFieldCape, kCape},
        {kFieldHumidity, kHumidity},
    };
    for (const auto& [field, flag] : fieldFlags) {
        if (flags[size_t(flag)])
            slot_[field] = next++;
    }
    stride_ = size_t(next);

    // The steps are the only copy of the data; the workers add the decoding
    // buffers of one group of records: the wind with the fields read row by
    // row, then each field decoded whole (see the passes below).
    uint64_t bytes = 0, buffers = 0;
    for (const Build& b : builds) {
        bytes += uint64_t(b.u->grid.PointCount()) * stride_ * sizeof(float);
        buffers = std::max({buffers, DecodeBuffers({b.u, b.v}), DecodeBuffers({b.rain, b.rainAfter})});
        for (const GribRecord* r : b.field)
            buffers = std::max(buffers, DecodeBuffers({r}));
    }

    // Each step reads its records from the file, a few rows at a time,
    // straight into its point records, on a worker thread.
    steps.assign(builds.size(), GribTimeStep());
    // The steps vector has its final size before the workers start, so each call fills its own
    // element without moving the others. The callback returns the record that failed, or null when
    // the step is complete.
    const bool packed = PackSteps(builds.size(), bytes, buffers, [&](size_t index, GribRecordReader& reader) -> const GribRecord* {
        const Build& b = builds[index];
        GribTimeStep& step = steps[index];
        step.CopyTimeAndGrid(*b.u);
        const size_t stride = stride_;
        const size_t nx = size_t(step.Nx());
        step.values.resize(step.PointCount() * stride);
        // About 8192 points at a time but at least one row: 1440 columns give 5 rows, 10000
        // columns give 1.
        const int block = int(std::max<size_t>(1, 8192 / nx));
        const auto whole = [](const GribRecord* r) { return r && r->decodedWhole; };
        // One record decoded whole is enough to move the rain into a pass of its own, since a
        // blend needs both records open together.
        const bool rainAlone = whole(b.rain) || whole(b.rainAfter);

        // One pass over the step's rows for a group of records. The first
        // takes the wind and every record read row by row (they hold no
        // plane); each field decoded whole then has a pass of its own, the
        // reader reset before it, so that only one such plane is held besides
        // the wind's.
        const auto pass = [&](bool wind, const std::vector<Field>& fields, bool withRain) -> const GribRecord* {
            reader.Reset();
            GribFieldRows* u = nullptr;
            GribFieldRows* v = nullptr;
            // An early return names the record that could not be opened or read, so the failure
            // reaches PackSteps with its cause.
            if (wind && !(u = reader.Open(*b.u)))
                return b.u;
            if (wind && !(v = reader.Open(*b.v)))
                return b.v;
            GribFieldRows* in[kFieldCount] = {};
            for (Field f : fields) {
                // Where the step has no record of the field, in[f] stays null and PackScalar packs
                // what stands for a missing value; that is not a failure.
                if (b.field[f] && !(in[f] = reader.Open(*b.field[f])))
                    return b.field[f];
            }
            GribFieldRows* rain = nullptr;
            GribFieldRows* rainAfter = nullptr;
            if (withRain && b.rain && !(rain = reader.Open(*b.rain)))
                return b.rain;
            if (rain && b.rainAfter && !(rainAfter = reader.Open(*b.rainAfter)))
                return b.rainAfter;
            for (int first = 0; first < step.Ny(); first += block) {
                const int rows = std::min(block, step.Ny() - first);
                const size_t m = size_t(rows) * nx;
                // The block starts at row first, with nx points to a row and stride floats to a
                // point.
                float* out = step.values.data() + size_t(first) * nx * stride;
                // The rows of every record, or the record the file fails on.
                if (wind) {
                    const float* pu = u->Rows(first, rows);
                    const float* pv = v->Rows(first, rows);
                    if (!pu || !pv)
                        return pu ? b.v : b.u;
                    PackWind(pu, pv, m, out, stride);
                }
                for (Field f : fields) {
                    const float* pf = in[f] ? in[f]->Rows(first, rows) : nullptr;
                    if (in[f] && !pf)
                        return b.field[f];
                    PackScalar(f, pf, m, out, stride, slot_[f]);
                }
                if (!withRain)
                    continue;
                const float* a = rain ? rain->Rows(first, rows) : nullptr;
                const float* c = rainAfter ? rainAfter->Rows(first, rows) : nullptr;
                // rainAfter is opened only where rain is, so a null a means that the first record
                // failed; otherwise it was the second.
                if ((rain && !a) || (rainAfter && !c))
                    return a ? b.rainAfter : b.rain;
                const double fraction = b.rainFraction;
                float* o = out + slot_[kFieldRain];
                // 2 mm and 8 mm at fraction 0.5 blend into 5 mm. If either amount is missing or
                // out of range the point becomes NaN, and without a second record the first amount
                // is taken as it is.
                for (size_t k = 0; k < m; ++k, o += stride) {
                    const float x = a ? RainValue(a[k]) : kNaN;
                    *o = (c && !std::isnan(x)) ? (std::isnan(RainValue(c[k])) ? kNaN : float(x + (c[k] - x) * fraction))
                                               : x;
                }
            }
            return nullptr;
        };

        // The scalar fields in the order they were always packed (the gust
        // reads the wind's speed, packed first).
        std::vector<Field> streamed, alone;
        for (Field f : {kFieldPressure, kFieldGust, kFieldCloud, kFieldTemperature, kFieldCape, kFieldHumidity}) {
            // A step that lacks the field's record counts as streamed, so its slot is still filled
            // and does not keep the zeros of resize.
            if (slot_[f] >= 0)
                (whole(b.field[f]) ? alone : streamed).push_back(f);
        }
        const bool rainKept = slot_[kFieldRain] >= 0;
        // This pass must come first: the later ones pack scalar fields alone, and a gust decoded
        // whole reads the speed this one has written.
        if (const GribRecord* failed = pass(true, streamed, rainKept && !rainAlone))
            return failed;
        for (Field f : alone) {
            if (const GribRecord* failed = pass(false, {f}, false))
                return failed;
        }
        if (rainKept && rainAlone) {
            if (const GribRecord* failed = pass(false, {}, true))
                return failed;
        }
        return nullptr;
    });
    if (!packed)
        return false;

    const int rainSlot = slot_[kFieldRain];
    if (rainSlot >= 0) {
        // Accumulations: a step's amount less the one of the step before,
        // when both accumulate from the same start (totals since the start of
        // the run, or the same bucket), so that each step holds what fell in
        // it. Values that fall by more than 0.2 mm between such steps are
        // amounts per step already: the file is left as it is.
        const size_t s = size_t(rainSlot);
        std::vector<bool> fromSameStart(builds.size(), false);
        bool perStep = false;
        // All pairs are compared before any amount is changed, because one falling amount turns
        // the subtraction off for the whole file.
        for (size_t i = 1; i < builds.size() && !perStep; ++i) {
            const Build& a = builds[i - 1];
            const Build& b = builds[i];
            fromSameStart[i] = a.rain && b.rain && a.rainStart && b.rainStart &&
                               *a.rainStart == *b.rainStart && SameRun(*a.u, *b.u) &&
                               SameGrid(a.u->grid, b.u->grid);
            if (!fromSameStart[i])
                continue;
            const float* pa = steps[i - 1].values.data() + s;
            const float* pb = steps[i].values.data() + s;
            const size_t n = steps[i].PointCount();
            for (size_t k = 0; k < n; ++k) {
                // A point that is NaN in either step fails the comparison and so does not decide
                // the matter.
                if (pb[k * stride_] + 0.2f < pa[k * stride_]) {
                    perStep = true;
                    break;
                }
            }
        }
        if (!perStep) {
            // Backwards, so that the step before still holds its total when it is subtracted: 2,
            // 5, 9 becomes 2, 3, 4. Going forwards, 5 would already be 3 and 9 would turn into 6.
            // A step whose predecessor has another start keeps its own amount.
            for (size_t i = builds.size() - 1; i >= 1; --i) {
                if (!fromSameStart[i])
                    continue;
                const float* pa = steps[i - 1].values.data() + s;
                float* pb = steps[i].values.data() + s;
                const size_t n = steps[i].PointCount();
                for (size_t k = 0; k < n; ++k)
                    pb[k * stride_] -= pa[k * stride_];  // NaN stays NaN
            }
        }
    }
    stepCount = steps.size();
    return stepCount > 0;
}

// Returns at the first point with a value, so a step without the field costs a pass over the whole
// grid. Gust falls back on the mean wind, so in a file with gust a step passes for it as soon as
// one point has wind.
bool WindGrib::StepHasField(int step, Field field) const
{
    if (step < 0 || size_t(step) >= steps.size() || slot_[field] < 0)
        return false;
    const GribTimeStep& s = steps[size_t(step)];
    const size_t n = s.PointCount();
    for (size_t k = 0; k < n; ++k) {
        if (!std::isnan(s.values[k * stride_ + size_t(slot_[field])]))
            return true;
    }
    return false;
}

// The speed stands for both wind slots, as PackWind makes angle and speed NaN together.
bool WindGrib::HasWind(const GribTimeStep& s, const GribCell& cell) const
{
    const float* values = s.values.data();
    return !std::isnan(values[cell.sw * stride_ + kSlotSpeed]) &&
           !std::isnan(values[cell.se * stride_ + kSlotSpeed]) &&
           !std::isnan(values[cell.nw * stride_ + kSlotSpeed]) &&
           !std::isnan(values[cell.ne * stride_ + kSlotSpeed]);
}

// Locates the cell around a point at one step and hands back its corners and the step's values,
// which count only when it returns true. Since a corner without wind makes it fail, FieldAtStep
// gives no scalar value there either.
bool WindGrib::Cell(float lon, float lat, int step, GribCell& cell, const float*& values) const
{
    if (step < 0 || size_t(step) >= steps.size())
        return false;
    const GribTimeStep& s = steps[size_t(step)];
    if (!LocateCell(s.grid, lon, lat, cell))
        return false;
    values = s.values.data();
    // Every corner must have wind.
    return HasWind(s, cell);
}

inline double WindGrib::Bilinear(const float* v, const GribCell& c, int slot) const
{
    // tx runs from west to east and ty from south to north: tx = 0.25 and ty = 0.5 weigh sw and nw
    // by 0.375, se and ne by 0.125. A NaN corner makes the result NaN even at weight 0, which is
    // how callers notice a missing field.
    const size_t s = size_t(slot);
    const double tx = c.tx, ty = c.ty;
    return (1 - tx) * (1 - ty) * v[c.sw * stride_ + s] + tx * (1 - ty) * v[c.se * stride_ + s] +
           tx * ty * v[c.ne * stride_ + s] + (1 - tx) * ty * v[c.nw * stride_ + s];
}

// The flag is ignored, so a caller without one may pass any; the slot alone tells whether the file
// has the field.
bool WindGrib::FieldAtStep(Field field, Flag, float lon, float lat, int step, double& out) const
{
    if (slot_[field] < 0)
        return false;
    GribCell cell;
    const float* values = nullptr;
    if (!Cell(lon, lat, step, cell, values))
        return false;
    const double v = Bilinear(values, cell, slot_[field]);
    if (std::isnan(v))
        return false;  // a corner without this field: never averaged in
    // Interpolation brings fractions back, so whole percents are cut again: 57.75 becomes 57.
    out = (field == kFieldCloud || field == kFieldHumidity) ? std::trunc(v) : v;
    return true;
}

// The field at a time. When the time lies between two steps both must have a value at the point,
// and no single step stands in for the pair; otherwise the lower step answers alone.
bool WindGrib::FieldAt(Field field, Flag flag, float lon, float lat, double time, double& out) const
{
    if (!flags[size_t(flag)])
        return false;
    GribTimeBracket b;
    if (!BracketTime(time, b) || !GridContains(steps[size_t(b.lower)].grid, lon, lat))
        return false;
    double lower = 0;
    if (!FieldAtStep(field, flag, lon, lat, b.lower, lower))
        return false;
    if (!b.between) {
        out = lower;
        return true;
    }
    double upper = 0;
    if (!FieldAtStep(field, flag, lon, lat, b.upper, upper))
        return false;
    // 60 at the lower step and 71 at the upper with weight 0.25 give 62.75, cut to 62 for cloud
    // and humidity.
    out = lower + (upper - lower) * b.weight;
    if (field == kFieldCloud || field == kFieldHumidity)
        out = std::trunc(out);
    return true;
}

// Like FieldAt, but the caller names the step, which saves the search for the bracket at each
// point of a picture. The caller must pass the step that holds the time, as the weight is not
// limited to 0 to 1.
bool WindGrib::FieldBetweenSteps(Field field, float lon, float lat, double time, double& out,
                                 int step) const
{
    if (step < 0 || size_t(step) + 1 >= steps.size())
        return false;
    double a = 0, b = 0;
    if (!FieldAtStep(field, kWind, lon, lat, step, a) || !FieldAtStep(field, kWind, lon, lat, step + 1, b))
        return false;
    const double span = stepTimes[size_t(step) + 1] - stepTimes[size_t(step)];
    const double w = span > 0 ? (time - stepTimes[size_t(step)]) / span : 0.0;
    out = a + (b - a) * w;
    if (field == kFieldCloud || field == kFieldHumidity)
        out = std::trunc(out);
    return true;
}

// Generates three queries for a field: by time, at a step, and between a step and the next. out is
// written only on success, so the caller's value survives a failed query. The conversion to int
// loses nothing, since cloud and humidity arrive truncated.
#define WIND_GRIB_FIELD_QUERIES(Name, field, flag, Type)                                          \
    bool WindGrib::Name##At(float lon, float lat, double time, Type& out) const                   \
    {                                                                                             \
        double v = 0;                                                                             \
        if (!FieldAt(field, flag, lon, lat, time, v))                                             \
            return false;                                                                         \
        out = Type(v);                                                                            \
        return true;                                                                              \
    }                                                                                             \
    bool WindGrib::Name##AtStep(float lon, float lat, int step, Type& out) const                  \
    {                                                                                             \
        double v = 0;                                                                             \
        if (!FieldAtStep(field, flag, lon, lat, step, v))                                         \
            return false;                                                                         \
        out = Type(v);                                                                            \
        return true;                                                                              \
    }                                                                                             \
    bool WindGrib::Name##BetweenSteps(float lon, float lat, double time, Type& out, int step) const \
    {                                                                                             \
        double v = 0;                                                                             \
        if (!FieldBetweenSteps(field, lon, lat, time, v, step))                                   \
            return false;                                                                         \
        out = Type(v);                                                                            \
        return true;                                                                              \
    }

WIND_GRIB_FIELD_QUERIES(Pressure, kFieldPressure, kPressure, double)
WIND_GRIB_FIELD_QUERIES(Cloud, kFieldCloud, kCloud, int)
WIND_GRIB_FIELD_QUERIES(Rain, kFieldRain, kRain, double)
WIND_GRIB_FIELD_QUERIES(Temperature, kFieldTemperature, kTemperature, double)
WIND_GRIB_FIELD_QUERIES(Cape, kFieldCape, kCape, double)
WIND_GRIB_FIELD_QUERIES(Humidity, kFieldHumidity, kHumidity, int)
#undef WIND_GRIB_FIELD_QUERIES

bool WindGrib::WindAtStep(float lon, float lat, int step, double& direction, double& speed,
                          bool gust) const
{
    GribCell c;
    const float* v = nullptr;
    if (!Cell(lon, lat, step, c, v))
        return false;
    // A file without gust answers a gust query with the mean wind, just as a single point without
    // gust does.
    const int speedSlot = (gust && slot_[kFieldGust] >= 0) ? slot_[kFieldGust] : kSlotSpeed;
    // The packed speeds stay as the file gave them; both factors and the change to knots are
    // applied at the query.
    speed = Bilinear(v, c, speedSlot) * secondFactor * intensityFactor * kMsToKnots;
    const size_t a = kSlotAngle;
    // Angles need their own interpolation along the two edges and then between them: a plain mean
    // of 350 and 10 degrees would give 180, the opposite direction.
    const double southEdge = InterpolateRadians(v[c.sw * stride_ + a], v[c.se * stride_ + a], c.tx);
    const double northEdge = InterpolateRadians(v[c.nw * stride_ + a], v[c.ne * stride_ + a], c.tx);
    const double angle = InterpolateRadians(southEdge, northEdge, c.ty);
    // The stored angle runs counter-clockwise from east and points where the wind blows to. With u
    // = 10 and v = 0 it is 0, and the wind comes from 270, the west; with v alone it is 90
    // degrees, and the wind comes from 180, the south.
    direction = FoldDegrees360(270.0 - angle * kRadToDeg);
    return true;
}

// Weighs the winds of the two steps around the time. WindAtStep locates the cell in each step's
// own grid, so the two steps may lie on different grids.
bool WindGrib::WindAt(float lon, float lat, double time, double& direction, double& speed,
                      bool gust) const
{
    GribTimeBracket b;
    if (!BracketTime(time, b) || !GridContains(steps[size_t(b.lower)].grid, lon, lat))
        return false;
    double d0 = 0, s0 = 0;
    if (!WindAtStep(lon, lat, b.lower, d0, s0, gust))
        return false;
    if (!b.between) {
        direction = d0;
        speed = s0;
        return true;
    }
    double d1 = 0, s1 = 0;
    if (!WindAtStep(lon, lat, b.upper, d1, s1, gust))
        return false;
    speed = s0 + (s1 - s0) * b.weight;
    direction = InterpolateDegrees(d0, d1, b.weight);
    return true;
}

// The wind's counterpart of FieldBetweenSteps, for a picture whose step is known. The direction is
// computed along the way and dropped; the last step has no successor and gives false.
bool WindGrib::WindSpeedBetweenSteps(float lon, float lat, double time, double& speed, int step,
                                     bool gust) const
{
    if (step < 0 || size_t(step) + 1 >= steps.size())
        return false;
    double d = 0, a = 0, b = 0;
    if (!WindAtStep(lon, lat, step, d, a, gust) || !WindAtStep(lon, lat, step + 1, d, b, gust))
        return false;
    const double span = stepTimes[size_t(step) + 1] - stepTimes[size_t(step)];
    const double w = span > 0 ? (time - stepTimes[size_t(step)]) / span : 0.0;
    speed = a + (b - a) * w;
    return true;
}

bool WindGrib::WeatherAtStep(float lon, float lat, int step, WeatherSample& s) const
{
    GribCell c;
    const float* v = nullptr;
    if (!Cell(lon, lat, step, c, v))
        return false;
    SampleCell(v, c, s);
    return true;
}

// The same reckoning as in WindAtStep. A change to one belongs in the other, or a sample and a
// wind query at the same point would disagree.
double WindGrib::WindFrom(const float* v, const GribCell& c) const
{
    const size_t a = kSlotAngle;
    const double southEdge = InterpolateRadians(v[c.sw * stride_ + a], v[c.se * stride_ + a], c.tx);
    const double northEdge = InterpolateRadians(v[c.nw * stride_ + a], v[c.ne * stride_ + a], c.tx);
    return FoldDegrees360(270.0 - InterpolateRadians(southEdge, northEdge, c.ty) * kRadToDeg);
}

// Fills a sample from one cell of one step. The caller must have found wind at all four corners,
// since the wind is marked valid here without a test.
void WindGrib::SampleCell(const float* v, const GribCell& c, WeatherSample& s) const
{
    const double factor = secondFactor * intensityFactor * kMsToKnots;
    s.windValid = true;
    s.windSpeed = Bilinear(v, c, kSlotSpeed) * factor;
    s.windDirection = WindFrom(v, c);

    const auto take = [&](Field field, Flag flag, bool& valid, double& value) {
        // A missing field clears its flag but leaves the value as it was, which is 0 in a cleared
        // sample.
        valid = false;
        if (!flags[size_t(flag)] || slot_[field] < 0)
            return;
        const double x = Bilinear(v, c, slot_[field]);
        if (std::isnan(x))
            return;
        valid = true;
        value = x;
    };
    take(kFieldPressure, kPressure, s.pressureValid, s.pressure);
    if (s.pressureValid && !(s.pressure >= 870.0 && s.pressure <= 1085.0))
        s.pressureValid = false;
    take(kFieldGust, kGust, s.gustValid, s.gust);
    // Scaled whether or not the gust is valid; the 0 of a cleared sample stays 0.
    s.gust *= factor;
    take(kFieldCloud, kCloud, s.cloudValid, s.cloud);
    s.cloud = std::trunc(s.cloud);
    take(kFieldRain, kRain, s.rainValid, s.rain);
    take(kFieldTemperature, kTemperature, s.temperatureValid, s.temperature);
    take(kFieldCape, kCape, s.capeValid, s.cape);
    take(kFieldHumidity, kHumidity, s.humidityValid, s.humidity);
}

bool WindGrib::WeatherAt(float lon, float lat, double time, WeatherSample& sample) const
{
    GribTimeBracket b;
    return BracketTime(time, b) && WeatherIn(lon, lat, b, sample, nullptr);
}

// Gives the same answer with a memo that the caller keeps between calls. It holds the last bracket
// and the corners already found to have wind, which saves work when the next point lies in the
// same cell and between the same steps.
bool WindGrib::WeatherAt(float lon, float lat, double time, WeatherSample& sample, WeatherMemo& memo) const
{
    return BracketTimeFrom(time, memo.bracket) && WeatherIn(lon, lat, memo.bracket, sample, &memo);
}

// BracketTime's bracket, kept when the time still lies between its two steps
// (the step times ascend).
bool WindGrib::BracketTimeFrom(double time, GribTimeBracket& b) const
{
    const size_t count = stepTimes.size();
    const size_t upper = size_t(b.upper);
    // upper may equal count when the time is that of the last step, and stepTimes[upper] must not
    // be read then. An upper of 0, or one left from a longer list, fails the range test and leads
    // to a new search.
    const bool kept = count > 1 && time >= firstStepTime && time <= lastStepTime && upper >= 1 && upper <= count &&
                      stepTimes[upper - 1] <= time && (upper == count || time < stepTimes[upper]);
    if (!kept)
        return BracketTime(time, b);
    BracketAt(time, upper, b);
    return true;
}

namespace {

bool SameCorners(const GribCell& a, const GribCell& b)
{
    return a.sw == b.sw && a.se == b.se && a.nw == b.nw && a.ne == b.ne;
}

}  // namespace

bool WindGrib::WeatherIn(float lon, float lat, const GribTimeBracket& b, WeatherSample& sample,
                         WeatherMemo* memo) const
{
    // One cell serves both steps when they share a grid.
    const GribTimeStep& lower = steps[size_t(b.lower)];
    GribCell cell;
    if (!LocateCell(lower.grid, lon, lat, cell))
        return false;
    // The same corners were found to have wind in this load and at this step, so the four reads of
    // HasWind are spared. The load number keeps a memo from outliving the data it was made on.
    const bool lowerKnown =
        memo && memo->load == load_ && memo->lower == b.lower && SameCorners(memo->lowerCell, cell);
    if (!lowerKnown && !HasWind(lower, cell))
        return false;
    if (memo && !lowerKnown) {
        // A new lower cell also drops the upper one, whose entry has no load number of its own and
        // would otherwise pass for checked; -1 matches no step.
        memo->load = load_;
        memo->lower = b.lower;
        memo->lowerCell = cell;
        memo->upper = -1;
    }
    if (!b.between) {
        SampleCell(lower.values.data(), cell, sample);
        return true;
    }
    const GribTimeStep& upper = steps[size_t(b.upper)];
    GribCell upperCell = cell;
    // On a shared grid the lower step's cell serves for both; otherwise the point is located again
    // and must lie in the upper step's grid as well.
    if (!sameGrid && !SameGrid(lower.grid, upper.grid) && !LocateCell(upper.grid, lon, lat, upperCell))
        return false;
    const bool upperKnown = memo && memo->upper == b.upper && SameCorners(memo->upperCell, upperCell);
    if (!upperKnown && !HasWind(upper, upperCell))
        return false;
    if (memo && !upperKnown) {
        memo->upper = b.upper;
        memo->upperCell = upperCell;
    }
    // Each value of both steps straight into the sample: no whole samples
    // in between.
    const float* vl = lower.values.data();
    const float* vu = upper.values.data();
    const double factor = secondFactor * intensityFactor * kMsToKnots;
    const double w = b.weight;
    const double speedLower = Bilinear(vl, cell, kSlotSpeed) * factor;
    const double speedUpper = Bilinear(vu, upperCell, kSlotSpeed) * factor;
    sample.windValid = true;
    sample.windSpeed = speedLower + (speedUpper - speedLower) * w;
    sample.windDirection = InterpolateDegrees(WindFrom(vl, cell), WindFrom(vu, upperCell), w);
    // A value missing at a step counts as 0 in the weighting, as in a cleared sample.
    const auto at = [this](const float* v, const GribCell& c, Field field, Flag flag, double& value) {
        value = 0;
        if (!flags[size_t(flag)] || slot_[field] < 0)
            return false;
        const double x = Bilinear(v, c, slot_[field]);
        if (std::isnan(x))
            return false;
        value = x;
        return true;
    };
    const auto mix = [&](Field field, Flag flag, bool& valid, double& value) {
        double a = 0, c = 0;
        bool lowerValid = at(vl, cell, field, flag, a);
        bool upperValid = at(vu, upperCell, field, flag, c);
        // Each step's value gets the treatment SampleCell would give it before the two are
        // weighed, so the result equals weighing two whole samples.
        switch (field) {
        case kFieldPressure:
            lowerValid = lowerValid && a >= 870.0 && a <= 1085.0;
            upperValid = upperValid && c >= 870.0 && c <= 1085.0;
            break;
        case kFieldGust:
            a *= factor;
            c *= factor;
            break;
        case kFieldCloud:
            a = std::trunc(a);
            c = std::trunc(c);
            break;
        default:
            break;
        }
        // Both steps must have the value. A number is stored either way, so readers must look at
        // the flag first: 8 at one step and nothing at the other gives 4 half way, marked invalid.
        valid = lowerValid && upperValid;
        value = a + (c - a) * w;
    };
    mix(kFieldPressure, kPressure, sample.pressureValid, sample.pressure);
    mix(kFieldGust, kGust, sample.gustValid, sample.gust);
    mix(kFieldCloud, kCloud, sample.cloudValid, sample.cloud);
    // Weighing two whole percents can give a fraction again, so the cloud is cut once more.
    // Humidity keeps its fraction here, unlike in FieldAt.
    sample.cloud = std::trunc(sample.cloud);
    mix(kFieldRain, kRain, sample.rainValid, sample.rain);
    mix(kFieldTemperature, kTemperature, sample.temperatureValid, sample.temperature);
    mix(kFieldCape, kCape, sample.capeValid, sample.cape);
    mix(kFieldHumidity, kHumidity, sample.humidityValid, sample.humidity);
    return true;
}

// Adds the points where whole pressure levels cross the grid edge between points a and b. From
// 1010.4 to 1012.2 the count is 1012 - 1011 + 1 = 2, for the levels 1011 and 1012. A level equal
// to the lower value is left out and one equal to the higher is taken, so edges that meet at such
// a point on a rising line do not both report it.
void WindGrib::AddIsobarCrossings(int step, size_t a, size_t b, double va, double vb, bool horizontal)
{
    if (step < 0 || size_t(step) >= steps.size())
        return;
    if (int(va) == int(vb))
        return;
    const double lo = std::min(va, vb), hi = std::max(va, vb);
    const int count = int(hi) - int(lo + 1) + 1;
    if (count <= 0)
        return;
    const GribGrid& g = steps[size_t(step)].grid;
    const size_t nx = size_t(g.nx);
    const auto lonOf = [&](size_t p) { return g.LongitudeOf(int(p % nx)); };
    const auto latOf = [&](size_t p) { return g.LatitudeOf(int(p / nx)); };
    const size_t low = va <= vb ? a : b, high = va <= vb ? b : a;
    for (int n = 0; n < count; ++n) {
        const int level = int(lo + 1 + n);
        // The fraction of the way from the lower value to the higher: 1011 between 1010.4 and
        // 1012.2 lies at 0.6 / 1.8, a third.
        const double f = (lo - level) / (lo - hi);
        IsobarCrossing c;
        if (horizontal) {
            // The longitude counts from a by Dx, while f starts at the lower value. When b holds
            // that one, the fraction is turned round; the vertical case starts from low itself and
            // needs no turn.
            c.longitude = float(lonOf(a) + double(Dx) * (va <= vb ? f : 1.0 - f));
            c.latitude = float(latOf(low));
        } else {
            c.latitude = float(latOf(low) + f * (latOf(high) - latOf(low)));
            c.longitude = float(lonOf(low));
        }
        c.level = level;
        isobarCrossings.push_back(c);
    }
}

// One earlier shift is kept, so RestoreTimeShift can take back a single change. The step times
// depend on the shift and must be rebuilt before the next query.
void WindGrib::SetTimeShift(int hours)
{
    previousTimeShift = timeShift;
    timeShift = hours;
    RebuildStepTimes();
}

// previousTimeShift stays as it is, so a second call in a row changes nothing more.
void WindGrib::RestoreTimeShift()
{
    timeShift = previousTimeShift;
    RebuildStepTimes();
}
