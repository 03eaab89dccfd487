/*
 * Runs the routing engine on its own thread and replays its observer calls on the thread inside
 * Follow. Progress calls are queued in order, while a redraw passes only when the follower has
 * asked for a frame. The mutex guards the queue, the frame fields and `done_`; `results` belongs
 * to the run's thread until that is joined. Call Start, then Follow, and read `results` once
 * Follow has returned.
 */
#include "routing/BackgroundRun.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <utility>

namespace {

constexpr auto FramePace = std::chrono::milliseconds(16);

// Same entry of the same run: pool points are numbered once in a run.
bool SamePoint(const RoutingPoint& a, const RoutingPoint& b)
{
    return a.poolIndex == b.poolIndex && a.time.dayCount == b.time.dayCount && a.position.lon == b.position.lon &&
           a.position.lat == b.position.lat;
}

// `to` made `from`, its entries up to the last one it holds kept when that
// one is still in place (the entries before it stay as they were).
template <class T, class Same>
void Grow(const std::vector<T>& from, std::vector<T>& to, Same same)
{
    // With 5 entries held and 8 in the source, entry 4 is compared: if it matches, it is refreshed
    // and entries 5 to 7 are appended. An empty target, a shorter source or a mismatch leads to a
    // full copy.
    if (to.empty() || to.size() > from.size() || !same(to.back(), from[to.size() - 1])) {
        to = from;
        return;
    }
    to.back() = from[to.size() - 1];  // its flags may have changed
    to.insert(to.end(), from.begin() + std::ptrdiff_t(to.size()), from.end());
}

bool SameIsochrone(const std::vector<RoutingPoint>& a, const std::vector<RoutingPoint>& b)
{
    // Compares only the length and the first point, which spares a walk over the whole isochrone.
    return a.size() == b.size() && (a.empty() || SamePoint(a.front(), b.front()));
}

}  // namespace

void CopyDrawnResults(const RoutingResults& from, RoutingResults& to)
{
    Grow(from.pool, to.pool, SamePoint);
    Grow(from.legIsochrones, to.legIsochrones, SameIsochrone);
    Grow(from.allIsochrones, to.allIsochrones, SameIsochrone);
    to.isochroneEdges = from.isochroneEdges;
    to.track = from.track;
    to.statistics = from.statistics;
    to.finishPoolStart = from.finishPoolStart;
    to.bestArrivalIndex = from.bestArrivalIndex;
    to.Changed();
}

// The polar, the sails, the stop source and any flags passed in are held by reference or pointer
// and must outlive the run; the configuration, route, barriers and options are copied.
BackgroundRun::BackgroundRun(std::unique_ptr<WorkerEnvironment> env, const RoutingConfig& runConfig, const Polar& polar,
                             const SailSet* sails, const RoutingRoute& route,
                             const std::vector<std::vector<LonLat>>& barriers, const RoutingEngine::Options& options,
                             const DateTime& departure, int progressRange, RoutingRunFlags* runFlags,
                             const std::atomic<bool>* stopSource)
    : config(runConfig),
      flags(runFlags ? *runFlags : ownFlags),
      env_(std::move(env)),
      polar_(polar),
      sails_(sails),
      route_(route),
      barriers_(barriers),
      options_(options),
      departure_(departure),
      progressRange_(progressRange),
      stopSource_(stopSource)
{
    options_.timings = nullptr;  // the stage stopwatches are the user-interface thread's
}

BackgroundRun::~BackgroundRun()
{
    // Destroying a joinable std::thread would terminate the program. The stop comes first so that
    // the join need not wait for the whole routing.
    if (thread_.joinable()) {
        Stop();
        thread_.join();
    }
}

bool BackgroundRun::Start()
{
    try {
        thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void BackgroundRun::Stop() { flags.stopRequested = true; }

void BackgroundRun::Run()
{
    try {
        RoutingEngine engine(config, polar_, sails_, env_->env, route_, barriers_, results, flags, this);
        engine.options = options_;
        engine.RunRoutingOverRoute(departure_);
    } catch (...) {
        // An exception leaving the thread's function would terminate the program. It is stored
        // before `done_` is set, and `done_` is set after a failure too, or Follow would wait
        // forever.
        failure_ = std::current_exception();  // thrown again where the run is followed
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
    wake_.notify_all();
}

void BackgroundRun::TakeStop()
{
    if (stopSource_ && stopSource_->load()) flags.stopRequested = true;
}

void BackgroundRun::Queue(Call call, int value)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back({call, value});
    wake_.notify_all();
}

void BackgroundRun::Redraw(bool haveIsochrone, const DateTime& date, int windEntry, int currentEntry, int waveEntry)
{
    TakeStop();
    const std::lock_guard<std::mutex> lock(mutex_);
    // `frameWanted_` is true only while the follower is inside its wait, which is what makes
    // writing to `shown_` here possible. An isochrone that arrives at another time is not queued
    // for drawing; a later one brings its results along.
    if (!frameWanted_ || !shown_) return;
    // The follower waits, reading nothing: the results are copied for it.
    CopyDrawnResults(results, *shown_);
    frame_ = {haveIsochrone, date, windEntry, currentEntry, waveEntry};
    frameWanted_ = false;
    frameReady_ = true;
    wake_.notify_all();
}

void BackgroundRun::RedrawOnce() { Queue(Call::RedrawOnce, 0); }

void BackgroundRun::ProgressStep()
{
    TakeStop();
    Queue(Call::Step, 0);
}

void BackgroundRun::ProgressSet(int position) { Queue(Call::Set, position); }

void BackgroundRun::ProgressSetStepSize(int size) { Queue(Call::StepSize, size); }

void BackgroundRun::Follow(RoutingObserver* observer, RoutingResults* shown)
{
    using Clock = std::chrono::steady_clock;
    Clock::time_point nextFrame = Clock::now();
    std::vector<ProgressCall> calls;
    for (;;) {
        bool frame = false, done = false;
        IsochroneInfo info;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // Without a thread, Run will not set `done_`, and the loop would have no end.
            if (!thread_.joinable()) done_ = true;  // never started
            if (shown && Clock::now() >= nextFrame) {
                shown_ = shown;
                frameWanted_ = true;
            }
            // The timeout brings the loop round without a notification, so that a frame is asked
            // for once `nextFrame` has passed.
            wake_.wait_for(lock, FramePace, [this] { return done_ || frameReady_ || !calls_.empty(); });
            frameWanted_ = false;
            frame = frameReady_;
            frameReady_ = false;
            info = frame_;
            done = done_;
            // Taking the whole queue at once lets the observer be called without the lock, so the
            // run can go on queueing meanwhile.
            calls.swap(calls_);
        }
        if (observer) {
            for (const ProgressCall& c : calls) switch (c.call) {
                case Call::Step:
                    observer->ProgressStep();
                    // A full bar starts again from zero, as the number of steps may exceed the
                    // range.
                    if (observer->ProgressPosition() == observer->ProgressRange()) observer->ProgressSet(0);
                    break;
                case Call::Set: observer->ProgressSet(c.value); break;
                case Call::StepSize: observer->ProgressSetStepSize(c.value); break;
                case Call::RedrawOnce: observer->RedrawOnce(); break;
                }
            if (frame) {
                // At the screen's pace, and drawing a third of the time at
                // most: the drawing shares the processors with the runs.
                const Clock::time_point start = Clock::now();
                observer->Redraw(info.have, info.date, info.wind, info.current, info.wave);
                const Clock::time_point end = Clock::now();
                // A drawing of 30 ms ends at 30 and puts the next at 90, a third of the time; one
                // of 4 ms gives 12, so the 16 ms pace decides.
                nextFrame = std::max(start + FramePace, end + 2 * (end - start));
            }
        }
        calls.clear();
        // Checked only after delivery: `done_` was read together with the last calls and frame, so
        // none of them is lost.
        if (done) break;
    }
    if (thread_.joinable()) thread_.join();
    // Read after the join, when the run's thread can no longer write it. The exchange clears it,
    // so a second Follow does not throw it again.
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}
