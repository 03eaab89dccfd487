#include "routing/RoutingVariants.h"

#include "core/FileNames.h"
#include "core/RoutingConfig.h"
#include "routing/RoutingDriver.h"
#include "routing/RoutingState.h"
#include "routing/StoredRoutings.h"
#include "shellstate/ShellState.h"

#include <system_error>

namespace {

bool Stopped() { return RoutingFlags.status.load() == RoutingRunFlags::Stopped; }

// The sweep title follows the values of the run in progress.
void ShowSweepValues(const RoutingConfig& c)
{
    SweepTitle.runCounter = SweepRunIndex;
    SweepTitle.power = c.PowerInEffect;
    SweepTitle.windIntensity = c.WindFactorInEffect;
    SweepTitle.windLag = c.WindLagInEffect;
    SweepTitle.currentIntensity = c.CurrentFactorInEffect;
    SweepTitle.currentLag = c.CurrentLagInEffect;
    SweepTitle.startShift = c.StartShiftInEffect;
}

// One sensitivity run, its track kept as variant k of the last stored
// routing. A run that makes no track stores none (not the one before it).
void RunVariant(int k)
{
    ResetRoutingStatistics();
    CurrentRoutingResults.isochroneEdges.clear();
    CurrentRoutingResults.track.clear();
    CurrentRoutingResults.Changed();
    ShowSweepValues(CurrentRoutingConfig);
    RunComputation();
    StoreSensitivityTrack(k);
}

}  // namespace

std::filesystem::path ComparisonPolarFile(const std::filesystem::path& polarsFolder, const std::string& name)
{
    if (!IsBareFileName(name)) return {};
    std::filesystem::path path = polarsFolder / (name + ".pol");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return {};
    return path;
}

void RunRoutingSweeps()
{
    RoutingShell* shell = TheRoutingShell;
    RoutingConfig& c = CurrentRoutingConfig;
    if (!shell || !(c.TestSensitivityPolar || c.TestSensitivityWindIntensity || c.TestSensitivityWindLag)) return;
    SweepRunIndex = -1;

    if (c.TestSensitivityPolar) {
        const int d = c.TestSensitivityPolarDelta;
        c.PowerInEffect = int((100 - d) * c.Power * 0.01);
        RunVariant(0);
        // The power comes back before any return, Escape or not.
        const bool stopped = Stopped();
        if (!stopped) {
            c.PowerInEffect = int((100 + d) * c.Power * 0.01);
            RunVariant(1);
        }
        c.PowerInEffect = c.Power;
        if (stopped || Stopped()) return;
    }

    if (c.TestSensitivityWindIntensity) {
        const int d = c.TestSensitivityWindIntensityDelta;
        for (int k : {2, 3}) {
            const int percent = k == 2 ? 100 - d : 100 + d;
            shell->SetSecondWindFactor(percent * 0.01);
            c.WindFactorInEffect = percent;
            RunVariant(k);
            shell->SetSecondWindFactor(1.0);
            c.WindFactorInEffect = 100;
            if (Stopped()) return;
        }
    }

    if (c.TestSensitivityWindLag) {
        const int d = c.TestSensitivityWindLagDelta;
        const bool manual = c.UniqueWind;  // the manual wind has no time steps to shift
        for (int k : {4, 5}) {
            const int shift = k == 4 ? -d : d;
            c.WindLagInEffect = shift;
            if (!manual) shell->SetWindTimeShift(shift);
            RunVariant(k);
            if (!manual) shell->RestoreWindTimeShift();
            if (Stopped()) return;
        }
    }
}

void RunPolarComparison()
{
    RoutingShell* shell = TheRoutingShell;
    if (!shell) return;
    RoutingConfig& c = CurrentRoutingConfig;
    SweepRunIndex = -1;
    NeutralValuesInEffect(c);
    const bool on[] = {c.Polar0, c.Polar1, c.Polar2, c.Polar3};
    const std::string names[] = {c.PolarName0, c.PolarName1, c.PolarName2, c.PolarName3};
    const double ratings[] = {c.IRC0, c.IRC1, c.IRC2, c.IRC3};
    for (int i = 0; i < 4; ++i) {
        if (!on[i] || !shell->LoadComparisonPolar(names[i])) continue;
        SweepTitle.polarName = names[i];
        ResetRoutingStatistics();
        CurrentRoutingResults.isochroneEdges.clear();
        CurrentRoutingResults.track.clear();
        CurrentRoutingResults.Changed();
        ++RoutingRunCounter;
        RoutingRunNumber = RoutingRunCounter;
        ShowSweepValues(c);
        RunComputation();
        AddStoredRouting(MakeRoutingRunInfo(c.PowerInEffect, shell->CurrentPolar(), c.WindFactorInEffect,
                                            c.WindLagInEffect, c.CurrentFactorInEffect, c.CurrentLagInEffect,
                                            c.StartShiftInEffect, ratings[i]),
                         true);
        // Escape leaves the compared polar current.
        if (Stopped()) return;
    }
    shell->LoadDefaultPolar();
}
