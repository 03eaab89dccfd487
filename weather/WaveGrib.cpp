/*
 * Turns the records of a wave file into time steps and answers queries for a position and a time.
 * BuildGrid makes one step per record of a defining field and stores the fields interleaved, point
 * by point. The flags set through MarkPresent decide which fields get a place, so they must be set
 * before BuildGrid runs. The queries go through StepValues, which blends the four corners of a
 * grid cell; those that take a time then blend two steps. A missing value is NaN inside the steps,
 * and -1 in the queries that return bare directions.
 */
#include "weather/WaveGrib.h"

#include "weather/Grib1Message.h"
#include "weather/Grib2Message.h"
#include "weather/GribRecordReader.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Indexed by Field, like kFlagOfField below: the same index in both tables means the same field,
// so a change to the Field order must be made in both.
constexpr int kCodeOfField[WaveGrib::kFieldCount] = {
    kGribWaveHeight, kGribWindWaveDir, kGribWindWavePeriod, kGribSwellDir, kGribSwellPeriod};
// Needed because Flag and Field are ordered differently: the swell direction is flag 2 but field
// 3.
constexpr int kFlagOfField[WaveGrib::kFieldCount] = {
    WaveGrib::kHTSGW, WaveGrib::kWVDIR, WaveGrib::kWVPER, WaveGrib::kSWDIR, WaveGrib::kSWPER};

// Turns a value outside the field's range into NaN. NaN fails every comparison, so a missing value
// stays missing.
float Valid(int field, float v)
{
    switch (field) {
    // A height of exactly 0 counts as no value, unlike a direction or period of 0.
    case WaveGrib::kFieldHeight: return (v > 0.0f && v <= 100.0f) ? v : kNaN;
    case WaveGrib::kFieldWindWaveDir:
    case WaveGrib::kFieldSwellDir: return (v >= 0.0f && v <= 360.0f) ? v : kNaN;
    default: return (v >= 0.0f && v <= 1000.0f) ? v : kNaN;
    }
}

// -1 can serve as the mark for a missing value because Valid lets no negative number into a step.
double OrMinusOne(double v) { return std::isnan(v) ? -1.0 : v; }

}  // namespace

// Only the height and the two directions are taken from GRIB 1; its messages never yield a period
// here.
int WaveGrib::ChooseGrib1(const Grib1Message& m) const
{
    switch (m.parameter) {
    case 100: return kGribWaveHeight;
    case 101: return kGribWindWaveDir;
    case 104: return kGribSwellDir;
    default: return -1;
    }
}

int WaveGrib::ChooseGrib2(const Grib2Field& f) const
{
    // A parameter number has a meaning only within its discipline and category; 10 and 0 are the
    // ocean waves.
    if (f.discipline != 10 || f.category != 0)
        return -1;
    switch (f.number) {
    case 3: return kGribWaveHeight;
    case 4: return kGribWindWaveDir;
    case 6: return kGribWindWavePeriod;
    case 7: return kGribSwellDir;
    case 9: return kGribSwellPeriod;
    default: return -1;
    }
}

void WaveGrib::ClearPresent() { flags.fill(0); }

// A code that is not one of the five wave fields is ignored.
void WaveGrib::MarkPresent(int code)
{
    const int* found = std::find(std::begin(kCodeOfField), std::end(kCodeOfField), code);
    if (found != std::end(kCodeOfField))
        flags[size_t(kFlagOfField[found - std::begin(kCodeOfField)])] = 1;
}

void WaveGrib::InitColourScale()
{
    static constexpr uint32_t kRgb[20] = {
        0x0066FF, 0x0099FF, 0x00C8FF, 0x00FBFF, 0x00FFD0, 0x00FF9D, 0x00FF6E, 0x00FF3C, 0x00FF08, 0x2BFF00,
        0x59FF00, 0x8CFF00, 0xBFFF00, 0xF2FF00, 0xFFDD00, 0xFFAA00, 0xFF7700, 0xFF4400, 0xFF1500, 0xFF001E,
    };
    transparentColour = 0;
    // Puts the same alpha, 0xC0 or about three quarters opaque, before each colour: 0x0066FF
    // becomes 0xC00066FF.
    for (size_t k = 0; k < colourScale.size(); ++k)
        colourScale[k] = 0xC0000000u | kRgb[k];
}

// Works in four stages: choose the defining field, give the present fields their slots, collect
// the records of each step, then decode them on workers. A failure returns false; stepCount is set
// only after the decoding has succeeded.
bool WaveGrib::BuildGrid()
{
    steps.clear();
    // The steps are those of one field: the first of height, wind-wave
    // direction, wind-wave period, swell direction and swell period present.
    int defining = -1;
    // The loop counts through the code numbers, so their numeric order decides which field comes
    // first.
    for (int code = kGribWaveHeight; code <= kGribSwellPeriod && defining < 0; ++code) {
        for (const GribRecord& r : records) {
            if (r.code == code) {
                defining = code;
                break;
            }
        }
    }
    if (defining < 0) {
        error_ = "the file holds no wave field";
        return false;
    }
    // Numbers the present fields without gaps. A file with height and both directions but no
    // periods gets slots 0, 1, -1, 2, -1 and a stride of 3 floats per point.
    slot_.fill(-1);
    int next = 0;
    for (int f = 0; f < kFieldCount; ++f) {
        if (flags[size_t(kFlagOfField[f])])
            slot_[size_t(f)] = next++;
    }
    stride_ = size_t(next);

    // A step takes its own record and every later one of its time, in file
    // order (the first step of a time takes them all): a field given in
    // several records (the swell partitions of WaveWatch III) keeps at each
    // point the last value below 1000 there.
    const int definingField =
        int(std::find(std::begin(kCodeOfField), std::end(kCodeOfField), defining) - std::begin(kCodeOfField));
    // One step to be: base gives its time and grid, field the records to merge. The pointers lead
    // into records, which must not be resized while builds is in use.
    struct Build {
        const GribRecord* base = nullptr;
        std::vector<const GribRecord*> field[kFieldCount];
    };
    std::vector<Build> builds;
    for (const GribRecord& r : records) {
        if (r.code == defining) {
            builds.emplace_back();
            builds.back().base = &r;
            builds.back().field[definingField].push_back(&r);
        }
    }
    // The sort must be stable: of several steps with the same time, the first in the file stays
    // first, and the search below gives the records to the first match.
    std::stable_sort(builds.begin(), builds.end(),
                     [](const Build& a, const Build& b) { return ValidTime(*a.base) < ValidTime(*b.base); });
    for (const GribRecord& r : records) {
        const int* found = std::find(std::begin(kCodeOfField), std::end(kCodeOfField), r.code);
        if (found == std::end(kCodeOfField))
            continue;
        const int field = int(found - std::begin(kCodeOfField));
        for (Build& b : builds) {
            if (SameStep(*b.base, r)) {
                // The base is already in its own step's list; without this test it would be
                // decoded twice.
                if (&r != b.base)
                    b.field[field].push_back(&r);
                break;
            }
        }
    }

    // The steps are the only copy of the data; the workers add their
    // decoding buffers.
    uint64_t bytes = 0, buffers = 0;
    for (const Build& b : builds) {
        // A grid of 360 x 181 points with a stride of 3 takes 65160 x 3 x 4 = 781920 bytes.
        bytes += uint64_t(b.base->grid.PointCount()) * stride_ * sizeof(float);
        std::vector<const GribRecord*> all;
        for (const auto& field : b.field)
            all.insert(all.end(), field.begin(), field.end());
        // A worker opens the records of a whole step together, so the figure wanted is that of the
        // most demanding step, not the sum over the steps.
        buffers = std::max(buffers, DecodeBuffers(all));
    }

    // Each step reads its records from the file, a few rows at a time,
    // straight into its point records, on a worker thread.
    steps.assign(builds.size(), GribTimeStep());
    // The function returns null when the step is complete, otherwise the record that could not be
    // read. It writes only to steps[index], so workers on different steps do not touch each
    // other's data.
    const bool packed = PackSteps(builds.size(), bytes, buffers, [&](size_t index, GribRecordReader& reader) -> const GribRecord* {
        const Build& b = builds[index];
        GribTimeStep& step = steps[index];
        step.CopyTimeAndGrid(*b.base);
        std::vector<GribFieldRows*> in[kFieldCount];
        for (int f = 0; f < kFieldCount; ++f) {
            if (slot_[size_t(f)] < 0)
                continue;
            for (const GribRecord* r : b.field[f]) {
                GribFieldRows* rows = reader.Open(*r);
                if (!rows)
                    return r;
                in[f].push_back(rows);
            }
        }
        const size_t nx = size_t(step.Nx());
        step.values.resize(step.PointCount() * stride_);
        // About 8192 points at a time: 22 rows for a width of 360, and a single row for a grid
        // wider than 8192.
        const int block = int(std::max<size_t>(1, 8192 / nx));
        for (int first = 0; first < step.Ny(); first += block) {
            const int rows = std::min(block, step.Ny() - first);
            const size_t m = size_t(rows) * nx;
            float* out = step.values.data() + size_t(first) * nx * stride_;
            for (int f = 0; f < kFieldCount; ++f) {
                const int slot = slot_[size_t(f)];
                if (slot < 0)
                    continue;
                // o[k * stride_] is this field at point k of the block: with stride 3 and slot 2,
                // point 5 is element 17 of out.
                float* o = out + slot;
                // The merge below writes only where a record has a value, so the points must start
                // as missing.
                for (size_t k = 0; k < m; ++k)
                    o[k * stride_] = kNaN;
                for (size_t r = 0; r < in[f].size(); ++r) {
                    const float* values = in[f][r]->Rows(first, rows);
                    if (!values)
                        return b.field[f][r];
                    for (size_t k = 0; k < m; ++k) {
                        if (values[k] < 1000.0f)  // NaN too: no value there
                            o[k * stride_] = values[k];
                    }
                }
                // The range check is applied to the merged result, after the last record has been
                // written.
                for (size_t k = 0; k < m; ++k)
                    o[k * stride_] = Valid(f, o[k * stride_]);
            }
        }
        return nullptr;
    });
    if (!packed)
        return false;
    stepCount = steps.size();
    return stepCount > 0;
}

// Fails for a bad step, a position outside the grid or a cell with an empty corner. Even on
// success single fields can be NaN, so callers must test the ones they use.
bool WaveGrib::StepValues(float lon, float lat, int step, Values& out) const
{
    if (step < 0 || size_t(step) >= steps.size())
        return false;
    const GribTimeStep& s = steps[size_t(step)];
    GribCell c;
    if (!LocateCell(s.grid, lon, lat, c))
        return false;
    const float* v = s.values.data();
    const auto at = [&](size_t point, int field) -> double {
        const int slot = slot_[size_t(field)];
        return slot < 0 ? std::nan("") : double(v[point * stride_ + size_t(slot)]);
    };
    // A point has data when it has a height or either direction.
    for (size_t p : {c.sw, c.se, c.nw, c.ne}) {
        // One empty corner is enough to refuse the position. A period alone does not count as
        // data.
        if (std::isnan(at(p, kFieldHeight)) && std::isnan(at(p, kFieldWindWaveDir)) &&
            std::isnan(at(p, kFieldSwellDir)))
            return false;
    }
    const double tx = c.tx, ty = c.ty;
    const auto bilinear = [&](int field) {
        // With tx 0.25 and ty 0.5 the weights are 0.375 for sw and nw and 0.125 for se and ne. A
        // NaN corner makes the result NaN even at weight 0.
        return (1 - tx) * (1 - ty) * at(c.sw, field) + tx * (1 - ty) * at(c.se, field) +
               tx * ty * at(c.ne, field) + (1 - tx) * ty * at(c.nw, field);
    };
    // Directions need their own blend, since a plain mean of 350 and 10 degrees would be 180. It
    // runs along the south and north edges first, then between them.
    const auto direction = [&](int field) {
        const double south = InterpolateDegrees(at(c.sw, field), at(c.se, field), tx);
        const double north = InterpolateDegrees(at(c.nw, field), at(c.ne, field), tx);
        return InterpolateDegrees(south, north, ty);
    };
    // The two factors scale the height only; periods and directions stay as stored.
    out.height = bilinear(kFieldHeight) * intensityFactor * secondFactor;
    out.windWavePeriod = bilinear(kFieldWindWavePeriod);
    out.swellPeriod = bilinear(kFieldSwellPeriod);
    out.windWaveDir = direction(kFieldWindWaveDir);
    out.swellDir = direction(kFieldSwellDir);
    return true;
}

// Copies the values even when they are NaN, so the Valid members must be read first. When it
// returns false the sample is unchanged.
bool WaveGrib::WavesAtStep(float lon, float lat, int step, WeatherSample& s) const
{
    Values v;
    if (!StepValues(lon, lat, step, v))
        return false;
    s.heightValid = !std::isnan(v.height);
    s.height = v.height;
    s.windWaveDirValid = !std::isnan(v.windWaveDir);
    s.windWaveDir = v.windWaveDir;
    s.windWavePeriodValid = !std::isnan(v.windWavePeriod);
    s.windWavePeriod = v.windWavePeriod;
    s.swellDirValid = !std::isnan(v.swellDir);
    s.swellDir = v.swellDir;
    s.swellPeriodValid = !std::isnan(v.swellPeriod);
    s.swellPeriod = v.swellPeriod;
    return true;
}

// A time or position outside the data leaves the sample as it was. If a step has no data at the
// position, the five Valid members are cleared, so that older values are not taken for current
// ones.
bool WaveGrib::WavesAt(float lon, float lat, double time, WeatherSample& s) const
{
    GribTimeBracket b;
    if (!BracketTime(time, b) || !GridContains(steps[size_t(b.lower)].grid, lon, lat))
        return false;
    Values l, u;
    if (!StepValues(lon, lat, b.lower, l) || (b.between && !StepValues(lon, lat, b.upper, u))) {
        s.heightValid = s.windWaveDirValid = s.windWavePeriodValid = false;
        s.swellDirValid = s.swellPeriodValid = false;
        return false;
    }
    // With a single step both ends are the same and the weight is 0, so the code below needs no
    // separate case.
    if (!b.between)
        u = l;
    const double w = b.between ? b.weight : 0.0;
    const auto linear = [w](double a, double c) { return a + (c - a) * w; };

    const double h = linear(l.height, u.height);
    s.heightValid = flags[kHTSGW] && !std::isnan(h);
    if (s.heightValid)
        s.height = std::max(0.0, h);
    const auto direction = [&](bool flag, double a, double c, bool& valid, double& value) {
        valid = flag && !std::isnan(a) && !std::isnan(c);
        if (valid)
            value = InterpolateDegrees(a, c, w);
    };
    direction(flags[kWVDIR], l.windWaveDir, u.windWaveDir, s.windWaveDirValid, s.windWaveDir);
    direction(flags[kSWDIR], l.swellDir, u.swellDir, s.swellDirValid, s.swellDir);
    const auto period = [&](double a, double c, bool& valid, double& value) {
        // NaN fails the comparison, so this covers missing periods as well as those of 0.
        valid = a > 0 && c > 0;
        if (valid)
            value = linear(a, c);
    };
    period(l.windWavePeriod, u.windWavePeriod, s.windWavePeriodValid, s.windWavePeriod);
    period(l.swellPeriod, u.swellPeriod, s.swellPeriodValid, s.swellPeriod);
    return true;
}

// True says only that the cell has data; a field that is absent from the file or NaN here comes
// back as -1.
bool WaveGrib::WaveValuesAtStep(float lon, float lat, int step, double& height,
                                double& windWaveDir, double& swellDir) const
{
    Values v;
    if (!StepValues(lon, lat, step, v))
        return false;
    height = flags[kHTSGW] ? OrMinusOne(v.height) : -1.0;
    windWaveDir = flags[kWVDIR] ? OrMinusOne(v.windWaveDir) : -1.0;
    swellDir = flags[kSWDIR] ? OrMinusOne(v.swellDir) : -1.0;
    return true;
}

// Unlike WaveValuesAtStep, returns false when all three results are -1. The outputs are written
// only after the needed steps have been read, so an earlier failure leaves them unchanged.
bool WaveGrib::WaveValuesAt(float lon, float lat, double time, double& height, double& windWaveDir,
                            double& swellDir) const
{
    GribTimeBracket b;
    if (!BracketTime(time, b) || !GridContains(steps[size_t(b.lower)].grid, lon, lat))
        return false;
    double h0 = -1, w0 = -1, s0 = -1;
    if (!WaveValuesAtStep(lon, lat, b.lower, h0, w0, s0))
        return false;
    if (b.between) {
        double h1 = -1, w1 = -1, s1 = -1;
        if (!WaveValuesAtStep(lon, lat, b.upper, h1, w1, s1))
            return false;
        // Both steps must have the value, or the -1 mark would be blended in as a number. Heights
        // of 2 and 4 at weight 0.25 give 2.5.
        h0 = (h0 != -1 && h1 != -1) ? h0 + (h1 - h0) * b.weight : -1;
        w0 = (w0 != -1 && w1 != -1) ? InterpolateDegrees(w0, w1, b.weight) : -1;
        s0 = (s0 != -1 && s1 != -1) ? InterpolateDegrees(s0, s1, b.weight) : -1;
    }
    height = h0;
    windWaveDir = w0;
    swellDir = s0;
    return height != -1 || windWaveDir != -1 || swellDir != -1;
}

// True means that the file has a direction field and the cell has data; both directions may still
// be -1, which DirectionsAt checks for itself.
bool WaveGrib::DirectionsAtStep(float lon, float lat, int step, double& windWaveDir,
                                double& swellDir) const
{
    Values v;
    if (!StepValues(lon, lat, step, v))
        return false;
    windWaveDir = flags[kWVDIR] ? OrMinusOne(v.windWaveDir) : -1.0;
    swellDir = flags[kSWDIR] ? OrMinusOne(v.swellDir) : -1.0;
    return flags[kWVDIR] || flags[kSWDIR];
}

bool WaveGrib::DirectionsAt(float lon, float lat, double time, double& windWaveDir,
                            double& swellDir) const
{
    GribTimeBracket b;
    if (!BracketTime(time, b) || !GridContains(steps[size_t(b.lower)].grid, lon, lat))
        return false;
    double w0 = -1, s0 = -1;
    if (!DirectionsAtStep(lon, lat, b.lower, w0, s0))
        return false;
    if (b.between) {
        double w1 = -1, s1 = -1;
        if (!DirectionsAtStep(lon, lat, b.upper, w1, s1))
            return false;
        w0 = (w0 != -1 && w1 != -1) ? InterpolateDegrees(w0, w1, b.weight) : -1;
        s0 = (s0 != -1 && s1 != -1) ? InterpolateDegrees(s0, s1, b.weight) : -1;
    }
    windWaveDir = w0;
    swellDir = s0;
    return windWaveDir != -1 || swellDir != -1;
}

// Blends the heights of step and step + 1 without searching for the time. The caller must pass the
// step in force: a time outside the pair is extrapolated, not refused.
bool WaveGrib::HeightBetweenSteps(float lon, float lat, double time, double& height, int step) const
{
    if (step < 0 || size_t(step) + 1 >= steps.size())
        return false;
    Values a, c;
    if (!StepValues(lon, lat, step, a) || !StepValues(lon, lat, step + 1, c))
        return false;
    if (std::isnan(a.height) || std::isnan(c.height))
        return false;
    const double span = stepTimes[size_t(step) + 1] - stepTimes[size_t(step)];
    // Times 10.0 and 10.25 give weight 0.25 at 10.0625. Two steps of the same time would divide by
    // zero, so the first one's height is taken.
    const double w = span > 0 ? (time - stepTimes[size_t(step)]) / span : 0.0;
    height = a.height + (c.height - a.height) * w;
    return true;
}
