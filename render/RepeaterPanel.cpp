/*
 * Keeps a grid of instrument cells, turns boat samples into their values and texts, and draws them
 * at the right edge of the window. Load and the setters decide what a cell shows; Layout derives
 * the grid rectangle from the counts, cell size and window, and drawing and hit testing work from
 * that stored geometry. UpdateValues refreshes the cells within the current counts, from a table
 * of sample fields or by calculation, and Draw formats what is stored. Init has to come before
 * Load, because it empties the cells that Load fills.
 */
#include "render/RepeaterPanel.h"

#include "core/Bearings.h"
#include "core/FixedPositionText.h"
#include "core/IniFile.h"
#include "core/PrintfNumber.h"
#include "core/Settings.h"
#include "core/SystemUtilities.h"
#include "core/TextConversions.h"
#include "core/Viewport.h"
#include "platform/Ini.h"
#include "render/DpiScale.h"
#include "render/RenderContext.h"
#include "render/WidgetDrawing.h"

#include <algorithm>
#include <cmath>

RepeaterPanel RepeaterGrid;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Row and column are zero-based, so the second cell of the top row is stored under RepeaterR0C1.
// Load and SaveInto both build the name here, which keeps them reading and writing the same
// sections.
std::string CellSection(int32_t row, int32_t column)
{
    return "RepeaterR" + std::to_string(row) + "C" + std::to_string(column);
}

std::string Printf(bool zeroPad, int width, int precision, double value)
{
    PrintfDirective d;
    d.zeroPad = zeroPad;
    d.width = width;
    d.precision = precision;
    return FormatPrintfReal(d, value);
}

// Where a number cell takes its value from: a quantity of the sample, or a
// running statistic that borrows the validity of its quantity.
struct QuantitySource {
    // The RepeaterTypeId of the cells this row feeds.
    int32_t type;
    NavQuantity NavData::*quantity;
    double NavData::*statistic;  // when set, the value; quantity gives the validity
};

// Types 0, 1, 14, 15, 16, 56 and 59 have no row: UpdateCell works them out in its switch, or
// leaves them blank. Types 37 to 39 and 41 to 42 show a plain double that has no validity flag of
// its own, so they name cSWD or cSWS to supply one.
constexpr QuantitySource QuantitySources[] = {
    {2, &NavData::HDG, nullptr},
    {3, &NavData::BSP, nullptr},
    {4, &NavData::COG, nullptr},
    {5, &NavData::SOG, nullptr},
    {6, &NavData::VMG, nullptr},
    {7, &NavData::AWA, nullptr},
    {8, &NavData::AWS, nullptr},
    {9, &NavData::depth, nullptr},
    {10, &NavData::waterTemperature, nullptr},
    {11, &NavData::waterLog, nullptr},
    {12, &NavData::BTW, nullptr},
    {13, &NavData::DTW, nullptr},
    {17, &NavData::gribTWD, nullptr},
    {18, &NavData::gribTWS, nullptr},
    {19, &NavData::gribCD, nullptr},
    {20, &NavData::gribCS, nullptr},
    {21, &NavData::gribPRES, nullptr},
    {22, &NavData::gribGUST, nullptr},
    {23, &NavData::gribTCDC, nullptr},
    {24, &NavData::gribAPCP, nullptr},
    {25, &NavData::gribCAPE, nullptr},
    {26, &NavData::gribTEMP, nullptr},
    {27, &NavData::gribHUMID, nullptr},
    {28, &NavData::gribHTSGW, nullptr},
    {29, &NavData::gribWVDIR, nullptr},
    {30, &NavData::gribSWDIR, nullptr},
    {31, &NavData::cTWD, nullptr},
    {32, &NavData::cTWS, nullptr},
    {33, &NavData::cCD, nullptr},
    {34, &NavData::cCS, nullptr},
    {35, &NavData::cSWA, nullptr},
    {36, &NavData::cSWD, nullptr},
    {37, &NavData::cSWD, &NavData::swdRangeEnd},
    {38, &NavData::cSWD, &NavData::swdRangeStart},
    {39, &NavData::cSWD, &NavData::swdAverage},
    {40, &NavData::cSWS, nullptr},
    {41, &NavData::cSWS, &NavData::swsMaximum},
    {42, &NavData::cSWS, &NavData::swsMinimum},
    {43, &NavData::polarBSP, nullptr},
    {44, &NavData::polarBSPPercent, nullptr},
    {45, &NavData::polarBSPUp, nullptr},
    {46, &NavData::polarBSPDown, nullptr},
    {47, &NavData::polarVMGUp, nullptr},
    {48, &NavData::polarVMGDown, nullptr},
    {49, &NavData::polarTWAUp, nullptr},
    {50, &NavData::polarTWADown, nullptr},
    {51, &NavData::polarAWAUp, nullptr},
    {52, &NavData::polarAWADown, nullptr},
    {53, &NavData::yaw, nullptr},
    {54, &NavData::pitch, nullptr},
    {55, &NavData::roll, nullptr},
    {57, &NavData::rudder, nullptr},
    {58, &NavData::gpsLog, nullptr},
};

// Null means that the type is not a plain field of the sample, which sends UpdateCell on to its
// switch.
const QuantitySource* SourceOf(int32_t type)
{
    for (const QuantitySource& s : QuantitySources)
        if (s.type == type)
            return &s;
    return nullptr;
}

// The waypoint is ahead: distance and speed known, speed not 0, and the
// bearing to it at most 90 degrees off the course. The hours to go, or a
// negative number when it cannot be told.
double HoursToGo(const NavData& s)
{
    if (!s.DTW.valid || !s.SOG.valid || s.SOG.value == 0.0)
        return -1.0;
    // Distance divided by the part of the speed that points at the waypoint. With 10 to go at
    // speed 5 and 60 degrees off, the cosine is 0.5, so the answer is 10 / 2.5 = 4 hours.
    const double d = AngleDifference(s.BTW.value, s.COG.value);
    // Written as a negated test so that a NaN angle is refused too; d > 90.0 would let it through.
    if (!(d <= 90.0))
        return -1.0;
    return s.DTW.value / (std::cos(d * kPi / 180.0) * s.SOG.value);
}

// Relative luminance of a 0x00BBGGRR colour (sRGB), 0 to 1.
double Luminance(uint32_t colour)
{
    // Takes the lowest byte of its argument and undoes the sRGB curve. Red is the low byte of the
    // colour, so green and blue are shifted down by 8 and 16 before the call.
    const auto linear = [](uint32_t byte) {
        const double v = double(byte & 0xFF) / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour) + 0.7152 * linear(colour >> 8) + 0.0722 * linear(colour >> 16);
}

// The order of the arguments does not matter: the lighter colour is always put on top. The result
// runs from 1 for equal colours to 21 for black and white, and the 0.05 keeps the divisor above
// zero for black.
double ContrastRatio(uint32_t a, uint32_t b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

uint32_t RepeaterInkColour(uint32_t background)
{
    // White wins a tie. Mid grey 0x00808080 has a luminance of about 0.216, which gives white a
    // contrast of about 3.9 and black about 5.3, so its ink is black.
    return ContrastRatio(0x00FFFFFF, background) >= ContrastRatio(0, background) ? 0x00FFFFFF : 0;
}

uint32_t ReadableValueColour(uint32_t colour, uint32_t background)
{
    return ContrastRatio(colour, background) < 1.5 ? RepeaterInkColour(background) : colour;
}

std::string FormatRepeaterNumber(int32_t type, int32_t digits, int32_t decimals, double value)
{
    // From 2 digits on, the number is zero-padded to that width. With 3 digits and no decimals,
    // 7.2 prints as 007.
    const bool padded = digits >= 2;
    std::string text = Printf(padded, padded ? digits : 0, decimals, value);
    // A very large value can print with hundreds of digits, so the text is cut at 49 characters,
    // the same limit that the kind 2 texts have.
    if (text.size() > 49)
        text.resize(49);
    // The test is on the printed text, not the value, so it catches headings that round to zero:
    // 0.3 prints as 000 and then reads 360, just as 359.7 does. A type printed with decimals never
    // matches.
    if (text == "000" && type != RepeaterAWA && type != RepeatercSWA)
        text = "360";
    return text;
}

// Empties all 64 cells but leaves the row and column counts alone. The window is kept as a plain
// pointer and read again at each Layout, so it has to outlive its use here.
void RepeaterPanel::Init(const gfx::Window* window, bool largeCells, const Viewport& view)
{
    window_ = window;
    for (int32_t r = 0; r < kMaxRows; ++r)
        for (int32_t c = 0; c < kMaxColumns; ++c)
            SetCell(r, c, RepeaterEmpty, kRepeaterValueColour);
    largeCells_ = largeCells;
    cellWidth_ = largeCells ? 150 : 120;
    cellHeight_ = largeCells ? 75 : 60;
    // Layout multiplies the counts by the cell size, so the size has to be set before this call.
    Layout(view);
}

// Reads all the cells, including those beyond the current counts, so that raising a count later
// brings back their stored type and colour. The geometry is not touched: Layout has to run before
// the grid's rectangle matches the new counts.
void RepeaterPanel::Load(const IniFile& file)
{
    const IniValues settings(file);  // read once for every cell
    // Held to the grid's size before any cell is reached through them.
    columns_ = std::clamp(settings.ReadInt(L"Repeaters", L"NbCol", 1), 0, kMaxColumns);
    rows_ = std::clamp(settings.ReadInt(L"Repeaters", L"NbRow", 2), 0, kMaxRows);
    background_ = uint32_t(settings.ReadInt(L"Repeaters", L"ColorBkgd", 0));

    for (int32_t r = 0; r < kMaxRows; ++r) {
        for (int32_t c = 0; c < kMaxColumns; ++c) {
            const std::wstring section = Utf8ToWide(CellSection(r, c));
            const uint32_t colour = uint32_t(settings.ReadInt(section, L"Color", int(kRepeaterValueColour)));
            const std::wstring text = settings.ReadString(section, L"Type", L"");
            int32_t type = RepeaterEmpty;
            if (!text.empty()) {
                // The caption is the stored key, so rewording one in RepeaterTypes would turn
                // cells saved under the old wording into empty ones. An unknown or missing caption
                // gives an empty cell as well.
                for (const RepeaterType& t : RepeaterTypes) {
                    if (text == t.caption) {
                        // SetCell uses this id as an index into RepeaterTypes, so the table has to
                        // stay in id order.
                        type = t.id;
                        break;
                    }
                }
            }
            SetCell(r, c, type, colour);
        }
    }
}

// Loads the whole document first so that the other settings in it survive the rewrite. If it
// cannot be read, nothing is written, since saving would then replace the file with the repeater
// keys alone.
bool RepeaterPanel::Save(const IniFile& settings) const
{
    ini::Document file;
    if (file.Load(settings.Path()) == ini::Document::LoadStatus::ReadFailed)
        return false;
    return SaveInto(file) && file.Save(settings.Path()) == ini::WriteStatus::Ok;
}

// Stops at the first key that cannot be set and returns false. The document may then hold part of
// the changes, which is why Save does not write it out in that case.
bool RepeaterPanel::SaveInto(ini::Document& file) const
{
    bool ok = file.Set("Repeaters", "NbCol", IniFile::IntText(columns_)) &&
              file.Set("Repeaters", "NbRow", IniFile::IntText(rows_)) &&
              file.Set("Repeaters", "ColorBkgd", IniFile::IntText(int(background_)));
    for (int32_t r = 0; r < kMaxRows && ok; ++r) {
        for (int32_t c = 0; c < kMaxColumns && ok; ++c) {
            const RepeaterCell& cell = At(r, c);
            const std::string section = CellSection(r, c);
            ok = file.Set(section, "Color", IniFile::IntText(int(cell.colour))) &&
                 file.Set(section, "Type", WideToUtf8(cell.caption));
        }
    }
    return ok;
}

// Writes a single key, as do the next two methods, and leaves the cell sections as they are.
bool RepeaterPanel::SaveColumnCount(const IniFile& settings) const
{
    return settings.WriteInt(L"Repeaters", L"NbCol", columns_);
}

bool RepeaterPanel::SaveRowCount(const IniFile& settings) const
{
    return settings.WriteInt(L"Repeaters", L"NbRow", rows_);
}

bool RepeaterPanel::SaveBackgroundColor(const IniFile& settings) const
{
    return settings.WriteInt(L"Repeaters", L"ColorBkgd", int(background_));
}

// Has to run again after a change of window size, scale, counts, cell size or time bar, because
// drawing and hit testing read the results stored here.
void RepeaterPanel::Layout(const Viewport& view)
{
    gridWidth_ = cellWidth_ * columns_;
    gridHeight_ = cellHeight_ * rows_;
    // Without a window the client size is taken as zero, and a scale that is not positive counts
    // as 1.
    const gfx::SizeU px = window_ ? window_->ClientPixelSize() : gfx::SizeU{};
    const float sx = DpiScale.x > 0 ? DpiScale.x : 1.0f, sy = DpiScale.y > 0 ? DpiScale.y : 1.0f;
    clientRight_ = int32_t(float(px.width) / sx);
    clientBottom_ = int32_t(float(px.height) / sy);
    // The grid hangs from the right edge, so its left side moves as columns are added. A client
    // 1920 pixels wide at scale 1.5 is 1280 DIPs; two columns of 120 then start at 1040.
    gridLeft_ = clientRight_ - gridWidth_;
    gridTop_ = view.TimeBarBottom + 10;
    gridRectF_ = {float(gridLeft_), float(gridTop_), float(clientRight_), float(gridTop_ + gridHeight_)};
}

void RepeaterPanel::SetColumnCount(int32_t n, const Viewport& view)
{
    if (n < 0 || n > kMaxColumns)
        return;
    columns_ = n;
    Layout(view);
}

void RepeaterPanel::SetRowCount(int32_t n, const Viewport& view)
{
    if (n < 0 || n > kMaxRows)
        return;
    rows_ = n;
    Layout(view);
}

void RepeaterPanel::SetLargeCells(bool large, const Viewport& view)
{
    largeCells_ = large;
    cellWidth_ = large ? 150 : 120;
    cellHeight_ = large ? 75 : 60;
    Layout(view);
}

// Copies the type's caption, unit and format into the cell and drops the old value, so the cell
// shows no value until the next update. A bad position or type leaves the cell unchanged.
void RepeaterPanel::SetCell(int32_t row, int32_t column, int32_t type, uint32_t colour)
{
    if (!InRange(row, column) || type < 0 || type >= kRepeaterTypeCount)
        return;
    const RepeaterType& t = RepeaterTypes[std::size_t(type)];
    RepeaterCell& cell = At(row, column);
    cell.type = type;
    cell.kind = t.kind;
    cell.caption = t.caption;
    cell.unit = t.unit;
    cell.digits = t.digits;
    // A copy for each cell, because UpdateCell changes the decimals with the size of the value for
    // the logs, DTW and TTG.
    cell.decimals = t.decimals;
    cell.colour = colour;
    cell.valid = false;
    cell.value = 0.0;
    cell.first.clear();
    cell.second.clear();
}

void RepeaterPanel::SetCellColor(int32_t row, int32_t column, uint32_t colour)
{
    if (InRange(row, column))
        At(row, column).colour = colour;
}

void RepeaterPanel::SetCellValue(int32_t row, int32_t column, bool hasValue, double value)
{
    if (!InRange(row, column))
        return;
    RepeaterCell& cell = At(row, column);
    if (hasValue && !std::isnan(value)) {
        cell.value = value;
        cell.valid = true;
    } else {
        // The old number stays in the cell, so valid has to be checked before value is used.
        cell.valid = false;
    }
}

// Out of range gives 0, which is also the colour black, so the result alone does not tell the two
// apart.
uint32_t RepeaterPanel::GetCellColor(int32_t row, int32_t column) const
{
    return InRange(row, column) ? At(row, column).colour : 0;
}

bool RepeaterPanel::IsCellValid(int32_t row, int32_t column) const
{
    return InRange(row, column) && At(row, column).valid;
}

int32_t RepeaterPanel::GetCellType(int32_t row, int32_t column) const
{
    return InRange(row, column) ? At(row, column).type : RepeaterEmpty;
}

std::wstring RepeaterPanel::GetTypeCaption(int32_t type)
{
    return type >= 0 && type < kRepeaterTypeCount ? RepeaterTypes[std::size_t(type)].caption : L"";
}

std::wstring RepeaterPanel::GetTypeUnit(int32_t type)
{
    return type >= 0 && type < kRepeaterTypeCount ? RepeaterTypes[std::size_t(type)].unit : L"";
}

int32_t RepeaterPanel::GetTypeDigits(int32_t type)
{
    return type >= 0 && type < kRepeaterTypeCount ? RepeaterTypes[std::size_t(type)].digits : 0;
}

// The decimals in the type table. A live cell may be using others, which UpdateCell picks to suit
// the value.
int32_t RepeaterPanel::GetTypeDecimals(int32_t type)
{
    return type >= 0 && type < kRepeaterTypeCount ? RepeaterTypes[std::size_t(type)].decimals : 0;
}

const RepeaterCell* RepeaterPanel::Cell(int32_t row, int32_t column) const
{
    return InRange(row, column) ? &At(row, column) : nullptr;
}

// Uses the same formatting and length limits as Draw, so the text matches what the grid shows.
std::wstring RepeaterPanel::CellValueText(int32_t row, int32_t column) const
{
    const RepeaterCell* cell = Cell(row, column);
    if (!cell || !cell->valid)
        return {};
    if (cell->kind == 1)
        return Utf8ToWide(FormatRepeaterNumber(cell->type, cell->digits, cell->decimals, cell->value));
    if (cell->kind == 2)
        return Windows1252ToWide(cell->first).substr(0, 49) + L"\n" + Windows1252ToWide(cell->second).substr(0, 49);
    return {};
}

bool RepeaterPanel::CellAtPoint(int32_t x, int32_t y, int32_t& row, int32_t& column) const
{
    const float fx = float(x), fy = float(y);
    // The border itself counts as outside. That keeps the divisions below within the current
    // counts, and a grid with no rows or columns is never hit. On false, row and column are left
    // unchanged.
    if (!(gridRectF_.left < fx && fx < gridRectF_.right && gridRectF_.top < fy && fy < gridRectF_.bottom))
        return false;
    // With the grid at 1040 and cells 120 wide, x = 1170 gives 130 / 120, which is column 1.
    column = (x - gridLeft_) / cellWidth_;
    row = (y - gridTop_) / cellHeight_;
    return true;
}

bool RepeaterPanel::GetRowOrigin(int32_t row, int32_t& left, int32_t& top) const
{
    // Checked against the rows in use, not kMaxRows.
    if (row < 0 || row >= rows_) {
        left = top = 0;
        return false;
    }
    left = gridLeft_;
    top = row * cellHeight_ + gridTop_;
    return true;
}

void RepeaterPanel::UpdateValues(const NavData& sample)
{
    UpdateValues(sample, UtcNowPlus(TimeZoneOffset), MainViewport.FormatLatLon);
}

// Cells beyond the counts are not refreshed, so one that comes into view after a count is raised
// keeps its earlier state until the next update.
void RepeaterPanel::UpdateValues(const NavData& sample, double now, int latLonFormat)
{
    // At does no range check, so the loop bounds are held to the size of the array.
    const int32_t rows = std::clamp(rows_, 0, kMaxRows), columns = std::clamp(columns_, 0, kMaxColumns);
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c)
            UpdateCell(r, c, sample, now, latLonFormat);
}

void RepeaterPanel::UpdateCell(int32_t r, int32_t c, const NavData& s, double now, int latLonFormat)
{
    RepeaterCell& cell = At(r, c);
    if (const QuantitySource* src = SourceOf(cell.type)) {
        const NavQuantity& q = s.*(src->quantity);
        SetCellValue(r, c, q.valid, src->statistic ? s.*(src->statistic) : q.value);
        // Fewer decimals as the number grows, to keep it short. The limit lies just under the
        // round number, so 999.97 prints as 1000 and not as 1000.0.
        if (cell.valid && (cell.type == RepeaterLogW || cell.type == RepeaterLogGPS))
            cell.decimals = cell.value > 999.9 ? 0 : 1;
        // 5.25 keeps two decimals, 45.2 gets one and 120 none.
        if (cell.valid && cell.type == RepeaterDTW)
            cell.decimals = cell.value > 99.9 ? 0 : cell.value > 9.9 ? 1 : 2;
        return;
    }
    switch (cell.type) {
    case RepeaterDateTime: {
        const DateTime t = DateTime::FromDayCount(now);
        cell.first = t.Format(3);
        cell.second = t.Format(4);
        cell.valid = true;
        break;
    }
    case RepeaterPosition:
        if (!s.positionValid) {
            cell.valid = false;
            break;
        }
        // Format 2 prints signed decimal degrees with six decimals, so -4.5 becomes -4.500000.
        cell.valid = true;
        if (latLonFormat == 0) {
            cell.first = FormatLatDmThousandths(float(s.BoatPosition.lat));
            cell.second = FormatLonDmThousandths(float(s.BoatPosition.lon));
        } else if (latLonFormat == 1) {
            cell.first = FormatLatDms(float(s.BoatPosition.lat));
            cell.second = FormatLonDms(float(s.BoatPosition.lon));
        } else if (latLonFormat == 2) {
            cell.first = Printf(true, 2, 6, s.BoatPosition.lat).substr(0, 39);
            cell.second = Printf(true, 3, 6, s.BoatPosition.lon).substr(0, 39);
        }
        break;
    case RepeaterTTG: {
        const double hours = HoursToGo(s);
        if (hours < 0.0) {
            cell.valid = false;
            break;
        }
        const double whole = std::trunc(hours);
        // Hours and minutes packed into one number, with the minutes as the two decimals: 2.75
        // hours becomes 2 + 0.75 * 60 / 100 = 2.45, read as 2 h 45 min. It is not a decimal hour
        // and should not be used in sums.
        SetCellValue(r, c, true, whole + (hours - whole) * 60.0 / 100.0);
        // Above 999 hours the minutes are dropped.
        cell.decimals = hours > 999.0 ? 0 : 2;
        break;
    }
    case RepeaterETA: {
        const double hours = HoursToGo(s);
        if (hours < 0.0) {
            cell.valid = false;
            break;
        }
        // The displayed time is a day count, so the hours are divided by 24: 6 hours add 0.25.
        const DateTime t = DateTime::FromDayCount(now + hours / 24.0);
        cell.first = t.Format(3);
        cell.second = t.Format(4);
        cell.valid = true;
        break;
    }
    // The part of the speed that points at the waypoint: 6 at 60 degrees off gives 3. Unlike
    // HoursToGo it has no 90 degree limit, so a boat moving away gets a negative value, -3 at 120
    // degrees. DTW is tested for validity but does not enter the result.
    case RepeaterWCV:
        if (!s.DTW.valid || !s.SOG.valid || s.SOG.value == 0.0) {
            cell.valid = false;
            break;
        }
        SetCellValue(r, c, true, std::cos(AngleDifference(s.BTW.value, s.COG.value) * kPi / 180.0) * s.SOG.value);
        break;
    case RepeaterPitchRoll:
        // Both angles are needed: if either is missing, the whole cell goes blank.
        if (s.pitch.valid && s.roll.valid) {
            cell.first = Printf(false, 2, 2, s.pitch.value).substr(0, 9);
            cell.second = Printf(false, 2, 2, s.roll.value).substr(0, 9);
            cell.valid = true;
        } else {
            cell.valid = false;
        }
        break;
    default:
        break;  // the empty cell shows nothing
    }
}

// Changes no cell, so it shows the values of the last UpdateValues in the geometry of the last
// Layout.
void RepeaterPanel::Draw(RenderContext& rc) const
{
    if (!shown)
        return;
    gfx::Canvas& c = rc.Target;
    const int32_t W = cellWidth_, H = cellHeight_, L = gridLeft_, T = gridTop_;
    const int32_t rows = std::clamp(rows_, 0, kMaxRows), columns = std::clamp(columns_, 0, kMaxColumns);
    const float R = gridRectF_.right;

    // These text formats belong to the render context and are shared with its other users, so the
    // alignments changed to Trailing or Center are put back to Leading at the end.
    rc.TextShell9.SetTextAlignment(gfx::TextAlignment::Leading);
    rc.TextShell17.SetTextAlignment(gfx::TextAlignment::Trailing);
    rc.TextShell22.SetTextAlignment(gfx::TextAlignment::Trailing);
    rc.TextShell36Bold.SetTextAlignment(gfx::TextAlignment::Center);
    rc.TextShell48Bold.SetTextAlignment(gfx::TextAlignment::Center);

    // Fills the background first and is then recoloured for each value, while ink keeps one colour
    // for captions, units and lines.
    gfx::Brush brush = ColorRefBrush(background_);
    gfx::Brush ink = ColorRefBrush(RepeaterInkColour(background_));
    {
        // The inner block ends this scope before any text is drawn, so it covers just the fill and
        // the lines.
        AliasedScope aliased(c);
        c.FillRectangle(gridRectF_, brush);
        c.DrawRectangle({float(L), float(T), R, float(T + gridHeight_)}, ink, 2.0f);
        // Starts at 1 because the frame already draws the outer edges; three rows need two lines.
        for (int32_t i = 1; i < rows; ++i)
            c.DrawLine({float(L), float(T + i * H)}, {R, float(T + i * H)}, ink, 1.0f);
        for (int32_t j = 1; j < columns; ++j)
            c.DrawLine({float(L + j * W), float(T)}, {float(L + j * W), float(T + rows * H)}, ink, 1.0f);
    }

    gfx::TextFormat& captionFormat = largeCells_ ? rc.TextShell13 : rc.TextShell11;
    gfx::TextFormat& numberFormat = largeCells_ ? rc.TextShell48Bold : rc.TextShell36Bold;
    gfx::TextFormat& textFormat = largeCells_ ? rc.TextShell22 : rc.TextShell17;
    gfx::TextFormat& unitFormat = largeCells_ ? rc.TextShell11 : rc.TextShell9;
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t col = 0; col < columns; ++col) {
            const RepeaterCell& cell = At(r, col);
            const float x0 = float(L + col * W), y0 = float(T + r * H);
            gfx::TextLayout layout;
            gfx::TextMetrics m;
            // Height of the caption, used to push the value down. It stays 0 when the caption
            // gives no layout.
            int32_t h0 = 0;
            if (ShrunkLayout(cell.caption, captionFormat, float(W), float(H), layout, m)) {
                c.DrawTextLayout({x0 + 4, y0 + 2}, layout, ink);
                h0 = int32_t(m.height);
            }
            if (cell.valid && cell.kind == 1) {
                const std::wstring text =
                    Utf8ToWide(FormatRepeaterNumber(cell.type, cell.digits, cell.decimals, cell.value));
                if (ShrunkLayout(text, numberFormat, float(W) * 4, float(H) * 2, layout, m)) {
                    brush.SetColor(gfx::Color::FromColorRef(ReadableValueColour(cell.colour, background_)));
                    // Centred in the cell, then lowered by a quarter of the caption height: with H
                    // 60, text 40 high and a caption of 15, the offset is 3 + 10 = 13. Text wider
                    // than the cell gets a negative x offset and spreads evenly over both sides.
                    c.DrawTextLayout({x0 + std::trunc((W - m.width) / 2),
                                      y0 + float(h0 / 4) + std::trunc((H - m.height) / 2)},
                                     layout, brush);
                }
            } else if (cell.valid && cell.kind == 2) {
                brush.SetColor(gfx::Color::FromColorRef(ReadableValueColour(cell.colour, background_)));
                const int32_t half = H / 2;
                const std::wstring first = Windows1252ToWide(cell.first).substr(0, 49);
                if (ShrunkLayout(first, textFormat, float(W) * 4, float(H), layout, m)) {
                    // A quarter of the space the text leaves in the upper half, added below the
                    // caption. With H 60, text 20 high and a caption of 15, this is 10 / 2 / 2 =
                    // 2, so the first text starts at 17; the second is centred in the lower half
                    // and starts at 30 + 5 = 35.
                    const int32_t q = int32_t(float(half) - m.height) / 2 / 2;
                    c.DrawTextLayout({x0 + std::trunc((W - m.width) / 2), y0 + float(h0 + q)}, layout, brush);
                }
                const std::wstring second = Windows1252ToWide(cell.second).substr(0, 49);
                if (ShrunkLayout(second, textFormat, float(W) * 4, float(H), layout, m))
                    c.DrawTextLayout({x0 + std::trunc((W - m.width) / 2),
                                      y0 + float(half) + std::trunc((half - m.height) / 2)},
                                     layout, brush);
            }
            // Drawn whether or not the value is valid, like the caption, so a cell without data
            // still shows what it is for. The text ends 4 DIPs from the right edge of the cell.
            if (ShrunkLayout(cell.unit, unitFormat, float(W), float(H), layout, m))
                c.DrawTextLayout({x0 + W - m.width - 4, y0}, layout, ink);
        }
    }

    rc.TextShell17.SetTextAlignment(gfx::TextAlignment::Leading);
    rc.TextShell22.SetTextAlignment(gfx::TextAlignment::Leading);
    rc.TextShell36Bold.SetTextAlignment(gfx::TextAlignment::Leading);
    rc.TextShell48Bold.SetTextAlignment(gfx::TextAlignment::Leading);
}
