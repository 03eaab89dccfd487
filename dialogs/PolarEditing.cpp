/*
 * Turns the polar editor's input into changes of one shared Polar and works out the speed figures
 * shown beside it. An edit checks its input first and returns a message with the polar untouched
 * when it refuses. Otherwise it calls Polar's own operation and then Changed(), so the redraw sees
 * the finished table. Typed numbers go through ParseDecimalText, and an empty string means that
 * the edit was made.
 */
#include "dialogs/PolarEditing.h"

#include "core/FileNames.h"
#include "core/LanguageTable.h"
#include "core/TextConversions.h"
#include "dialogs/DecimalText.h"
#include "routing/Polar.h"

#include <algorithm>
#include <cwctype>

namespace {

// A problem in the interface language; the English text when the language
// has no such line, so that a problem is never taken for success.
std::wstring Said(int entry, const wchar_t* english)
{
    const std::wstring& text = LanguageTable.Wide(entry);
    return text.empty() ? std::wstring(english) : text;
}

} // namespace

PolarSpeedTexts PolarSpeedTextsOf(const Polar& polar, double twa, double tws)
{
    const double bsp = polar.GetSpeed(twa, tws);
    // The search for the best VMG starts dead upwind or dead downwind, and 90 degrees itself
    // counts as upwind. The call moves bestTwa to the angle it clamps to, so bestTwa must be read
    // only after it.
    double bestTwa = twa <= 90.0 ? 0.0 : 180.0;
    bool clamped = false;
    const double bestBsp = polar.GetSpeedClampedToVmg(bestTwa, tws, clamped);
    return MakePolarSpeedTexts(twa, tws, bsp, bestTwa, bestBsp);
}

void PolarEditor::Changed() const
{
    if (s_.changed)
        s_.changed();
}

std::wstring PolarEditor::ScaleAll(double factor)
{
    // Written as a negated range so that a NaN, which fails both comparisons, is refused too.
    if (!(factor >= MinFactor && factor <= MaxFactor))
        return Said(1075, L"The factor must be between 0.8 and 1.2.");
    polar_.ScaleAll(factor);
    Changed();
    return {};
}

std::wstring PolarEditor::ScaleColumn(int column, const std::wstring& factorText)
{
    if (column < 1 || column > polar_.WindColumnCount())
        return Said(1076, L"Choose a wind speed.");
    const std::optional<double> factor = ParseDecimalText(factorText);
    if (!factor || *factor < MinFactor || *factor > MaxFactor)
        return Said(1075, L"The factor must be between 0.8 and 1.2.");
    polar_.ScaleColumn(column, *factor);
    Changed();
    return {};
}

std::wstring PolarEditor::SetCell(int column, int row, const std::wstring& speedText)
{
    if (column < 1 || column > polar_.WindColumnCount() || row < 1 || row > polar_.AngleRowCount())
        return Said(1077, L"Choose a wind speed and an angle.");
    const std::optional<double> speed = ParseDecimalText(speedText);
    if (!speed || *speed < 0.0 || *speed > Polar::MaxPolarWindSpeed)
        return Said(1078, L"The boat speed must be a number of knots from 0 to 200.");
    polar_.SetCell(column, row, *speed);
    Changed();
    return {};
}

void PolarEditor::ResetToLoaded()
{
    polar_.ResetToLoaded();
    Changed();
}

std::wstring PolarEditor::SetSpline(bool on)
{
    // The flag comes before Recompute, which works from it. The setting is synced from the polar
    // only afterwards, and the synced value, not `on`, is what gets written.
    polar_.spline = on;
    polar_.Recompute();
    if (s_.splineSetting) {
        polar_.SyncSplineSetting(*s_.splineSetting);
        if (s_.writeSplineSetting)
            s_.writeSplineSetting(*s_.splineSetting);
    }
    Changed();
    return polar_.SplineRefused() ? Utf8ToWide(Polar::SplineRefusedText(s_.languageName)) : std::wstring{};
}

std::wstring PolarEditor::SaveAs(const std::wstring& typed)
{
    std::wstring name = typed;
    while (!name.empty() && std::iswspace(name.back()))
        name.pop_back();
    while (!name.empty() && std::iswspace(name.front()))
        name.erase(0, 1);
    if (!IsBareFileName(name))
        return Said(1079, L"Type a file name without a folder.");
    // The last four characters are compared in lower case, so "Race.POL" stays as typed while
    // "race" becomes "race.pol".
    std::wstring extension = name.size() >= 4 ? name.substr(name.size() - 4) : L"";
    for (wchar_t& c : extension)
        c = wchar_t(std::towlower(c));
    if (extension != L".pol")
        name += L".pol";
    const std::filesystem::path path = s_.polarsFolder / std::filesystem::path(name);
    if (!polar_.SaveToFile(path))
        return Said(1080, L"The polar file cannot be written:") + L"\n" + path.wstring();
    if (s_.saved)
        s_.saved();
    Changed();
    return {};
}

const std::vector<bool>& PolarEditor::ChooseCurves(const std::vector<bool>& selected)
{
    std::vector<bool>& flags = polar_.curveFlags;
    if (flags.size() < 2 || selected.size() != flags.size())
        return flags;
    const std::size_t all = flags.size() - 1;
    // Item 0 is "None" and the last is "All". "All" counts as clicked only when it differs from
    // its stored flag. With every curve drawn, deselecting one wind speed leaves "All" selected
    // and equal, so the other branch runs, clears that curve and then "All".
    if (selected[0] || selected[all] != flags[all]) {
        const bool on = !selected[0] && selected[all];
        std::fill(flags.begin() + 1, flags.end(), on);
    } else {
        bool every = true;
        for (std::size_t k = 1; k < all; ++k) {
            flags[k] = selected[k];
            every = every && selected[k];
        }
        flags[all] = every;
    }
    // "None" never stays set, so selecting it again is seen as a new click.
    flags[0] = false;
    Changed();
    return flags;
}
