#pragma once
#include <array>
#include <filesystem>
#include <string>

// Small services over the operating system: the clock as a day count, a
// smoothed frame timer, the battery level, the machine's key text and the
// rounding of axis ranges to tens.

// The current UTC time, whole seconds, as a DateTime day count.
double UtcNowDayCount();
// The same plus a number of days (the time-zone offset for the displayed time).
double UtcNowPlus(double days);

// Average of the intervals between successive calls, over the last 50 at
// most; an interval that differs from the running average by 1 s or more
// is not recorded (a pause does not spoil the figure).
class FrameTimer {
public:
    // now: a monotonic clock reading in seconds. Returns the average, 0
    // while nothing is recorded; the first call records an interval of 0.
    float Record(double now);

private:
    std::array<double, 50> history_{};  // newest first
    int count_ = 0;
    bool started_ = false;
    double previous_ = 0.0;
    double average_ = 0.0;
};

// FrameTimer::Record on one process-wide timer and the steady clock.
float SmoothedFrameSeconds();

// Battery charge in percent: 0 to 100, 255 when the machine has no battery,
// -1 when the power status cannot be read.
int GetBatteryPercent();

// The number the credential cipher keys on when the machine id cannot be
// read; the same on every machine. It is the default of its setting.
constexpr unsigned int DefaultVolumeSerialFallback = 3141592653u;

// The key text the credential cipher binds stored values to, in place of the
// volume serial number: the machine id of /etc/machine-id, or the fallback
// number as unsigned decimal text when there is none.
std::string CredentialKeyText(unsigned int fallback = DefaultVolumeSerialFallback,
                              const std::filesystem::path& machineIdFile = "/etc/machine-id");

// Ranges widened to whole tens: exact multiples move one step outward for
// negative floors and non-negative ceilings.
// FloorTen: 25 -> 20, 20 -> 20, -5 -> -10, -10 -> -20.
// CeilTen: 25 -> 30, 20 -> 30, -5 -> 0, -15 -> -10.
int FloorTen(double x);
int CeilTen(double x);
