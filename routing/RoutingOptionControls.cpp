/*
 * Brings the part of the options page that depends on the computation method in line with a
 * configuration. Tables of dialog ids group the controls that appear and vanish together, and one
 * function walks the groups, deriving each state from the method, the automatic step and the
 * ellipse switch. It reads the configuration and writes only to the page, so it can run again
 * after a change of any of them.
 */
#include "routing/RoutingOptionControls.h"

#include "core/LanguageTable.h"
#include "core/RoutingConfig.h"

#include <initializer_list>

namespace {
constexpr int kMethodGroup = 3139;
constexpr int kIterations[] = {3178, 1743, 2745};
constexpr int kHeadings[] = {3182, 1774, 2751, 3162, 1742, 2744, 3181, 1773, 2750, 3101, 1739, 2743};
constexpr int kEllipse = 1233;
constexpr int kEccentricity[] = {3094, 1737, 2741};
constexpr int kTimestepAuto = 1296;
constexpr int kTimestep[] = {1852, 2806};
constexpr int kQuality[] = {3201, 1795, 2770};
constexpr int kPruningAndDisplay[] = {2507, 2508, 1286, 1289};
constexpr int kSensitivity[] = {3326, 1321, 1322, 1323, 1889, 1890, 1891, 2827, 2828, 2829};

// N is deduced from the table, so a group can grow without a count to keep in step.
template <std::size_t N>
void Show(RoutingPageControls& page, const int (&ids)[N], bool shown)
{
    for (int id : ids) page.Show(id, shown);
}
template <std::size_t N>
void Enable(RoutingPageControls& page, const int (&ids)[N], bool enabled)
{
    for (int id : ids) page.Enable(id, enabled);
}
} // namespace

void ShowRoutingOptionControls(RoutingPageControls& page, const RoutingConfig& config, const LanguageStrings& language)
{
    const int method = config.Method;
    if (method < 0 || method > 2) return;
    const bool routing = method == 2;
    const bool automatic = config.TimestepAuto;
    page.SetCaption(kMethodGroup, language.Wide(routing ? 149 : 148));
    Show(page, kIterations, !routing);
    Show(page, kHeadings, routing && !automatic);
    page.Show(kEllipse, routing);
    Show(page, kEccentricity, routing && config.Ellipse);
    page.Show(kTimestepAuto, routing);
    // The mark is set only under method 2; otherwise the hidden box keeps its last state.
    if (routing) page.SetCheck(kTimestepAuto, automatic);
    // The isochrone routing offers either its own time step or the
    // quality the automatic step is computed from, never both.
    Show(page, kTimestep, !routing || !automatic);
    Enable(page, kTimestep, !routing || !automatic);
    // Method 2 with the automatic step offers 3201, 1795 and 2770 and withdraws 1852 and 2806;
    // method 0 does the reverse.
    Show(page, kQuality, routing && automatic);
    Enable(page, kQuality, routing && automatic);
    Show(page, kPruningAndDisplay, routing);
    Enable(page, kPruningAndDisplay, routing);
    Show(page, kSensitivity, routing);
}
