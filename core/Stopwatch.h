#pragma once
#include <chrono>

// Elapsed wall-clock time over the monotonic clock, accumulated over runs.
class Stopwatch {
public:
    using Clock = std::chrono::steady_clock;
    using NowFunction = Clock::time_point (*)();

    // Stopped, nothing accumulated. Tests pass their own clock.
    explicit Stopwatch(NowFunction now = &Clock::now) : now_(now) {}

    // Runs from now; a running watch goes on with its current run.
    void Start();
    // Adds the current run, if any, and stops.
    void Stop();
    // Discards everything measured and runs from now.
    void Restart();
    // Discards everything measured and stops.
    void Reset();
    // Seconds accumulated, plus the current run; the watch keeps running.
    double Elapsed() const;
    bool Running() const { return running_; }

private:
    double RunSeconds() const;

    NowFunction now_;
    bool running_ = false;
    double accumulated_ = 0.0; // seconds of the finished runs
    Clock::time_point start_{};
};
