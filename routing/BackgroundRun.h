#pragma once
// An isochrone routing on a thread of its own, so that the user-interface
// thread draws while it computes and further runs use the other cores.
//
//   BackgroundRun run(std::move(env), config, polar, sails, route, barriers, options, departure, 0);
//   run.Start();
//   run.Follow(observer, &CurrentRoutingResults);  // progress and redraws here
//   CurrentRoutingResults = std::move(run.results);
//
// The thread reads only what it was given and the weather through the
// locks of the libraries; it writes only `results` and its flags, and its
// progress reaches the observer on the thread that follows it.

#include "core/DateTime.h"
#include "routing/RoutingEngine.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// An environment owned by one thread's run: adapters over the shared data
// libraries (read under their locks) and what cannot be shared (the sun
// almanac keeps its last computation).
struct WorkerEnvironment {
    virtual ~WorkerEnvironment() = default;
    RoutingEnvironment env;
};

class BackgroundRun : private RoutingObserver {
public:
    // `flags` null: the run keeps flags of its own (`ownFlags`), which take
    // a stop asked on `stopSource` at the next isochrone. `progressRange` is
    // the observer's range, read here once.
    BackgroundRun(std::unique_ptr<WorkerEnvironment> env, const RoutingConfig& config, const Polar& polar,
                  const SailSet* sails, const RoutingRoute& route, const std::vector<std::vector<LonLat>>& barriers,
                  const RoutingEngine::Options& options, const DateTime& departure, int progressRange,
                  RoutingRunFlags* flags = nullptr, const std::atomic<bool>* stopSource = nullptr);
    // Stops the run and waits for it.
    ~BackgroundRun() override;
    BackgroundRun(const BackgroundRun&) = delete;
    BackgroundRun& operator=(const BackgroundRun&) = delete;

    // False when no thread could be made.
    bool Start();
    // Asks the run to end at its next check.
    void Stop();
    // On the calling thread until the run ends: the run's progress calls
    // made on `observer` in their order, and, with `shown`, after an
    // isochrone, what the map draws of the results copied there and the
    // observer's Redraw called, at most once a frame (16 ms) and drawing a
    // third of the time at most. Nothing touches `shown` otherwise. What
    // the run threw is thrown here.
    void Follow(RoutingObserver* observer, RoutingResults* shown);

    RoutingConfig config;
    RoutingResults results;
    RoutingRunFlags ownFlags;
    RoutingRunFlags& flags;

private:
    enum class Call { Step, Set, StepSize, RedrawOnce };
    struct ProgressCall {
        Call call;
        int value;
    };
    struct IsochroneInfo {
        bool have = false;
        DateTime date;
        int wind = 0, current = 0, wave = 0;
    };

    void Run();
    // The observer calls the engine makes on the run's thread.
    void Redraw(bool haveIsochrone, const DateTime& date, int windEntry, int currentEntry, int waveEntry) override;
    void RedrawOnce() override;
    void ProgressStep() override;
    void ProgressSet(int position) override;
    void ProgressSetStepSize(int size) override;
    int ProgressPosition() const override { return -1; }
    int ProgressRange() const override { return progressRange_; }
    void Queue(Call call, int value);
    void TakeStop();

    std::unique_ptr<WorkerEnvironment> env_;
    const Polar& polar_;
    const SailSet* sails_;
    RoutingRoute route_;
    std::vector<std::vector<LonLat>> barriers_;
    RoutingEngine::Options options_;
    DateTime departure_;
    int progressRange_;
    const std::atomic<bool>* stopSource_;

    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<ProgressCall> calls_;
    bool done_ = false;
    std::exception_ptr failure_;
    // The follower waits for a frame: the next isochrone is copied to it.
    bool frameWanted_ = false, frameReady_ = false;
    RoutingResults* shown_ = nullptr;
    IsochroneInfo frame_;
};

// What the map draws of `from` (the isochrones, fronts, pool, track and
// statistics) made the same in `to`, which held an earlier state of the
// same run: the pool and the isochrones only grow within a leg, so only
// their new entries are copied while the last one copied before is still
// in its place.
void CopyDrawnResults(const RoutingResults& from, RoutingResults& to);
