/*
 * Loads place names from a text file and draws those in view. Load passes each line through
 * ParsePlaceLine and files the record by kind under its PlaceCellIndex; Draw walks the one-degree
 * cells under the view, folding longitudes the same way, so both sides must keep the same cell
 * numbering. Nothing is drawn until a Load has opened its file. The population limit depends on
 * the view's zoom and spares capitals.
 */
#include "charts/PlaceNames.h"

#include "core/TextConversions.h"
#include "core/Viewport.h"
#include "render/RenderContext.h"

#include <charconv>
#include <cmath>
#include <fstream>

PlaceNameLayer PlaceNames;

namespace {

// The whole field as a number, blanks around it allowed.
template <class T>
bool ParseField(std::string_view field, T& value)
{
    // from_chars accepts neither leading blanks nor a plus sign, so both are cut first.
    while (!field.empty() && field.front() == ' ')
        field.remove_prefix(1);
    while (!field.empty() && (field.back() == ' ' || field.back() == '\r'))
        field.remove_suffix(1);
    if (!field.empty() && field.front() == '+')
        field.remove_prefix(1);
    // The number must reach the end of the field: 12x is refused.
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    return ec == std::errc() && end == field.data() + field.size() && !field.empty();
}

bool HasBlank(std::string_view text)
{
    for (char c : text)
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f')
            return true;
    return false;
}

// Largest population a scale leaves out, first match from the top.
struct ThresholdRow {
    double above;
    int threshold;
};
// Kept in falling order, since the first row whose limit the zoom exceeds wins. Zoom 60 gives
// 50000; exactly 50 fails that row and gives 100000.
constexpr ThresholdRow kThresholds[] = {
    {1500, 0},     {1000, 1000},   {750, 2000},   {500, 3000},   {300, 5000},    {250, 10000},  {200, 15000},
    {150, 20000},  {100, 35000},   {50, 50000},   {30, 100000},  {20, 500000},
};

} // namespace

int PlaceLongitudeCell(double longitude)
{
    // Floor comes before folding, and fmod keeps the sign: -0.5 becomes -1, then 359.
    double m = std::fmod(std::floor(longitude), 360.0);
    if (m < 0)
        m += 360.0;
    return int(m) % 360;
}

int PlaceCellIndex(float longitude, float latitude)
{
    // Latitude 90 is excluded because its index would run into the next longitude's cells. The
    // finite test has to come before the conversions to int, which are undefined for NaN.
    if (!std::isfinite(longitude) || !std::isfinite(latitude) || latitude < -90.0f || latitude >= 90.0f)
        return -1;
    const int l = int(std::floor(latitude));
    // Longitude -0.5 and latitude 51.5 give 359 * 180 + 141 = 64761.
    return PlaceLongitudeCell(longitude) * 180 + (l + 90);
}

bool ParsePlaceLine(std::string_view line, int& kind, PlaceRecord& record)
{
    if (!line.empty() && line.back() == '\n')
        line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    if (line.size() > PlaceLineCapacity)
        return false;
    std::string_view fields[6];
    // The first five fields must end in a tab; the sixth stops at a further tab, and what follows
    // is ignored.
    for (int i = 0; i < 6; ++i) {
        const std::size_t tab = line.find('\t');
        if (i < 5 && tab == std::string_view::npos)
            return false;
        fields[i] = line.substr(0, tab);
        line = tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
    }
    const std::string_view code = fields[0], name = fields[2];
    if (code.empty() || code.size() > PlaceCodeCapacity || HasBlank(code) || name.empty() || HasBlank(name))
        return false;
    PlaceRecord r;
    // kind is written as soon as it parses, even if a later field fails, while record changes only
    // on success.
    if (!ParseField(fields[1], kind) || !ParseField(fields[3], r.population) || !ParseField(fields[4], r.latitude) ||
        !ParseField(fields[5], r.longitude))
        return false;
    if (PlaceCellIndex(r.longitude, r.latitude) < 0)
        return false;
    r.code = std::string(code);
    std::string spaced(name);
    for (char& c : spaced)
        if (c == '_')
            c = ' ';
    // Cut by characters, so a multi-byte character is never split.
    r.name = Utf8ToWide(spaced);
    if (r.name.size() > std::size_t(PlaceNameCapacity))
        r.name.resize(std::size_t(PlaceNameCapacity));
    r.nameLength = int32_t(r.name.size());
    record = std::move(r);
    return true;
}

int PlacePopulationThreshold(double zoom)
{
    for (const ThresholdRow& row : kThresholds)
        if (zoom > row.above)
            return row.threshold;
    return 1000000;
}

bool PlaceNameLayer::Load(const std::filesystem::path& path)
{
    // Emptied first, so a failed reload leaves no old names behind.
    for (auto& cell : cells)
        cell.reset();
    loaded = false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line)) {
        int kind = 0;
        PlaceRecord record;
        if (!ParsePlaceLine(line, kind, record))
            continue;
        // The index cannot be -1 here: ParsePlaceLine has already refused such positions.
        auto& cell = cells[std::size_t(PlaceCellIndex(record.longitude, record.latitude))];
        if (!cell)
            cell = std::make_unique<PlaceCell>();  // whatever the kind
        if (kind == 1)
            cell->coastal.push_back(std::move(record));
        else if (kind == 2)
            cell->lake.push_back(std::move(record));
        else if (kind == 9)
            cell->capitals.push_back(std::move(record));
    }
    loaded = true;
    return true;
}

const PlaceCell* PlaceNameLayer::Cell(int longitudeCell, int latitudeCell) const
{
    // Without the latitude limits, latitude 90 would read the next longitude's first cell.
    if (longitudeCell < 0 || longitudeCell > 359 || latitudeCell < -90 || latitudeCell > 89)
        return nullptr;
    return cells[std::size_t(longitudeCell * 180 + latitudeCell + 90)].get();
}

void PlaceNameLayer::Draw(RenderContext& rc, const Viewport& view) const
{
    if (!loaded || !(view.ShowCoastalCities || view.ShowLakeCities || view.ShowCapitals))
        return;
    if (!std::isfinite(view.West) || !std::isfinite(view.East) || !std::isfinite(view.South) ||
        !std::isfinite(view.North))
        return;
    const int m0 = int(std::floor(view.West)), l0 = int(std::floor(view.South));
    // A view edge on a whole degree does not open the next cell: East 10.0 ends at cell 9, 10.2 at
    // cell 10. The cap of 360 columns keeps a cell from being drawn twice.
    const int m1 = std::min(int(std::ceil(view.East)) - 1, m0 + 359), l1 = int(std::ceil(view.North)) - 1;
    const int threshold = PlacePopulationThreshold(view.Zoom);
    gfx::TextFormat format = rc.TextShell12;  // a copy: the shared format stays leading
    format.SetTextAlignment(gfx::TextAlignment::Center);
    const gfx::Brush& names = rc.Theme(ThemeSlotId::GshhsColorCities);

    // Draws one list as squares of side 2 * half, each with its name below, centred on the point.
    // A place whose text layout fails still has its square.
    auto drawList = [&](const std::vector<PlaceRecord>& list, bool everyPlace, float half, const gfx::Brush& brush) {
        for (const PlaceRecord& place : list) {
            if (!everyPlace && !(place.population > threshold))
                continue;
            float x = 0, y = 0;
            if (!view.PointToScreen({place.longitude, place.latitude}, x, y))
                continue;
            rc.Target.SetAntialiasMode(gfx::AntialiasMode::Aliased);
            rc.Target.FillRectangle({x - half, y - half, x + half, y + half}, brush);
            rc.Target.SetAntialiasMode(gfx::AntialiasMode::PerPrimitive);
            gfx::TextLayout layout;
            if (!gfx::Succeeded(gfx::TextLayout::Create(std::wstring_view(place.name).substr(0, std::size_t(place.nameLength)),
                                                        format, 200, 20, layout)))
                continue;
            const gfx::TextMetrics metrics = layout.GetMetrics();
            // The 200 by 20 box serves to measure; shrunk to the text, it can be centred by half
            // its width.
            layout.SetMaxWidth(metrics.width);
            layout.SetMaxHeight(metrics.height);
            rc.Target.DrawTextLayout({x - metrics.width / 2, y}, layout, brush);
        }
    };

    for (int m = m0; m <= m1; ++m) {
        // m may lie outside 0..359, as the view's own longitudes may: -10 reads cell 350.
        const int folded = PlaceLongitudeCell(m);
        for (int l = l0; l <= l1; ++l) {
            const PlaceCell* cell = Cell(folded, l);
            if (!cell)
                continue;
            if (view.ShowCoastalCities)
                drawList(cell->coastal, false, 2, names);
            if (view.ShowLakeCities)
                drawList(cell->lake, false, 1, names);
            if (view.ShowCapitals)
                drawList(cell->capitals, true, 3, rc.Red);
        }
    }
}
