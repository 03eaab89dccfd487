#pragma once
#include "core/NavData.h"
#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/Window.h"

#include <array>
#include <cstdint>
#include <string>

namespace ini {
class Document;
}

class IniFile;
class RenderContext;
struct Viewport;

// One quantity a repeater cell can show. Kind 1 is one number printed with
// `digits` integer digits (zero-padded from 2) and `decimals`; kind 2 is two
// texts (date and time, a position).
struct RepeaterType {
    int32_t id;
    const wchar_t* caption;  // shown in the cell and stored as its Type
    const wchar_t* unit;
    int32_t kind;
    int32_t digits;
    int32_t decimals;
    int32_t reserved;
    const char* description;  // offered in the repeater dialogs
};

enum RepeaterTypeId : int32_t {
    RepeaterDateTime = 0, RepeaterPosition = 1, RepeaterHDG = 2, RepeaterAWA = 7, RepeaterLogW = 11,
    RepeaterBTW = 12, RepeaterDTW = 13, RepeaterTTG = 14, RepeaterETA = 15, RepeaterWCV = 16,
    RepeatercSWA = 35, RepeaterPitchRoll = 56, RepeaterLogGPS = 58, RepeaterEmpty = 59,
};
constexpr int32_t kRepeaterTypeCount = 60;
extern const std::array<RepeaterType, kRepeaterTypeCount> RepeaterTypes;

// A cell's value colour when its section names none: white, readable on
// the default black background.
constexpr uint32_t kRepeaterValueColour = 0x00FFFFFF;

struct RepeaterCell {
    uint32_t colour = kRepeaterValueColour;  // of the value, 0x00BBGGRR
    int32_t type = RepeaterEmpty;
    int32_t kind = 1;
    std::wstring caption, unit;
    bool valid = false;
    double value = 0.0;            // kind 1
    std::string first, second;     // kind 2, Windows-1252 (the degree sign of positions)
    int32_t digits = 0, decimals = 0;
};

// Captions, units and grid lines: white on a dark background, black on a
// light one.
uint32_t RepeaterInkColour(uint32_t background);
// The value's colour, or the ink when it would hardly show on the
// background (a luminance contrast below 1.5 : 1, black on black).
uint32_t ReadableValueColour(uint32_t colour, uint32_t background);

// The number as a kind-1 cell prints it: "%" ["0" digits] "." decimals "f".
// A result of exactly "000" reads "360", except for the two angles that
// are signed (AWA and cSWA).
std::string FormatRepeaterNumber(int32_t type, int32_t digits, int32_t decimals, double value);

// The grid of instrument read-outs at the right edge of the map window: up
// to 16 rows by 4 columns, configured in Config.ini (section Repeaters and
// one section RepeaterR<row>C<column> per cell), refreshed from the own-boat
// sample at every live tick. Geometry in DIPs.
class RepeaterPanel {
public:
    static constexpr int32_t kMaxColumns = 4;
    static constexpr int32_t kMaxRows = 16;

    void Init(const gfx::Window* window, bool largeCells, const Viewport& view);
    // Counts read from the file are held to 0..4 columns and 0..16 rows.
    void Load(const IniFile& settings);
    // All 64 cell sections, whatever the counts; false when the file could
    // not be written.
    bool Save(const IniFile& settings) const;
    // The same keys into a settings document being written.
    bool SaveInto(ini::Document& file) const;
    bool SaveColumnCount(const IniFile& settings) const;
    bool SaveRowCount(const IniFile& settings) const;
    bool SaveBackgroundColor(const IniFile& settings) const;

    void Layout(const Viewport& view);
    void SetColumnCount(int32_t n, const Viewport& view);  // 0..4, else ignored
    void SetRowCount(int32_t n, const Viewport& view);     // 0..16, else ignored
    void SetLargeCells(bool large, const Viewport& view);
    void SetBackgroundColor(uint32_t colour) { background_ = colour; }

    void SetCell(int32_t row, int32_t column, int32_t type, uint32_t colour);
    void SetCellColor(int32_t row, int32_t column, uint32_t colour);
    // Valid only with the flag and a value that is not NaN.
    void SetCellValue(int32_t row, int32_t column, bool hasValue, double value);

    int32_t GetColumnCount() const { return columns_; }
    int32_t GetRowCount() const { return rows_; }
    uint32_t GetBackgroundColor() const { return background_; }
    uint32_t GetCellColor(int32_t row, int32_t column) const;
    bool IsCellValid(int32_t row, int32_t column) const;
    int32_t GetCellType(int32_t row, int32_t column) const;
    static std::wstring GetTypeCaption(int32_t type);
    static std::wstring GetTypeUnit(int32_t type);
    static int32_t GetTypeDigits(int32_t type);
    static int32_t GetTypeDecimals(int32_t type);
    // The cell itself, or null out of range.
    const RepeaterCell* Cell(int32_t row, int32_t column) const;

    // What a cell shows as its value: the number of a kind-1 cell, the two
    // texts of a kind-2 cell joined by a line end; empty when invalid.
    std::wstring CellValueText(int32_t row, int32_t column) const;

    bool CellAtPoint(int32_t x, int32_t y, int32_t& row, int32_t& column) const;
    bool GetRowOrigin(int32_t row, int32_t& left, int32_t& top) const;

    void Draw(RenderContext& rc) const;
    // From the sample, with the displayed time `now` (UTC plus the time-zone
    // offset, a day count) and the position text format (0 degrees and
    // thousandths of minutes, 1 degrees minutes seconds, 2 decimal degrees).
    void UpdateValues(const NavData& sample, double now, int latLonFormat);
    // The clock and the view's format.
    void UpdateValues(const NavData& sample);

    bool shown = false;
    bool shownBeforeHiding = false;  // kept by the shell

    int32_t GridLeft() const { return gridLeft_; }
    int32_t GridTop() const { return gridTop_; }
    int32_t GridWidth() const { return gridWidth_; }
    int32_t GridHeight() const { return gridHeight_; }
    int32_t CellWidth() const { return cellWidth_; }
    int32_t CellHeight() const { return cellHeight_; }
    bool LargeCells() const { return largeCells_; }
    gfx::RectF GridRect() const { return gridRectF_; }

private:
    static bool InRange(int32_t row, int32_t column)
    {
        return row >= 0 && row < kMaxRows && column >= 0 && column < kMaxColumns;
    }
    RepeaterCell& At(int32_t row, int32_t column) { return cells_[std::size_t(row * kMaxColumns + column)]; }
    const RepeaterCell& At(int32_t row, int32_t column) const
    {
        return cells_[std::size_t(row * kMaxColumns + column)];
    }
    void UpdateCell(int32_t row, int32_t column, const NavData& s, double now, int latLonFormat);

    const gfx::Window* window_ = nullptr;
    int32_t columns_ = 1, rows_ = 2;
    int32_t clientRight_ = 0, clientBottom_ = 0;
    int32_t gridLeft_ = 0, gridTop_ = 0;
    bool largeCells_ = false;
    int32_t gridWidth_ = 0, gridHeight_ = 0;
    gfx::RectF gridRectF_;
    std::array<RepeaterCell, kMaxRows * kMaxColumns> cells_;
    int32_t cellWidth_ = 120, cellHeight_ = 60;
    uint32_t background_ = 0;
};

extern RepeaterPanel RepeaterGrid;
