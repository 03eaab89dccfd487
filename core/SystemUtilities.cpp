/*
 * Wraps the system clock, the frame timing, the battery level and the machine id, and rounds to
 * tens. Only the frame timer keeps state between calls: one static FrameTimer, used under a mutex.
 */
#include "core/SystemUtilities.h"
#include "core/DateTime.h"
#include "platform/Machine.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <mutex>

double UtcNowDayCount()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    return DayCountFromFields(utc.tm_mday, utc.tm_mon + 1, utc.tm_year + 1900, utc.tm_hour, utc.tm_min,
                              utc.tm_sec, 0);
}

double UtcNowPlus(double days)
{
    return UtcNowDayCount() + days;
}

float FrameTimer::Record(double now)
{
    if (!started_) {
        started_ = true;
        previous_ = now;
    }
    // The start moves on even when the interval is rejected below, so after a pause the next
    // interval counts from the pause's end.
    const double interval = now - previous_;
    previous_ = now;
    if (std::fabs(interval - average_) < 1.0) {
        for (int i = static_cast<int>(history_.size()) - 1; i > 0; --i)
            history_[i] = history_[i - 1];
        history_[0] = interval;
        if (count_ < static_cast<int>(history_.size()))
            ++count_;
    }
    double sum = 0.0;
    for (int i = 0; i < count_; ++i)
        sum += history_[i];
    average_ = count_ > 0 ? sum / count_ : 0.0;
    return static_cast<float>(average_);
}

float SmoothedFrameSeconds()
{
    static FrameTimer timer;
    static std::mutex mutex;
    const double now =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    // Record rewrites the history and the running average, so callers on several threads must take
    // turns.
    std::lock_guard lock(mutex);
    return timer.Record(now);
}

int GetBatteryPercent()
{
    return machine::BatteryPercent();
}

std::string CredentialKeyText(unsigned int fallback, const std::filesystem::path& machineIdFile)
{
    if (auto id = machine::MachineId(machineIdFile))
        return *id;
    return std::to_string(fallback);
}

int FloorTen(double x)
{
    // The cast truncates towards zero, hence the shift for negatives: -5 becomes -15, then -1.5,
    // -1 and -10.
    return static_cast<int>((x >= 0 ? x : x - 10) / 10) * 10;
}

int CeilTen(double x)
{
    return static_cast<int>((x >= 0 ? x + 10 : x) / 10) * 10;
}
