/*
 * Animates particles that drift with the active wind file. The user-interface thread scatters
 * them, sets the display and starts a worker; the worker moves them one step, posts a frame and
 * waits until it is drawn and the visible area has come back. WindParticlesMutex guards the
 * particles and the library's mutex the wind data. The run number and AnimationStarted make sure
 * that each run's end is handled once, whether the user stops it or the worker ends by itself.
 */
#include "app/WindAnimation.h"

#include "app/LayerButtons.h"
#include "app/Redraw.h"
#include "app/RefreshDisplay.h"
#include "app/ShellHooks.h"
#include "app/WeatherLibraries.h"
#include "app/WorkerThreads.h"
#include "core/DateTime.h"
#include "core/NavMath.h"
#include "core/Viewport.h"
#include "platform/ui/PostToUi.h"
#include "render/ToolbarSetup.h"
#include "shellstate/ShellState.h"
#include "shellstate/WindAnimationState.h"
#include "weather/WindLibrary.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>

namespace {

// The run the user-interface thread started last; a worker that ends by
// itself hands its number back, so that a later run is left alone.
int AnimationRun = 0;
// True from the start of a run until FinishWindAnimation has restored the state. It is separate
// from the worker's own running state, since a worker can have ended while its clean-up is still
// to come.
bool AnimationStarted = false;

// The active entry's catalogue record; false when there is none.
bool ActiveWindEntry(GribEntry& entry)
{
    // The record is copied under the lock, so callers can go on using it after the library has
    // changed.
    std::lock_guard<LibraryMutex> lock(TheWindLibrary.Mutex());
    const int n = TheWindLibrary.activeIndex;
    if (n < 0 || std::size_t(n) >= TheWindLibrary.entries.size())
        return false;
    entry = TheWindLibrary.entries[std::size_t(n)];
    return true;
}

// A draw of 0 to 32767, the range the particle formulas are made for.
double Draw() { return double(std::rand() % 32768); }

// A place drawn inside the area: `scale` is 99.99 at the start, 99.9 for a respawn.
void Place(WindParticle& p, const WindParticleArea& area, double scale)
{
    // Draws reach 32767, so a scale of 99.99 gives at most 0.9999 of the span and the far edge is
    // never quite reached. With lonA 170 and span 20 the largest draw gives 189.998, which is
    // wrapped to -170.002.
    const double r = Draw(), r2 = Draw();
    double lon = area.lonA + r / (32767.0 / scale) * 0.01 * area.span;
    if (lon > 180.0)
        lon -= 360.0;
    p.lon = float(lon);
    p.lat = float(area.latB + r2 / (32767.0 / scale) * 0.01 * (area.latA - area.latB));
    p.trail.clear();
}

// A frame handed to the user-interface thread and the worker's wait for it.
struct FrameHandOver {
    // Guards the fields below, which both threads use. The area counts only when areaValid is set.
    std::mutex mutex;
    std::condition_variable drawn;
    bool done = false;
    bool areaValid = false;
    WindParticleArea area;
};

void FinishWindAnimation(int run)
{
    // A message from run 3 that arrives when run 4 is current does nothing, and neither does a
    // second finish of the same run. Without this a late message would end the newer animation.
    if (run != AnimationRun || !AnimationStarted)
        return;
    AnimationWorker.Join();
    AnimationStarted = false;
    // LiveMode is put back before the refresh, so that the refresh already sees the restored mode.
    LiveMode = LiveBeforeAnimation;
    RefreshDisplay(2);
}

void WindAnimationThread(const std::atomic<bool>& running, int run, double time, RoutingConfig settings,
                         WindParticleArea area)
{
    double first = 0, last = 0;
    // The time does not advance during the animation, so one test before the loop is enough. If it
    // fails, the worker falls through to the end and still posts the finish, which restores
    // LiveMode.
    if (TheWindLibrary.EnsureActiveLoaded() && ActiveWindSteps(first, last) && time < last) {
        // Shared ownership, because a stop can end the worker while a posted frame is still
        // queued; that frame then still has a valid object to write to.
        const auto handOver = std::make_shared<FrameHandOver>();
        while (running) {
            {
                // Held for the step only and released before the wait, since the user-interface
                // thread may need this mutex before it can finish the frame.
                std::lock_guard<std::mutex> lock(WindParticlesMutex);
                StepWindParticles(area, time, settings);
            }
            {
                // Cleared before posting; otherwise the flag left by the previous frame would end
                // the wait at once.
                std::lock_guard<std::mutex> lock(handOver->mutex);
                handOver->done = false;
            }
            ui::PostToUi([handOver] {
                PartialRenderRequested = true;
                RedrawMainWindow();
                PartialRenderRequested = false;
                GribEntry entry;
                const bool valid = ActiveWindEntry(entry);
                // Taken only after the redraw, so the worker can keep looking at its stop flag
                // while the frame is drawn.
                std::lock_guard<std::mutex> lock(handOver->mutex);
                if (valid)
                    handOver->area = VisibleWindArea(entry, MainViewport);
                handOver->areaValid = valid;
                handOver->done = true;
                handOver->drawn.notify_one();
            });
            // The stop never waits for a frame: the flag is looked at while waiting.
            std::unique_lock<std::mutex> lock(handOver->mutex);
            // StopWindAnimation joins on the same thread that has to run the posted frame, so
            // waiting for the frame alone would lock both up. The 5 ms limit lets a stop be seen
            // without a notification.
            while (!handOver->done && running)
                handOver->drawn.wait_for(lock, std::chrono::milliseconds(5));
            // After a stop or without an active entry the last known area is kept.
            if (handOver->done && handOver->areaValid)
                area = handOver->area;
        }
    }
    // Stopped by the user-interface thread, which then restores the state
    // itself; otherwise the run ended by itself.
    if (running)
        ui::PostToUi([run] { FinishWindAnimation(run); });
}

} // namespace

WindParticleArea VisibleWindArea(const GribEntry& entry, const Viewport& view)
{
    // The grid's north-west and south-east corners, clamped to the client.
    const double width = view.WidthDips(), height = view.HeightDips();
    // A grid from 170 to -170 becomes 170 to 190, so its east side stays right of its west side.
    double lon1 = entry.Lon_1, lon2 = entry.Lon_2;
    if (lon2 < lon1)
        lon2 += 360.0;  // across the 180th meridian
    // With a view from 175 to 200, a grid from -170 to -150 moves to 190 to 210 and so falls
    // inside it.
    if (view.East > 180.0f && lon2 < view.West) {
        lon1 += 360.0;  // the view runs past 180: the grid's east side
        lon2 += 360.0;
    }
    double x1 = lon1 * view.Zoom + view.TransX, x2 = lon2 * view.Zoom + view.TransX;
    // The larger latitude is taken as north, so the order in which the file gives its two
    // latitudes does not matter.
    double y1 = view.LatToY(std::max(entry.Lat_1, entry.Lat_2)), y2 = view.LatToY(std::min(entry.Lat_1, entry.Lat_2));
    // A grid wholly outside the window shrinks to zero width or height here.
    x1 = std::clamp(x1, 0.0, width);
    x2 = std::clamp(x2, 0.0, width);
    y1 = std::clamp(y1, 0.0, height);
    y2 = std::clamp(y2, 0.0, height);
    WindParticleArea area;
    area.x1 = float(x1);
    area.y1 = float(y1);
    area.x2 = float(x2);
    area.y2 = float(y2);
    LonLat a, b;
    // The degrees are computed back from the clamped corners, so they bound the visible part and
    // not the whole grid.
    view.ScreenToLonLat(x1, y1, a);
    view.ScreenToLonLat(x2, y2, b);
    area.lonA = a.lon;
    area.latA = a.lat;
    area.lonB = b.lon;
    area.latB = b.lat;
    // From 170 to -170 the difference is -340, which becomes a span of 20.
    area.span = double(area.lonB) - area.lonA;
    if (area.lonB < area.lonA)
        area.span += 360.0;
    return area;
}

int WindParticleCountFor(const WindParticleArea& area)
{
    // An area of 800 by 600 gives 2400 particles; one of 100 by 100 would give 50 and is raised to
    // 100.
    const int n = int((area.x2 - area.x1) * 0.005 * (area.y2 - area.y1));
    return std::clamp(n, 100, 3000);
}

bool InitWindParticles()
{
    GribEntry entry;
    if (!ActiveWindEntry(entry))
        return false;
    const WindParticleArea area = VisibleWindArea(entry, MainViewport);
    {
        // The block ends before the layers change, so the mutex is not held during the refresh.
        std::lock_guard<std::mutex> lock(WindParticlesMutex);
        WindParticles.clear();
        std::srand(unsigned(std::time(nullptr)));
        WindParticleCount = WindParticleCountFor(area);
        WindParticles.resize(std::size_t(WindParticleCount));
        for (WindParticle& p : WindParticles) {
            Place(p, area, 99.99);
            // First ages run from 10 to about 60 steps, so the particles do not all expire in the
            // same step. A draw of 16384 gives 35.
            p.age = int(Draw() / 655.34 + 10);
        }
    }
    Viewport& v = MainViewport;
    SetLayerShown(v.Winds.ShowArrows, MainBtnWindArrows, true);
    SetLayerShown(v.Winds.ShowGradient, MainBtnWindGradient, true);
    SetLayerShown(v.ShowClouds, MainBtnClouds, false);
    SetLayerShown(v.ShowCape, MainBtnCape, false);
    SetLayerShown(v.ShowPrecipitation, MainBtnPrecipitation, false);
    SetLayerShown(v.ShowHumidity, MainBtnHumidity, false);
    SetLayerShown(v.ShowTemperature, MainBtnTemperature, false);
    SetLayerShown(ShowWavesLayer, MainBtnWaves, false);
    SetLayerShown(v.Currents.ShowArrows, MainBtnCurrents, false);
    SetLayerShown(v.Currents.ShowTides, MainBtnTides, false);
    // Saved before it is cleared; FinishWindAnimation puts this value back.
    LiveBeforeAnimation = LiveMode;
    LiveMode = false;
    RefreshDisplay(2);
    return true;
}

void StepWindParticles(const WindParticleArea& area, double time, RoutingConfig& settings)
{
    // Held for the whole step, so that the grid pointer stays valid and all particles see the same
    // file. The caller already holds WindParticlesMutex, so code needing both must take them in
    // that order.
    std::lock_guard<LibraryMutex> lock(TheWindLibrary.Mutex());
    const WindGrib* grid = TheWindLibrary.ActiveData();
    const int count = std::min(WindParticleCount, int(WindParticles.size()));
    for (int i = 0; i < count; ++i) {
        WindParticle& p = WindParticles[std::size_t(i)];
        double direction = 0, speed = 0;
        // On -2 the particle keeps its last direction and speed and drifts on.
        if (TheWindLibrary.WindAt(p.lon, p.lat, time, settings, direction, speed, false) != -2) {
            p.windDirection = direction;
            p.windSpeed = speed;
        }
        // The wind direction says where the wind comes from; adding 180 turns it downwind, and 450
        // minus that gives the angle counted from east. For 270 the angle is 0, so the particle
        // moves east, at speed 20 by 0.02 degrees a step.
        const double a = (450.0 - (p.windDirection + 180.0)) * nav::DegToRad;
        p.lon = float(p.lon + std::cos(a) * p.windSpeed * 0.001);
        p.lat = float(p.lat + std::sin(a) * p.windSpeed * 0.001);
        if (grid && grid->ContainsLonLat(p.lon, p.lat)) {
            --p.age;
            p.trail.push_back({p.lon, p.lat});
        } else {
            p.age = 0;
        }
        // Reached by old age or by leaving the grid. Place empties the trail, so no line joins the
        // old place to the new one. The new age is 30 to about 50 steps.
        if (p.age <= 0) {
            Place(p, area, 99.9);
            p.age = int(Draw() / 1638.35 + 30);
        }
    }
}

void StartWindAnimation()
{
    // A second call while the worker runs ends the animation, so the same hook serves as a switch.
    if (AnimationWorker.Running()) {
        StopWindAnimation();
        return;
    }
    // Without an active entry there is no area to fill.
    if (!InitWindParticles())
        return;
    GribEntry entry;
    ActiveWindEntry(entry);
    const WindParticleArea area = VisibleWindArea(entry, MainViewport);
    const int run = ++AnimationRun;
    AnimationStarted = true;
    // Time and settings are copied for the worker, so changes made while it runs do not reach it,
    // and it can pass its own settings to StepWindParticles, which takes them by non-const
    // reference.
    const double time = CurrentTime.dayCount;
    const RoutingConfig settings = CurrentRoutingConfig;
    AnimationWorker.Start([run, time, settings, area](const std::atomic<bool>& running) {
        WindAnimationThread(running, run, time, settings, area);
    });
}

void StopWindAnimation()
{
    if (!AnimationStarted) {
        AnimationWorker.Join();
        return;
    }
    // The worker is joined before anything is restored, so no step runs during the clean-up. If it
    // had just ended by itself, its posted finish arrives later and finds AnimationStarted false.
    AnimationWorker.Join();
    FinishWindAnimation(AnimationRun);
}

void InstallWindAnimationHooks()
{
    Hooks.StartWindAnimation = StartWindAnimation;
    MapSources.animationRunning = [] { return AnimationWorker.Running(); };
}
