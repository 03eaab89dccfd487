/*
 * Fills the AIS target window and the AIS list from the live NMEA state and connects both to the
 * shell. SelectedAisMmsi ties them together: a choice in the list sets it, and each refresh looks
 * the target up by it. The list is refilled along two paths, the countdown in RefreshAisDialogs
 * and the rate-limited AisListChanged. InstallAisDialogs puts these functions into the shell's
 * hooks and colours the targets, so the settings must be loaded before it runs.
 */
#include "app/AisDialogs.h"

#include "app/DialogHooks.h"
#include "app/NmeaInput.h"
#include "app/Redraw.h"
#include "app/ShellHooks.h"
#include "core/FixedPositionText.h"
#include "core/LanguageTable.h"
#include "core/NavData.h"
#include "core/NavMath.h"
#include "core/Settings.h"
#include "core/SystemUtilities.h"
#include "core/TextConversions.h"
#include "dialogs/AisListDialog.h"
#include "nmea/AisTarget.h"
#include "nmea/NmeaHandler.h"
#include "shellstate/ShellState.h"

#include <wx/timer.h>

#include <chrono>
#include <cmath>
#include <cstdio>

int AisListRefreshCountdown = 0;

namespace {

// The formatted bytes are read back as UTF-8, so the degree sign in the callers' formats must be
// compiled as UTF-8. Output beyond 127 bytes is cut by snprintf.
template <class... A>
std::wstring Printf(const char* format, A... values)
{
    char text[128];
    std::snprintf(text, sizeof text, format, values...);
    return Utf8ToWide(text);
}

std::wstring Wide(const std::string& utf8) { return Utf8ToWide(utf8); }

wxWindow* Owner()
{
    // MainWindow is null again after AppShutdown. Otherwise the mouse is released first, so that
    // the map does not hold on to input meant for the window about to open.
    if (!MainWindow)
        return nullptr;
    MainWindow->ReleaseMouse();
    return MainWindow->Owner();
}

void CopyListTargets() { CopyAisListTargets(MainNmeaLive()); }

// The open list follows the live targets at most every AisListRefillMs: a
// busy feed changes them with every block, and 3,000 rows take their time.
// A change that comes sooner waits for the timer, so the last state shows.
constexpr int AisListRefillMs = 333;

// Declared ahead because the timer calls it and it stops the timer.
void RefillListNow();

class ListRefillTimer : public wxTimer {
public:
    void Notify() override { RefillListNow(); }
};
ListRefillTimer& RefillTimer()
{
    static ListRefillTimer* timer = new ListRefillTimer;  // lives as long as the toolkit
    return *timer;
}
// Set by RefillListNow alone; the countdown refill in RefreshAisDialogs does not move it.
std::chrono::steady_clock::time_point LastListRefill;

void RefillListNow()
{
    // Done before the window test, so a timer that fires after the list was closed ends here
    // without touching it.
    RefillTimer().Stop();
    LastListRefill = std::chrono::steady_clock::now();
    if (!AisListWindow)
        return;
    // The list reads aisListTargets through the pointer given in OpenListWindow, so the copy must
    // be renewed before the rows and the title's count.
    CopyListTargets();
    RefillAisListDialog();
    SetAisListTitle(int(MainNmeaLive().aisListTargets.size()));
}

void AisListChanged()
{
    // A change that arrives while the timer runs can be dropped: the pending refill copies the
    // targets as they are then.
    if (!AisListWindow || RefillTimer().IsRunning())
        return;
    const auto since = std::chrono::steady_clock::now() - LastListRefill;
    const int waited = int(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
    // With 400 ms gone the refill is immediate; with 100 ms gone the timer is set for the
    // remaining 233 ms.
    if (waited >= AisListRefillMs)
        RefillListNow();
    else
        RefillTimer().StartOnce(AisListRefillMs - waited);
}

void OpenTargetWindow()
{
    OpenAisTargetDialog(Owner(), [] {
        SelectedAisMmsi = 0;  // a click on the target opens it again
        RedrawMainWindow();
    });
    // Fills the new window at once instead of at the next refresh, provided AisShown is on.
    RefreshAisDialogs();
}

void OpenListWindow()
{
    CopyListTargets();
    AisListSource source;
    // A pointer, not a copy: the vector must outlive the list window, and later copies into it
    // reach the rows on the next refill.
    source.targets = &MainNmeaLive().aisListTargets;
    source.selectedMmsi = [] { return SelectedAisMmsi; };
    source.select = [](std::uint32_t mmsi) {
        // Set before the two calls, since the refresh looks the target up by this number.
        SelectedAisMmsi = mmsi;
        RefreshAisDialogs();
        RedrawMainWindow();
    };
    OpenAisListDialog(Owner(), std::move(source));
}

} // namespace

std::wstring AisCpaText(const AisTarget& t)
{
    if (!t.cpaValid)
        return {};
    const double tcpa = t.TCPA, cpa = t.CPA;
    // TCPA is in minutes. The test is written as a negated "inside the limits", so a NaN in either
    // value also ends here.
    if (!(tcpa > 0.0 && tcpa < 120.0 && cpa < 10.0))
        return L"Away";
    // A TCPA of 12.5 gives 12 min 30 sec and 0.25 gives 15 sec. 5.01 leaves 0 whole seconds and
    // shows only "5 min"; 0.01 leaves both at zero and reaches the last return.
    const int m = int(tcpa);
    const int s = int((tcpa - m) * 60.0);
    if (m != 0 && s != 0)
        return Printf("%.1f NM in %d min %d sec", cpa, m, s);
    if (m != 0)
        return Printf("%.1f NM in %d min", cpa, m);
    if (s != 0)
        return Printf("%.1f NM in %d sec", cpa, s);
    return L"Collision";
}

// Texts start empty and are stored by control id, so a value that is not available simply leaves
// its field blank.
AisTargetTexts MakeAisTargetTexts(const AisTarget& target, const NavData& own, double now,
                                  const LanguageStrings& language)
{
    AisTargetTexts texts;
    auto set = [&texts](int id, std::wstring text) { texts[std::size_t(AisTargetControlIndex(id))] = std::move(text); };
    const bool aid = target.fixedStation;
    const std::string name = TrimAisText(target.name);
    if (aid)
        set(3016, target.aidName.empty() ? L"- - -" : Wide(TrimAisText(target.aidName) + target.aidNameExtension));
    else
        set(3016, name.empty() || name == "ZZ" ? L"- - -" : Wide(name));
    set(3004, Wide(TrimAisText(target.callSign)));
    set(3015, Wide(target.mmsiText));
    set(3005, Wide(target.aisClass));
    set(3012, target.imoNumber != 0 ? std::to_wstring(target.imoNumber) : L"");
    set(3010, Wide(target.country));
    set(3024, Wide(aid ? target.aidTypeText : target.shipTypeText));
    set(3021, aid ? L"" : Wide(target.navigationalStatusText));

    // Length, beam and draught are judged separately: 100 + 20, 8 + 10 and 6.5 give "120 m / 18 m
    // / 6.5 m", and an unknown part becomes a dash.
    const int length = target.toBow + target.toStern, beam = target.toPort + target.toStarboard;
    std::wstring size = target.toBow != 0 || target.toStern != 0 ? std::to_wstring(length) + L" m / " : L" - / ";
    size += target.toPort != 0 || target.toStarboard != 0 ? std::to_wstring(beam) + L" m / " : L" - / ";
    size += target.draught != 0.0f ? Printf("%.1f", double(target.draught)) + L" m" : L" - m";
    set(3019, size);

    const bool located = target.hasPosition && AisPositionAvailable(target.latitude, target.longitude);
    if (located) {
        set(3013, Windows1252ToWide(FormatLatDmThousandths(target.latitude)));
        set(3014, Windows1252ToWide(FormatLonDmThousandths(target.longitude)));
    }
    // Whole seconds; a millisecond of slack for the day count's rounding.
    set(3018, std::to_wstring((long long)std::floor((now - target.lastReportTime) * 86400.0 + 1e-3)));
    set(3008, aid ? L"" : Wide(TrimAisText(target.destination)));

    // AIS sends 0 for an unknown ETA field; 4 bits of month allow up to 15.
    const bool eta = target.etaMonth >= 1 && target.etaMonth <= 12 && target.etaDay >= 1 && target.etaDay <= 31 &&
                     target.etaHour >= 0 && target.etaHour <= 23 && target.etaMinute >= 0 && target.etaMinute <= 59;
    if (!aid && eta) {
        // An AIS ETA carries no year, so only these four fields are set.
        DateTime t;
        t.day = target.etaDay;
        t.month = target.etaMonth;
        t.hour = target.etaHour;
        t.minute = target.etaMinute;
        set(3009, Wide(t.FormatLocalized(8, language)));
    }
    // AIS marks an unavailable speed as 102.3 kt, course as 360 and heading as 511; the three
    // tests keep those values out of the window.
    if (!aid && target.speedOverGround < 100.0f)
        set(3020, Printf("%.1f kt", double(target.speedOverGround)));
    if (!aid && target.courseOverGround != 360.0f)
        set(3006, Printf("%.0f \u00b0", double(target.courseOverGround)));
    if (!aid && target.trueHeading != 511)
        set(3011, Printf("%d \u00b0", target.trueHeading));
    if (located && own.positionValid) {
        const LonLat boat = own.BoatPosition;
        // Metres below one nautical mile, miles from there: 1500 gives "1500.0 m", 2778 gives "1.5
        // NM".
        const double d = GreatCircleDistance(boat.lon, boat.lat, target.longitude, target.latitude);
        set(3017, d < 1852.0 ? Printf("%.1f m", d) : Printf("%.1f NM", d / 1852.0));
        set(3003, Printf("%.0f \u00b0", InitialBearing(boat.lon, boat.lat, target.longitude, target.latitude)));
    }
    if (!aid)
        set(3023, Printf("%.0f \u00b0/mn", double(target.rateOfTurn)));
    if (!aid && located) {
        // ComputeCpa stores its result in the target, so it works on a copy and the caller's const
        // target stays as it was.
        AisTarget t = target;
        t.ComputeCpa(own);
        set(3007, AisCpaText(t));
    }
    return texts;
}

void RefreshAisDialogs(const std::map<std::uint32_t, AisTarget>& targets, const NavData& own, double now)
{
    if (!AisShown)
        return;
    if (AisListWindow) {
        // The refilling call leaves 9, the next nine count down to 0, and the one after refills
        // again. The count stands still while the list is closed.
        if (AisListRefreshCountdown == 0) {
            RefillAisListDialog();
            SetAisListTitle(int(MainNmeaLive().aisListTargets.size()));
            AisListRefreshCountdown = 10;
        }
        --AisListRefreshCountdown;
    }
    if (!AisTargetWindow)
        return;
    // A selected target that is no longer in the map blanks the window instead of leaving old
    // values in it.
    const auto it = targets.find(SelectedAisMmsi);
    SetAisTargetTexts(it == targets.end() ? AisTargetTexts{} : MakeAisTargetTexts(it->second, own, now, LanguageTable));
}

void RefreshAisDialogs()
{
    const NmeaLive& live = MainNmeaLive();
    RefreshAisDialogs(live.aisTargets, *live.ownBoat, UtcNowDayCount());
}

void RecolorAisTargets()
{
    const auto& s = Settings.Ais;
    // Taken over before the loop, so that the targets are coloured from the new set.
    AisColours = {s.ColorAisCargo,    s.ColorAisTanker,   s.ColorAisHighSpeed,      s.ColorAisPassenger,
                  s.ColorAisTugs,     s.ColorAisFishing,  s.ColorAisPleasure,       s.ColorAisNavigationAids,
                  s.ColorAisUnspecified};
    for (auto& [mmsi, target] : MainNmeaLive().aisTargets)
        target.GetTypeColor();
}

void InstallAisDialogs()
{
    // Each entry holds how to open the window, how to tell that it is open and how to close it.
    Hooks.Dialogs[601] = {OpenTargetWindow, [] { return AisTargetWindow != nullptr; }, CloseAisTargetDialog};
    Hooks.Dialogs[602] = {OpenListWindow, [] { return AisListWindow != nullptr; }, CloseAisListDialog};
    Hooks.RefreshAisDialogs = [] { RefreshAisDialogs(); };
    // Only the rows are refilled; the targets are not copied again for a mere change of selection.
    Hooks.FollowSelectedAisTarget = [] {
        if (AisListWindow)
            RefillAisListDialog();
    };
    NmeaShellHooks& shell = MainNmeaLive().shell;
    shell.aisListOpen = [] { return AisListWindow != nullptr; };
    shell.aisListChanged = AisListChanged;
    MapSources.aisDetailsVisible = [] { return AisTargetWindow != nullptr; };
    RecolorAisTargets();
}
