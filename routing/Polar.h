#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

class RenderContext;

// Why a .pol file gives no polar: the first fault met reading it, in file
// order, with the line (1-based, 0 when the fault is not one line's).
struct PolarProblem {
    enum Kind {
        None,
        CannotRead,        // the file cannot be opened
        NoTable,           // no line of cells
        NoWindSpeed,       // the first line names no wind speed
        TooManyWindSpeeds, // more than the spline grid holds
        NoSpeedRow,        // the first line alone
        TooManyAngles,
        NotANumber,        // cell: the text of the cell
        ShortRow,          // cells: the speeds of the row, expected: the wind speeds
        WindSpeedsNotAscending,
        AnglesNotAscending,
        WindSpeedOutOfRange, // cell: the wind speed
        AngleOutOfRange,     // cell: the angle
    };
    Kind kind = None;
    int line = 0;
    std::string cell;
    int cells = 0, expected = 0;
};

// The boat's polar: speed through the water (knots) for a true wind angle
// (degrees off the bow, 0-180) and a true wind speed (knots), read from a
// .pol text file. Queries go through a working copy of the table that the
// edits change; the table as loaded is kept for the resets. Cells are
// single-precision, every computation is double.
//
// Interpolation is bilinear, or a bicubic spline with zero end slopes over
// a grid that adds a row of zero speeds at angle 0 and a column of zero
// speeds at 0 kt. Best-VMG angles are kept per 0.01 kt, so the routing
// reads them with one array access; each entry is worked out the first
// time it is read (from any thread), so reading a file builds none.
class Polar {
public:
    static constexpr int VmgTableSize = 6000;   // entry k is k x 0.01 kt
    static constexpr int MaxWindColumns = 58;   // what the spline grid holds
    static constexpr int MaxAngleRows = 181;
    static constexpr float MaxPolarWindSpeed = 200.0f; // knots; beyond any real polar
    static constexpr double WindSpeedCut = 60.0; // columns from here on are dropped

    // Reads the file (a missing or unreadable file gives an unusable polar,
    // see Usable) and computes everything derived from it.
    Polar(const std::filesystem::path& path, bool spline);

    // False when the file gave no full, ascending table of numbers that
    // fits the spline grid (Problem says why); every speed query then
    // answers 0.
    bool Usable() const { return usable_; }
    const PolarProblem& Problem() const { return problem_; }
    // The problem for a message box, in the interface language: the file,
    // then the line and what is wrong with it, then the polar the boat
    // keeps when one is named.
    static std::wstring ProblemText(const std::filesystem::path& path, const PolarProblem& problem,
                                    const std::string& kept = {});

    double GetSpeed(double twa, double tws) const;
    // Working cell; row 0 and column 0 are the axes.
    double GetCell(int column, int row) const;
    double GetMinWindSpeed() const { return minWindSpeed_; }
    double GetMaxWindSpeed() const { return maxWindSpeed_; }
    double FirstAngle() const { return firstAngle_; }
    double LastAngle() const { return lastAngle_; }
    int AngleRowCount() const { return angleRows_; }   // M
    int WindColumnCount() const { return windColumns_; } // N

    // The text after the last slash or backslash, cut before its last full stop.
    static std::string NameFromPath(const std::string& path);
    void SetNameFromPath(const std::string& path) { name = NameFromPath(path); }

    // Best VMG. BuildVmgTables works out every entry now.
    void BuildVmgTables();
    double GetUpwindVmgSpeed(double tws) const;
    double GetUpwindVmgAngle(double tws) const;
    double GetDownwindVmgSpeed(double tws) const;
    double GetDownwindVmgAngle(double tws) const;
    // The speed at twa, or at the best-VMG angle (written into twa, clamped
    // set) when twa is higher than the best upwind or deeper than the best
    // downwind angle. 0 (arguments untouched) below the minimum wind speed.
    double GetSpeedClampedToVmg(double& twa, double tws, bool& clamped) const;
    // Direct searches; speed is written only when a positive VMG is found.
    double FindUpwindVmg(double tws, double& speed) const;
    double FindDownwindVmg(double tws, double& speed) const;
    void ComputeWeightedSpeed();

    // Edits of the working table, each followed by Recompute. Factors apply
    // to the table as loaded, so they do not compound.
    void ScaleAll(double factor);
    void ScaleColumn(int column, double factor);
    void SetCell(int column, int row, double value);
    void ResetToLoaded();
    // The working table whole, for an editor's Cancel; a table of another
    // shape is ignored. Followed by Recompute.
    const std::vector<float>& WorkingCells() const { return working_; }
    void RestoreWorkingCells(const std::vector<float>& cells);
    // Spline grid and coefficients, the spline test, VMG tables, weighted
    // speed. The spline is switched off when it gives no number at 90
    // degrees (coinciding knots); SplineRefused then tells the caller to
    // show SplineRefusedText.
    void Recompute();
    bool SplineRefused() const { return splineRefused_; }
    static std::string SplineRefusedText(const std::string& languageName);
    void CopyToSplineGrid();
    void ComputeSplineCoefficients();
    double SplineSpeed(double twa, double tws) const;
    // The setting takes the polar's spline flag when they differ.
    void SyncSplineSetting(bool& setting) const;
    // Writes the working table, through a temporary file and a rename, and
    // names the polar after the path. False (the name kept) when it cannot
    // be written.
    bool SaveToFile(const std::filesystem::path& path);

    // The diagram's extents from the table as loaded (knots): largest
    // speed x sin angle, smallest and largest -speed x cos angle, largest
    // speed. Later edits leave them, so the scale stays that of the file.
    void ComputeExtents();
    // The starboard half of the polar plot over the whole window (DIPs),
    // between the frame's BeginDraw and EndDraw: speed rings, angle rays,
    // one curve per flagged wind column and its best-VMG marks. Nothing
    // for an unusable polar or empty extents.
    void Draw(RenderContext& rc, int width, int height) const;
    double extentMaxX = 0.0, extentMinY = 1000.0, extentMaxY = -100.0, extentMaxSpeed = 0.0;

    std::string name;
    bool spline = true;
    double weightedSpeed = 0.0;      // knots
    std::vector<int> windAxis;       // truncated wind speeds of columns 1..N
    std::vector<int> angleAxis;      // truncated angles of rows 1..M
    std::vector<bool> curveFlags;    // N + 2: "None", one per column, "All"

private:
    using Table = std::vector<std::vector<float>>;
    static Table ReadTable(const std::filesystem::path& path, PolarProblem& problem);
    float Cell(int row, int column) const { return working_[size_t(row) * size_t(columns_) + size_t(column)]; }
    double BilinearSpeed(double twa, double tws) const;
    void FillSplineRows(double tws, double* rowValues, double* angleSecond) const;
    static int VmgIndex(double tws, double maxWindSpeed);
    struct VmgEntry {
        double upwindSpeed = 0.0, upwindAngle = 0.0, downwindSpeed = 0.0, downwindAngle = 180.0;
    };
    // Entry k, worked out the first time it is read.
    const VmgEntry& Vmg(int k) const
    {
        if (vmgReady_[size_t(k)].load(std::memory_order_acquire)) return vmg_[size_t(k)];
        return FirstVmg(k);
    }
    const VmgEntry& FirstVmg(int k) const;
    VmgEntry ScanVmg(int k) const;
    void ForgetVmgTables();

    bool usable_ = false;
    PolarProblem problem_;
    bool splineRefused_ = false;
    std::uint64_t generation_ = 0;   // changes with every Recompute (spline cache key)
    int rows_ = 0, columns_ = 0;     // M + 1, N + 1
    int angleRows_ = 0, windColumns_ = 0;
    double firstAngle_ = 0, lastAngle_ = 0, minWindSpeed_ = 0, maxWindSpeed_ = 0;
    std::vector<float> loaded_, working_; // rows x columns, row-major
    std::vector<float> angles_;           // rows 1..M of column 0, for the bilinear row search

    // Spline grid: (M + 2) x (N + 2) doubles, row 0 and column 0 the knots.
    int gridRows_ = 0, gridColumns_ = 0; // m = M + 1 and n = N + 1 (knots 1..m, 1..n)
    std::vector<double> grid_, rowSecond_, angleKnots_, windKnots_;

    mutable std::array<VmgEntry, VmgTableSize> vmg_{};
    mutable std::array<std::atomic<bool>, VmgTableSize> vmgReady_{};
    mutable std::mutex vmgMutex_;
};
