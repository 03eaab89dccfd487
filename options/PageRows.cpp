/*
 * Turns page rows into values, texts and effects, without touching a control. A row finds its
 * setting by key, the spin and slider functions work out a new number, and ApplySettingChange
 * stores it and runs the effects. The notice at the end reaches the registered listeners, which
 * share one map for the whole program. Values are read through the setting's pointer at each call,
 * so nothing here can hold a stale copy.
 */
#include "options/PageRows.h"

#include "core/LanguageTable.h"
#include "core/NumberText.h"
#include "core/SettingsFile.h"
#include "core/TextConversions.h"
#include "core/Viewport.h"
#include "mapview/ColourSettings.h"
#include "options/OptionsShell.h"
#include "render/RenderContext.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <type_traits>
#include <variant>

namespace {

bool SameValue(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(a)); }

// Keys ascend with registration, so listeners are told in the order they were added.
std::map<int, SettingChangeListener>& Listeners()
{
    static std::map<int, SettingChangeListener> listeners;
    return listeners;
}

void RebuildHullShapes()
{
    // The two builders take no hull argument, so the new hull has to be in the context before they
    // run.
    MainRenderContext.Hull = HullOfBoat(MainViewport);
    MainRenderContext.BuildScaledHullGeometry();
    MainRenderContext.BuildScaledHullOutline();
}

} // namespace

const Setting* RowSetting(const PageRow& row)
{
    if (!row.setting.section || !row.setting.key)
        return nullptr;
    return FindSetting(row.setting.section, row.setting.key, row.setting.group);
}

double SettingNumber(const Setting& setting)
{
    return std::visit(
        [](auto* p) -> double {
            using T = std::remove_pointer_t<decltype(p)>;
            if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::wstring>)
                return 0.0;
            else
                return p ? static_cast<double>(*p) : 0.0;
        },
        setting.target);
}

std::wstring SettingText(const Setting& setting)
{
    return std::visit(
        [](auto* p) -> std::wstring {
            using T = std::remove_pointer_t<decltype(p)>;
            if constexpr (std::is_same_v<T, std::string>)
                return p ? Utf8ToWide(*p) : std::wstring();
            else if constexpr (std::is_same_v<T, std::wstring>)
                return p ? *p : std::wstring();
            else
                return {};
        },
        setting.target);
}

double StepValue(const StepRule& rule, double value, int delta, std::size_t spin)
{
    double step = 1.0;
    // A spin past the list uses the last step: with steps {1, 10}, spins 1 and 5 both step by 10.
    if (!rule.steps.empty())
        step = rule.steps[std::min(spin, rule.steps.size() - 1)];
    // A custom rule's result is returned as it is; neither the ladder nor the bounds apply to it.
    if (rule.custom)
        return rule.custom(value, delta, step);
    if (rule.kind == StepKind::Ladder) {
        const auto& ladder = rule.ladder;
        for (std::size_t i = 0; i < ladder.size(); ++i) {
            if (!SameValue(ladder[i], value))
                continue;
            // On {1, 2, 5, 10} a value of 5 with delta -1 goes from index 2 to 3 and gives 10;
            // another up stays at 10. The signed type lets a step below index 0 go negative and be
            // clamped.
            const long long to = std::clamp(static_cast<long long>(i) - delta, 0LL,
                                            static_cast<long long>(ladder.size()) - 1);
            return ladder[static_cast<std::size_t>(to)];
        }
        return value;
    }
    // Value 10, step 5 and delta -1 give 15, which a maximum of 12 cuts to 12.
    double v = value - delta * step;
    if (!std::isfinite(v))
        v = rule.min ? *rule.min : rule.max ? *rule.max : 0.0;
    if (rule.min && v < *rule.min)
        v = *rule.min;
    if (rule.max && v > *rule.max)
        v = *rule.max;
    return v;
}

std::wstring FormatValue(const DisplayForm& form, double value)
{
    if (form.custom)
        return form.custom(value);
    if (!form.entries.empty()) {
        // Written as a negated range test so that NaN, which fails both comparisons, also gives an
        // empty text.
        if (!(value >= 0.0 && value < double(form.entries.size())))
            return {};
        return LanguageTable.Wide(form.entries[static_cast<std::size_t>(value)]);
    }
    const double shown = value * form.scale + 0.0;  // no "-0"
    std::wstring text = DoubleToWText(shown, form.decimals);
    // A unit word replaces the form's suffix; the two are not combined.
    switch (form.unit) {
    case UnitText::Seconds:
        return text + UnitSuffix1;
    case UnitText::Minutes:
        return text + UnitSuffix2;
    case UnitText::Hours:
        return text + UnitSuffix3;
    case UnitText::None:
        break;
    }
    return text + form.suffix;
}

std::wstring RowCaption(int entry, const std::wstring& caption)
{
    return entry >= 0 ? LanguageTable.Wide(entry) : caption;
}

std::wstring RowCaption(const PageRow& row) { return RowCaption(row.entry, row.caption); }

std::vector<std::wstring> RowItems(const PageRow& row)
{
    std::vector<std::wstring> items;
    // Language entries come before literal texts, so after two entries the first literal is item
    // 2.
    for (int entry : row.itemEntries)
        items.push_back(LanguageTable.Wide(entry));
    items.insert(items.end(), row.items.begin(), row.items.end());
    return items;
}

int SliderPosition(double value)
{
    // Truncated, past the float's own error: a stored 0.59f is 58.99999...
    // and still gives 59, while 0.599 gives 59.
    const double position = value * 100.0 + 1e-4;
    // Clamped before the conversion, since casting a double outside int's range is undefined; NaN
    // and infinity give 0.
    return std::isfinite(position) ? int(std::clamp(position, 0.0, 100.0)) : 0;
}

double SliderValue(int position) { return std::clamp(position, 0, 100) * 0.01; }

void ApplySettingChange(const Setting& setting, double number, const std::wstring& text, unsigned effects,
                        const std::function<void()>& pageWork)
{
    // Stored first, because WriteSetting is given just the key and no value. The page's work
    // precedes the notice, so if it adjusts this setting again the controls show the final value,
    // and the redraw comes after both.
    StoreSettingValue(setting, number, text);
    if (effects & WriteKey)
        WriteSetting(setting.section, setting.key);
    if (effects & MarkChartsChanged)
        MainViewport.ViewChanged = true;
    if (effects & RebuildHull)
        RebuildHullShapes();
    if (effects & SaveColours)
        SaveColorSettings(MainRenderContext);
    if (pageWork)
        pageWork();
    NotifySettingChanged(setting);
    if ((effects & RedrawMap) && OptionsShell.redrawMainWindow)
        OptionsShell.redrawMainWindow();
}

int AddSettingChangeListener(SettingChangeListener listener)
{
    // The first id is 1, so 0 can mean "not registered", and a removed id is not handed out again.
    static int next = 0;
    Listeners().emplace(++next, std::move(listener));
    return next;
}

void RemoveSettingChangeListener(int id) { Listeners().erase(id); }

void NotifySettingChanged(const Setting& setting)
{
    // A listener may go (its page closed) while the notice runs.
    std::vector<int> ids;
    // With ids 1, 2 and 3, if listener 1 removes 2, the lookup skips 2 and still reaches 3. A
    // listener added during the notice waits for the next one.
    for (const auto& [id, listener] : Listeners())
        ids.push_back(id);
    for (int id : ids) {
        const auto it = Listeners().find(id);
        if (it == Listeners().end() || !it->second)
            continue;
        const SettingChangeListener listener = it->second;  // it may remove itself
        listener(setting);
    }
}
