/*
 * Finished runs are kept as a sum of seconds and the current run as its start time, so start_
 * counts only while running_ is true.
 */
#include "core/Stopwatch.h"

void Stopwatch::Start()
{
    if (running_)
        return;
    running_ = true;
    start_ = now_();
}

void Stopwatch::Stop()
{
    // Guarded, so a second Stop adds nothing.
    if (running_)
        accumulated_ += RunSeconds();
    running_ = false;
}

void Stopwatch::Restart()
{
    accumulated_ = 0.0;
    running_ = true;
    start_ = now_();
}

void Stopwatch::Reset()
{
    accumulated_ = 0.0;
    running_ = false;
}

double Stopwatch::Elapsed() const
{
    return running_ ? accumulated_ + RunSeconds() : accumulated_;
}

double Stopwatch::RunSeconds() const
{
    return std::chrono::duration<double>(now_() - start_).count();
}
