#pragma once
// The common part of a loaded meteorological or wave GRIB file: its time
// steps, each with its own grid, the time axis of the steps, the grid of the
// selected step and the two factors.
//
// Layout: a step keeps one array of 32-bit floats, one record of
// PointStride() floats per grid point (rows from the south, west to east),
// holding only the fields the file has, so that one cell lookup touches four
// short records for every field of a sample. NaN marks a value the point
// does not have. Longitudes and latitudes of points are not stored: they
// follow from the step's grid.
//
// The queries take the grid of the step they read, never the selected one:
// they change nothing and may run on several threads at once. The selected
// grid serves the map layers, which walk one step's points.

#include "core/DateTime.h"
#include "core/StdioFile.h"
#include "weather/GribGrid.h"
#include "weather/GribRecord.h"
#include "weather/GribValues.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct Grib1Message;
struct Grib2Field;
struct Grib2Span;
class Grib2Message;
class GribRecordReader;

struct GribTimeStep {
    int year = 0, month = 0, day = 0, hour = 0;  // reference time
    int forecastHours = 0;
    int minute = 0;  // always 0
    GribGrid grid;
    GribValues values;  // PointCount() records of the file's point stride

    // The reference time, forecast hours and grid of the record a step is
    // built from.
    void CopyTimeAndGrid(const GribRecord& r)
    {
        year = r.year;
        month = r.month;
        day = r.day;
        hour = r.hour;
        forecastHours = r.forecastHours;
        grid = r.grid;
    }

    int Nx() const { return grid.nx; }
    int Ny() const { return grid.ny; }
    size_t PointCount() const { return grid.PointCount(); }
};

// Lower and upper step around a time and the weight of the upper one.
struct GribTimeBracket {
    int lower = 0;
    int upper = 0;
    double weight = 0.0;
    bool between = false;  // false: the time is the last step's, lower alone answers
};

class GribData {
public:
    GribData() = default;
    virtual ~GribData() = default;
    GribData(const GribData&) = delete;
    GribData& operator=(const GribData&) = delete;

    // Reads the file and builds its steps. False, with LastError() telling
    // why, for a file that cannot be read, is not GRIB, holds no whole field
    // of this kind, or would not fit in memory. A file damaged further on
    // (most often a download cut short) keeps the fields before the damage;
    // LastError() then tells what was left out.
    bool Load(const std::string& path);
    // Loads so far: what was drawn from the file's values holds while it stays.
    uint64_t LoadCount() const { return loads_; }
    const std::string& LastError() const { return error_; }

    // Index of the step in force at a time: the last step whose time is not
    // after it; -1 before the first or after the last step time.
    int TimeStepIndex(double time) const;
    void SelectTimeStep(int step);
    void RebuildStepTimes();
    // The point lies in the selected grid.
    bool ContainsLonLat(float lon, float lat) const;
    // The time lies within the step times and the point in the grid of the
    // step in force then.
    bool CoversLonLatTime(float lon, float lat, double time) const;
    // Time bracketing of every at-time query; false outside the step times.
    bool BracketTime(double time, GribTimeBracket& bracket) const;
    // The bracket whose later step is `upper` (count when the time is the
    // last step's), weighted at `time`.
    void BracketAt(double time, size_t upper, GribTimeBracket& bracket) const;

    size_t PointStride() const { return stride_; }
    const float* PointRecord(int step, size_t point) const
    {
        return steps[size_t(step)].values.data() + point * stride_;
    }

    std::string name;
    // Selected grid.
    float west = 0, north = 0, east = 0, south = 0;
    int Nx = 0, Ny = 0, pointCount = 0;
    float lonSpan = 0, latSpan = 0, Dx = 0, Dy = 0;
    bool dateline = false;
    int selectedStep = -1;

    std::vector<GribTimeStep> steps;   // in time order
    size_t stepCount = 0;
    std::vector<double> stepTimes;     // day counts, time shift applied
    std::vector<DateTime> stepDateTimes;
    double firstStepTime = 0, lastStepTime = 0;
    DateTime firstTime, lastTime;      // without time shift
    double intensityFactor = 1.0;
    double secondFactor = 1.0;
    int timeShift = 0;                 // hours subtracted from every step time
    int edition = 0;
    bool sameGrid = false;
    std::vector<GribRecord> records;   // while loading

protected:
    // The field code a message becomes, or -1 (called on worker threads).
    virtual int ChooseGrib1(const Grib1Message& message) const = 0;
    virtual int ChooseGrib2(const Grib2Field& field) const = 0;
    // Sets the presence flag of a field code kept from the file.
    virtual void MarkPresent(int code) = 0;
    virtual void ClearPresent() = 0;
    // Turns the records into steps, reading their values from the file;
    // false when no step can be built (PackSteps notes a damaged message).
    virtual bool BuildGrid() = 0;

    bool LoadFile(const std::string& path);
    // Describes every field of every message, of either edition, into records.
    bool LoadMessages(const std::string& path);
    // Orders the steps by valid time (stable: file order among equals).
    void SortStepsByTime();
    bool Refuse(std::string why);
    // Whether n more bytes of decoded data fit the memory budget; counts
    // them (worker threads call it).
    bool Reserve(uint64_t bytes);
    // What a worker made of one message: a record for each field kept (none
    // for fields of no interest), then why the message cannot be read on.
    struct Outcome {
        int message = 0;
        std::vector<GribRecord> records;
        std::string error;
    };
    void DescribeGrib1(int fd, const Grib2Span& span, Grib1Message& message, Outcome& o) const;
    void DescribeGrib2(int fd, const Grib2Span& span, Grib2Message& message, Outcome& o) const;
    // The records of the messages in file order up to the first that
    // cannot be read (the damage, noted); false when there is none.
    bool Gather(std::vector<Outcome>& outcomes);
    // Fills the steps on worker threads: pack(step, reader) reads the
    // records of step `step` through its thread's reader and returns the
    // record whose values could not be read, or null. The steps' bytes and
    // each worker's decoding buffers must fit the memory budget; there are
    // no more workers than keep those buffers within a quarter of the
    // steps. False when they do not fit (error_ says so), or when a
    // record's values could not be read: the steps are dropped and the
    // earliest such message is noted.
    bool PackSteps(size_t count, uint64_t stepBytes, uint64_t buffersPerWorker,
                   const std::function<const GribRecord*(size_t step, GribRecordReader& reader)>& pack);
    // The decoding buffers a worker keeps for the records of one step.
    static uint64_t DecodeBuffers(const std::vector<const GribRecord*>& step);
    // The damage: the load keeps the records of the messages before it.
    void NoteDamage(int message, const std::string& why);

    size_t stride_ = 0;
    std::string error_;
    std::atomic<uint64_t> reserved_{0};

private:
    uint64_t loads_ = 0;
    StdioFile source_;          // the file of the records, until the steps are built
    int damagedMessage_ = 0;    // from PackSteps: the first message whose values failed
    std::string damage_;        // what cut the file short
    int damageAt_ = 0;          // at which message
};

// Folds degrees into [0, 360).
double FoldDegrees360(double degrees);
// From a (weight 1 - w) to b (weight w) by the shorter way round, in degrees,
// folded into [0, 360).
double InterpolateDegrees(double a, double b, double w);
// The same in radians, folded into [0, 2 pi].
double InterpolateRadians(double a, double b, double w);
