#pragma once
#include "core/PolarSpeedText.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class Polar;

// The five figures of the polar editor for a true wind angle (0-180
// degrees) and speed (0-60 kt): the polar's speed, the VMG, the apparent
// wind, and the best VMG angle on that side (upwind up to 90 degrees, else
// downwind) with the speed there.
PolarSpeedTexts PolarSpeedTextsOf(const Polar& polar, double twa, double tws);

// What the polar editor (619) does to the current polar. Every edit goes
// through Polar's own edit, then `changed` (the view redrawn). The texts
// returned are for a message box; empty when the edit was made.
class PolarEditor {
public:
    static constexpr double MinFactor = 0.8, MaxFactor = 1.2;

    struct Services {
        bool* splineSetting = nullptr;                 // [Boat] SplineInterpolation in memory
        std::function<void(bool)> writeSplineSetting;  // into the current boat file
        std::function<void()> changed;
        std::string languageName;                      // for the refused-spline text
        std::filesystem::path polarsFolder;
        std::function<void()> saved;                   // the polar carries the new file's name
    };

    PolarEditor(Polar& polar, Services services) : polar_(polar), s_(std::move(services)) {}

    // On the table as loaded, so factors never compound.
    std::wstring ScaleAll(double factor);
    std::wstring ScaleColumn(int column, const std::wstring& factorText);
    // Column 1..N, row 1..M; the speed in knots, not negative.
    std::wstring SetCell(int column, int row, const std::wstring& speedText);
    void ResetToLoaded();
    // The spline switched on or off, the setting following the polar's flag;
    // the refused text when the polar cannot take the spline.
    std::wstring SetSpline(bool on);
    // A bare file name of the polars folder (".pol" added when missing).
    // When the file cannot be written the polar keeps its old name.
    std::wstring SaveAs(const std::wstring& name);
    // The curve list: "None", one item per wind speed, "All", shown as the
    // polar's curve flags. `selected` is the list's selection after a
    // click: "None" clears every curve, "All" switched on or off switches
    // every one, a wind speed only its own ("All" then says whether every
    // one is drawn). The answer is the flags, for the list to show.
    const std::vector<bool>& ChooseCurves(const std::vector<bool>& selected);

    Polar& polar() { return polar_; }
    // The polar was replaced outside the editor: the view is redrawn.
    void ChangedPolar() const { Changed(); }

private:
    void Changed() const;
    Polar& polar_;
    Services s_;
};
