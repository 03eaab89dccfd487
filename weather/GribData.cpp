/*
 * Loads a GRIB file into time steps on latitude/longitude grids, and answers which steps surround
 * a time and whether a place is covered. LoadFile has LoadMessages describe the messages on worker
 * threads as records, then lets BuildGrid make the steps from them, again with fewer records when
 * a message proves damaged. What stands before the damage is kept; Refuse empties records and
 * steps when nothing usable is left. The time queries read the arrays of RebuildStepTimes, which
 * must therefore run again after a change of steps or timeShift.
 */
#include "weather/GribData.h"

#include "core/FileNames.h"
#include "core/StdioFile.h"
#include "weather/Grib1Message.h"
#include "weather/Grib2Message.h"
#include "weather/GribForecastTime.h"
#include "weather/GribLimits.h"
#include "weather/GribRecordReader.h"
#include "weather/ParallelFor.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace {

constexpr double kPi = 3.14159265358979323846;

}  // namespace

// Brings an angle into 0 up to but not including 360. Below 720 in size two additions are enough:
// -700 becomes -340, then 20.
double FoldDegrees360(double degrees)
{
    // Queries fold values within a turn or two of the range: fmod only for others.
    if (!(std::fabs(degrees) < 720.0))
        degrees = std::fmod(degrees, 360.0);  // exact; NaN stays NaN
    if (degrees < 0.0)
        degrees += 360.0;
    if (degrees < 0.0)
        degrees += 360.0;
    // Needed after the additions too: -1e-20 + 360 rounds to exactly 360, which must become 0.
    if (degrees >= 360.0)
        degrees -= 360.0;
    return degrees >= 360.0 ? degrees - 360.0 : degrees;
}

// Blends two directions the short way round, w being the weight of b. From 350 to 10 with w =
// 0.25, b becomes 370 and the result is 355. Only one turn is added, so both angles should lie
// within the same turn.
double InterpolateDegrees(double a, double b, double w)
{
    if (std::fabs(b - a) > 180.0) {
        if (a < b)
            a += 360.0;
        else
            b += 360.0;
    }
    return FoldDegrees360(a * (1.0 - w) + b * w);
}

double InterpolateRadians(double a, double b, double w)
{
    if (std::fabs(b - a) > kPi) {
        if (a < b)
            a += 2.0 * kPi;
        else
            b += 2.0 * kPi;
    }
    double r = a * (1.0 - w) + b * w;
    // Far beyond the turn or two of real angles (where the loops stay as
    // they are): the remainder, NaN for NaN and infinities.
    if (!(std::fabs(r) <= 64.0 * kPi))
        r = std::fmod(r, 2.0 * kPi);
    // Exactly 2 pi stays as it is, whereas FoldDegrees360 turns 360 into 0. The remainder above
    // also keeps this loop finite: from a huge r, subtracting 2 pi would change nothing.
    while (r > 2.0 * kPi)
        r -= 2.0 * kPi;
    while (r < 0.0)
        r += 2.0 * kPi;
    return r;
}

// Returns false in every case, so that callers can refuse and leave in one statement. why is a
// copy of its own, so error_ or damage_ may be passed.
bool GribData::Refuse(std::string why)
{
    error_ = std::move(why);
    std::fprintf(stderr, "GRIB file %s refused: %s\n", name.c_str(), error_.c_str());
    records.clear();
    records.shrink_to_fit();
    steps.clear();
    stepCount = 0;
    source_.reset();
    return false;
}

bool GribData::Load(const std::string& path)
{
    ++loads_;
    // An exception such as std::bad_alloc becomes a refusal here, so the result alone tells the
    // caller of it.
    try {
        return LoadFile(path);
    } catch (const std::exception&) {
        return Refuse("not enough memory to load the file");
    }
}

// Keeps the damage with the lowest message number, since only what stands before it can be used. A
// second report for the same message does not replace the first.
void GribData::NoteDamage(int message, const std::string& why)
{
    if (damage_.empty() || message < damageAt_) {
        damage_ = why;
        damageAt_ = message;
    }
}

bool GribData::LoadFile(const std::string& path)
{
    error_.clear();
    damage_.clear();
    damageAt_ = 0;
    records.clear();
    steps.clear();
    stepCount = 0;
    selectedStep = -1;
    ClearPresent();
    name = FileNameOf(path);
    edition = 0;
    if (!LoadMessages(path))
        return false;
    // A record whose values cannot be read is damage like a message cut
    // short: the steps are built again from the messages before it.
    for (;;) {
        reserved_ = 0;
        damagedMessage_ = 0;
        error_.clear();
        if (BuildGrid())
            break;
        // PackSteps sets damagedMessage_ when a message cannot be read. Still 0, it means a
        // failure that dropping records would not cure, such as too little memory.
        if (damagedMessage_ == 0)
            return Refuse(error_.empty() ? "no time step can be built from the file" : error_);
        const std::string why = error_;
        NoteDamage(damagedMessage_, why);
        const int cut = damagedMessage_;
        // Damage in message 7 drops message 7 and all after it and keeps 1 to 6. The damaged
        // message goes too, so each round has fewer records and the loop ends.
        std::erase_if(records, [cut](const GribRecord& r) { return r.message >= cut; });
        if (records.empty())
            return Refuse(damage_);
        // The marks were set from all records; those of kinds that only the dropped messages held
        // must go.
        ClearPresent();
        for (const GribRecord& r : records)
            MarkPresent(r.code);
    }
    source_.reset();
    records.clear();
    records.shrink_to_fit();
    stepCount = steps.size();
    if (stepCount == 0)
        return Refuse("no time step can be built from the file");
    error_.clear();
    // A load in part still returns true, so a non-empty error_ beside a true result tells that
    // fields are missing.
    if (!damage_.empty()) {
        error_ = damage_ + "; the fields before it are kept";
        std::fprintf(stderr, "GRIB file %s read in part: %s\n", name.c_str(), error_.c_str());
    }

    // The sum may pass 23: a run at 18 h with a 12 h forecast is passed as hour 30, and Set has to
    // carry it into the next day. Unlike the times of RebuildStepTimes, firstTime and lastTime
    // leave timeShift out.
    firstTime.Set(steps.front().day, steps.front().month, steps.front().year,
                  steps.front().hour + steps.front().forecastHours, 0, 0, 0);
    lastTime.Set(steps.back().day, steps.back().month, steps.back().year,
                 steps.back().hour + steps.back().forecastHours, 0, 0, 0);
    RebuildStepTimes();

    sameGrid = true;
    for (size_t k = 1; k < steps.size() && sameGrid; ++k)
        sameGrid = SameGrid(steps[k].grid, steps[0].grid);
    SelectTimeStep(0);
    return true;
}

// fetch_add returns the total before this call, so workers reserving at once still count exactly.
// A refused amount is not given back; LoadFile sets the count to 0 before each build.
bool GribData::Reserve(uint64_t bytes)
{
    const uint64_t before = reserved_.fetch_add(bytes);
    return before + bytes <= GribMemoryBudget();
}

// Merges the outcomes on one thread in the order of the messages, so indices follow the file
// whichever worker finished first.
bool GribData::Gather(std::vector<Outcome>& outcomes)
{
    for (Outcome& o : outcomes) {
        for (GribRecord& r : o.records) {
            MarkPresent(r.code);
            r.index = int(records.size());
            records.push_back(std::move(r));
        }
        // Checked after the records are taken: when field 3 of a message fails, fields 1 and 2 are
        // kept. Outcomes past the first error may never have been filled, so the loop must stop
        // here.
        if (!o.error.empty()) {
            NoteDamage(o.message, o.error);
            break;
        }
    }
    if (records.empty())
        return Refuse(damage_.empty() ? "the file holds no field of this kind" : damage_);
    return true;
}

// Estimates the bytes one worker needs beyond the packed step. Two such fields of 1000 points give
// 8000 for the planes and 12000 for the one being unpacked, 20000 in all; null entries are passed
// over.
uint64_t GribData::DecodeBuffers(const std::vector<const GribRecord*>& step)
{
    // A field unpacked whole keeps its plane; g2c holds it twice over (and
    // its integers in 64 bits) while it unpacks.
    uint64_t planes = 0, largest = 0;
    for (const GribRecord* r : step) {
        if (r && r->decodedWhole) {
            planes += r->grid.PointCount() * sizeof(float);
            largest = std::max<uint64_t>(largest, r->grid.PointCount());
        }
    }
    return planes + largest * (sizeof(float) + sizeof(int64_t));
}

// Runs pack for each step on the workers once the memory is reserved. pack returns null on
// success, or the record it could not read; then the steps are cleared, and damagedMessage_ and
// error_ tell LoadFile where to cut.
bool GribData::PackSteps(size_t count, uint64_t stepBytes, uint64_t buffersPerWorker,
                         const std::function<const GribRecord*(size_t, GribRecordReader&)>& pack)
{
    // The workers' decoding buffers stay within a quarter of the data.
    size_t workers = ParallelWorkerCount(count);
    // Steps of 8000 MB with buffers of 500 MB a worker allow 8000 / (4 x 500) = 4 workers. At
    // least one always runs, even when its buffers exceed the quarter.
    if (buffersPerWorker > 0)
        workers = std::clamp<size_t>(size_t(stepBytes / (4 * buffersPerWorker)), 1, workers);
    if (!Reserve(stepBytes + workers * buffersPerWorker)) {
        error_ = "the file's fields need more memory than this computer has";
        return false;
    }
    const int fd = source_ ? ::fileno(source_.get()) : -1;
    std::vector<GribRecordReader> readers(workers, GribRecordReader(fd));
    std::mutex mutex;
    int first = 0;
    std::string why;
    std::atomic<bool> failed{false};
    ParallelFor(count, workers, [&](size_t step, size_t worker) {
        // Only saves work. A skipped step may hold damage in a still earlier message; the next
        // build over the remaining records comes upon it.
        if (failed)
            return;
        GribRecordReader& reader = readers[worker];
        reader.Reset();
        const GribRecord* bad = pack(step, reader);
        if (!bad)
            return;
        failed = true;
        // Steps already under way may fail together, so the lowest message number is chosen under
        // the lock.
        std::lock_guard<std::mutex> lock(mutex);
        if (first == 0 || bad->message < first) {
            first = bad->message;
            why = reader.Error();
        }
    });
    if (first == 0)
        return true;
    steps.clear();
    damagedMessage_ = first;
    error_ = why;
    return false;
}

// Messages of both editions are found one after another, then read and
// described on worker threads, each into its own records (one a field);
// the records keep the file's order. The values stay in the file until the
// grid builder reads them.
bool GribData::LoadMessages(const std::string& path)
{
    Grib2File file;
    if (!file.Open(path))
        return Refuse(file.Error());
    std::vector<Grib2Span> spans;
    for (;;) {
        Grib2Span span;
        const Grib2File::Status status = file.Skip(span);
        if (status == Grib2File::kEnd)
            break;
        if (status == Grib2File::kDamaged) {
            // An unsupported first message refuses the file; after readable messages it counts as
            // damage, and the spans found so far are used.
            if (spans.empty() && file.Unsupported())
                return Refuse(file.Error());
            NoteDamage(file.MessageNumber(), file.Error());
            break;
        }
        spans.push_back(span);
    }
    if (spans.empty() && damage_.empty())
        return Refuse("not a GRIB file");
    const int fd = file.Descriptor();
    std::vector<Outcome> outcomes(spans.size());
    // One message object a worker, reused from message to message, because describing writes into
    // it.
    std::vector<Grib1Message> scratch1(ParallelWorkerCount(spans.size()));
    std::vector<Grib2Message> scratch2(scratch1.size());
    std::atomic<size_t> firstFailed{spans.size()};
    ParallelFor(spans.size(), [&](size_t k, size_t worker) {
        if (k > firstFailed)
            return;  // the load ends before this message
        Outcome& o = outcomes[k];
        o.message = spans[k].number;
        if (spans[k].edition == 2)
            DescribeGrib2(fd, spans[k], scratch2[worker], o);
        else
            DescribeGrib1(fd, spans[k], scratch1[worker], o);
        if (o.error.empty())
            return;
        // Lowers firstFailed to k as an atomic minimum. A failed exchange reloads seen, and the
        // loop ends once a number not above k is stored: failures at 5 and 7 leave 5 in either
        // order. Messages before it are still described, as Gather needs them.
        for (size_t seen = firstFailed; k < seen && !firstFailed.compare_exchange_weak(seen, k);) {
        }
    });
    if (!Gather(outcomes))
        return false;
    // source_ is needed after the local file is gone, so it gets a duplicate descriptor of its
    // own. A failed dup gives -1, which fdopen refuses, so one test covers both.
    source_.reset(::fdopen(::dup(fd), "rb"));
    if (!source_)
        return Refuse("the file cannot be opened");
    // Gather succeeded, so at least one span exists. The first message decides for the whole file,
    // even when the editions are mixed.
    edition = spans.front().edition == 2 ? 2 : 1;
    return true;
}

// Adds one record to o, or none when the message is not wanted; only o.error marks damage and ends
// the load at this message. It writes to m and o alone, so workers can run it side by side.
void GribData::DescribeGrib1(int fd, const Grib2Span& at, Grib1Message& m, Outcome& o) const
{
    Grib1Span span;
    span.offset = at.offset;
    span.length = uint32_t(at.length);
    GribRecord r;
    r.edition = 1;
    r.message = at.number;
    r.offset = at.offset;
    r.length = at.length;
    const std::string where = "message " + std::to_string(at.number) + ": ";
    if (ReadGrib1HeadAt(fd, span, m) != kGrib1Decoded) {
        o.error = "the file ends inside message " + std::to_string(at.number);
        return;
    }
    if (!DecodeGrib1Pds(m)) {
        o.error = where + m.error;
        return;
    }
    if (m.edition == 0)
        return;
    if (m.hasGds && !DecodeGrib1Gds(m)) {
        o.error = where + m.error;
        return;
    }
    // Chosen before the grid is judged, so that an unsupported grid in an unwanted field does not
    // stop the load.
    const int code = ChooseGrib1(m);
    if (code < 0)
        return;
    std::string why;
    // The first test that fails supplies the reason. MakeGribGrid writes its own into why, hence
    // the empty branch.
    if (!m.hasGds)
        why = "no grid description";
    else if (m.gridType != 0)
        why = "grid type " + std::to_string(m.gridType) +
              " is not supported (only regular latitude/longitude grids are)";
    else if (m.scanningMode & 0x1F)  // edition 1 defines the three top flags only
        why = "scanning mode " + std::to_string(m.scanningMode) + " is not supported";
    else if (!MakeGribGrid(m.ni, m.nj, m.la1, m.lo1, m.la2, m.lo2, m.scanningMode, r.grid, why))
        ;
    else if (!DecodeGrib1Data(m, false))
        why = m.error;
    if (!why.empty()) {
        o.error = where + why;
        return;
    }
    // Flag 0x20 means that consecutive values run along a meridian, so a row of the grid is not
    // contiguous in the data.
    r.decodedWhole = (m.scanningMode & 0x20) != 0;
    r.code = code;
    r.year = m.year;
    r.month = m.month;
    r.day = m.day;
    r.hour = m.hour;
    r.minute = m.minute;
    r.forecastHours = Grib1ForecastHours(m);
    r.periodStart = Grib1PeriodStartHours(m);
    o.records.push_back(std::move(r));
}

// Adds one record for each wanted field of the message. Fields of an unknown product, without a
// forecast time or not chosen are passed over, while an error ends the message and leaves the
// records already added in o.
void GribData::DescribeGrib2(int fd, const Grib2Span& span, Grib2Message& m, Outcome& o) const
{
    const std::string where = "message " + std::to_string(span.number) + ": ";
    Grib2Field field;
    // m is reused between messages and may still have a later field of the previous one selected.
    m.SelectField(1);
    if (!ReadGrib2HeadAt(fd, span, m, field)) {
        o.error = m.Error();
        return;
    }
    const int fields = m.FieldCount();
    // Several fields: the message is read whole once for all of them.
    if (fields > 1 && !m.Whole() && !ReadGrib2MessageAt(fd, span, m)) {
        o.error = m.Error();
        return;
    }
    for (int k = 1; k <= fields; ++k) {
        m.SelectField(k);
        const std::string at = fields > 1 ? where + "field " + std::to_string(k) + ": " : where;
        // Field 1 was already parsed together with the head.
        if (k > 1 && !m.Parse(field)) {
            o.error = at + m.Error();
            return;
        }
        if (!field.productKnown || !field.forecastHours)
            continue;
        const int code = ChooseGrib2(field);
        if (code < 0)
            continue;
        GribRecord r;
        r.edition = 2;
        r.message = span.number;
        r.field = k;
        r.offset = span.offset;
        r.length = span.length;
        if (field.gridTemplate < 0) {
            o.error = at + "grids with a list of row lengths are not supported";
            return;
        }
        if (field.gridTemplate != 0) {
            o.error = at + "grid template 3." + std::to_string(field.gridTemplate) +
                      " is not supported (only regular latitude/longitude grids are)";
            return;
        }
        std::string why;
        if (!MakeGribGrid(field.ni, field.nj, field.la1, field.lo1, field.la2, field.lo2,
                          field.scanningMode, r.grid, why)) {
            o.error = at + why;
            return;
        }
        // What the data section holds is checked now: other packings whole.
        if (!m.SimplePacked(field) && !m.Whole()) {
            if (!ReadGrib2MessageAt(fd, span, m)) {
                o.error = m.Error();
                return;
            }
            if (!m.Parse(field)) {
                o.error = at + m.Error();
                return;
            }
        }
        if (!m.CheckData(field)) {
            o.error = at + m.Error();
            return;
        }
        // Flag 0x20 makes values run along meridians and 0x10 reverses every other row; with
        // either, even simple packing is unpacked whole.
        r.decodedWhole = !m.SimplePacked(field) || (field.scanningMode & 0x30) != 0;
        r.code = code;
        r.year = field.year;
        r.month = field.month;
        r.day = field.day;
        r.hour = field.hour;
        r.minute = field.minute;
        r.forecastHours = *field.forecastHours;
        r.periodStart = field.periodStartHours.value_or(0);
        o.records.push_back(std::move(r));
    }
}


// Orders by reference time plus forecast. A run at 0 h with a 12 h forecast equals one at 12 h of
// the same day with none, and such steps keep their order.
void GribData::SortStepsByTime()
{
    const auto valid = [](const GribTimeStep& s) {
        return DayCountFromFields(s.day, s.month, s.year, s.hour + s.forecastHours, 0, 0, 0);
    };
    std::stable_sort(steps.begin(), steps.end(), [&](const GribTimeStep& a, const GribTimeStep& b) {
        return valid(a) < valid(b);
    });
}

// Fills the arrays the time queries search, taking timeShift off in hours: hour 18 with a shift of
// 2 becomes 16. The steps must already be sorted, since BracketTime searches by halves.
void GribData::RebuildStepTimes()
{
    stepDateTimes.clear();
    stepTimes.resize(steps.size());
    stepDateTimes.resize(steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        const GribTimeStep& s = steps[i];
        stepDateTimes[i].Set(s.day, s.month, s.year, s.hour + s.forecastHours - timeShift, 0, 0, 0);
        stepTimes[i] = stepDateTimes[i].dayCount;
    }
    if (!stepTimes.empty()) {
        firstStepTime = stepTimes.front();
        lastStepTime = stepTimes.back();
    }
}

int GribData::TimeStepIndex(double time) const
{
    GribTimeBracket bracket;
    if (!BracketTime(time, bracket))
        return -1;
    return bracket.lower;
}

bool GribData::BracketTime(double time, GribTimeBracket& bracket) const
{
    const size_t count = stepTimes.size();
    // Written as a negated range test so that a NaN time is refused too.
    if (count == 0 || !(time >= firstStepTime && time <= lastStepTime))
        return false;
    size_t upper = count;
    // Searching from the second step keeps upper at 1 or more, and so lower at 0 or more. For
    // times 10, 11 and 12, a query at 11 gives upper 2 and lower 1; at 12 it gives upper 3, the
    // count.
    if (count > 1)
        upper = size_t(std::upper_bound(stepTimes.begin() + 1, stepTimes.end(), time) -
                       stepTimes.begin());
    BracketAt(time, upper, bracket);
    return true;
}

// When upper equals the number of steps the time lies on the last one: between is false, and
// bracket.upper is then no valid index.
void GribData::BracketAt(double time, size_t upper, GribTimeBracket& bracket) const
{
    bracket.lower = int(upper - 1);
    bracket.upper = int(upper);
    bracket.between = upper < stepTimes.size();
    bracket.weight = 0.0;
    if (bracket.between) {
        const double span = stepTimes[upper] - stepTimes[upper - 1];
        // Two steps at the same time would divide by zero, so the lower one gets full weight.
        // Between 10 and 12, time 10.5 gives 0.25.
        bracket.weight = span > 0.0 ? (time - stepTimes[upper - 1]) / span : 0.0;
    }
}

// Copies the step's grid into the members that describe the current grid. An index outside the
// steps leaves the previous selection in place.
void GribData::SelectTimeStep(int step)
{
    if (step < 0 || size_t(step) >= steps.size())
        return;
    selectedStep = step;
    const GribGrid& g = steps[size_t(step)].grid;
    Nx = g.nx;
    Ny = g.ny;
    pointCount = int(g.PointCount());
    west = float(g.west);
    east = float(g.east);
    south = float(g.south);
    north = float(g.north);
    dateline = g.dateline;
    Dx = float(g.dx);
    Dy = float(g.dy);
    // nx points have nx - 1 gaps: 360 points one degree apart span 359 degrees.
    lonSpan = float(g.dx * (g.nx - 1));
    latSpan = float(g.north - g.south);
}

bool GribData::ContainsLonLat(float lon, float lat) const
{
    if (selectedStep < 0)
        return false;
    return GridContains(steps[size_t(selectedStep)].grid, lon, lat);
}

// Judged on the grid of the step at or before the time, whichever step is selected; ContainsLonLat
// asks the selected one.
bool GribData::CoversLonLatTime(float lon, float lat, double time) const
{
    GribTimeBracket bracket;
    if (!BracketTime(time, bracket))
        return false;
    return GridContains(steps[size_t(bracket.lower)].grid, lon, lat);
}
