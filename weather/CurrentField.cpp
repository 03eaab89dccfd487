/*
 * Loads one current data set at construction and answers for its zone, description and current at
 * a point. The type picks the reader: node files fill Nodes and take their zone from them, the
 * grid atlas also sets its spacing, and GRIB data is answered from Steps, StepTimes and Grid.
 * Grid-atlas queries mix four nodes, each at the tide of its own port, while GRIB queries mix four
 * corners in time and then in space. Both scale the speed by IntensityFactor and CurrentFactor and
 * leave the direction alone. Steps and StepTimes must stay parallel, since one index serves both.
 */
#include "weather/CurrentField.h"

#include "core/Bearings.h"
#include "core/FileNames.h"
#include "core/FileUtilities.h"
#include "tides/TideStationList.h"
#include "weather/CurrentAtlasFiles.h"

#include <algorithm>
#include <cmath>
#include <limits>

std::function<void(const std::wstring& text)> CurrentLoadMessage;

namespace {

constexpr float kLargestFloat = 3.4028235e38f;

// Cut towards zero to 32 bits; what lies outside gives the nearest end.
std::int32_t TruncToInt32(float v)
{
    if (!(v == v))
        return 0;
    // As a float this constant is 2147483648, so a value below it fits the cast.
    if (v >= 2147483647.0f)
        return std::numeric_limits<std::int32_t>::max();
    if (v <= -2147483648.0f)
        return std::numeric_limits<std::int32_t>::min();
    return std::int32_t(v);
}

// The atlas seed, in wrapping 32-bit arithmetic.
std::int32_t AtlasSeed(float west, float south, float east, float north, std::size_t nodes)
{
    // Extents in tenths of a degree: 8.5 degrees by 5 with 100 nodes gives 85 + 100 * 50 = 5085.
    // Unsigned arithmetic makes overflow wrap, where signed overflow would be undefined.
    const std::uint32_t x = std::uint32_t(TruncToInt32((east - west) * 10.0f));
    const std::uint32_t y = std::uint32_t(TruncToInt32((north - south) * 10.0f));
    return std::int32_t(x + std::uint32_t(nodes) * y);
}

// A value of a GRIB current that counts.
bool Present(float v) { return v <= 100.0f; }

// East goes first into atan2, which makes the angle run clockwise from north: east 1, north 0
// gives 90.
double Direction(double east, double north) { return NormalizeAngle360(std::atan2(east, north) * 57.29577951308232); }

}  // namespace

std::array<float, 4> FieldColour(std::int32_t seed)
{
    std::uint32_t state = std::uint32_t(seed);
    const auto draw = [&state] {
        state = state * 214013u + 2531011u;
        // 15 bits over 32767 give 0 to 1 inclusive; seed 0 draws 38 first, a blue of about 0.0012.
        return float((state >> 16) & 0x7FFF) / 32767.0f;
    };
    std::array<float, 4> c{};
    c[3] = 1.0f;
    c[2] = draw();
    c[1] = draw();
    c[0] = draw();
    return c;
}

CurrentField::CurrentField(const std::filesystem::path& path, int type, const CurrentPortMap& ports, bool& ok)
{
    ok = false;
    if (!FileExists(path))
        return;
    FileName = FileNameOf(path.string());
    // The :: reaches the free function, which the member of the same name hides here. Title and
    // port map are set before the switch because the mesh reader uses both.
    FileTitle = ::FileTitle(path.string());
    PortMap = ports;
    FieldType = type;
    switch (type) {
    case 1: ReadMeshAtlasFile(path, false); ok = true; break;
    case 2: ReadMeshAtlasFile(path, true); ok = true; break;
    case 3: ok = ReadGridAtlas(path); break;
    case 4: ok = LoadGribCurrents(path); break;
    default: break;
    }
}

void CurrentField::ReadMeshAtlasFile(const std::filesystem::path& path, bool shom)
{
    std::string text;
    if (ReadAtlasFile(path, text)) {
        ClearNodes();
        MeshAtlasFile file = ParseMeshAtlas(text, shom);
        PortName = file.PortName;
        HighWaterBased = file.HighWaterBased;
        // A port the reference ports do not know gives no current.
        const auto port = PortMap.find(PortName);
        PortIndex = port == PortMap.end() ? -1 : port->second;
        Nodes = std::move(file.Nodes);
        for (CurrentAtlasPoint& n : Nodes) {
            n.PortIndex = PortIndex;
            n.FileTitle = FileTitle;
        }
    }
    UpdateMeshBounds();
}

bool CurrentField::ReadGridAtlas(const std::filesystem::path& path)
{
    std::string bytes;
    if (!ReadAtlasFile(path, bytes))
        return false;
    GridAtlasFile atlas;
    std::string why;
    // Parses into a local atlas, so a refused file leaves the field's grid members as they were.
    if (!ParseGridAtlas({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, atlas, why)) {
        std::fprintf(stderr, "Current atlas %s refused: %s\n", path.string().c_str(), why.c_str());
        return false;
    }
    Nx = atlas.Nx;
    Ny = atlas.Ny;
    Dx = atlas.Dx;
    Dy = atlas.Dy;
    AtlasPorts = std::move(atlas.Ports);
    Nodes = std::move(atlas.Nodes);
    // Taken after the move, from the field's own Nodes; ParseGridAtlas succeeds only with at least
    // one node, so back() exists.
    const CurrentAtlasPoint& ne = Nodes.back();
    SetCorners(atlas.West, atlas.South, ne.Lon, ne.Lat);
    Colour = FieldColour(AtlasSeed(atlas.West, atlas.South, ne.Lon, ne.Lat, Nodes.size()));
    return true;
}

void CurrentField::SetCorners(float west, float south, float east, float north)
{
    Corners = {LonLat{west, south}, LonLat{east, south}, LonLat{west, north}, LonLat{east, north}};
}

void CurrentField::UpdateMeshBounds()
{
    // Without nodes the bounds stay inverted, west above east; the width then overflows to minus
    // infinity and TruncToInt32 turns it into the smallest integer.
    float west = kLargestFloat, south = kLargestFloat, east = -kLargestFloat, north = -kLargestFloat;
    for (const CurrentAtlasPoint& n : Nodes) {
        west = std::min(west, n.Lon);
        east = std::max(east, n.Lon);
        south = std::min(south, n.Lat);
        north = std::max(north, n.Lat);
    }
    SetCorners(west, south, east, north);
    Colour = FieldColour(AtlasSeed(west, south, east, north, Nodes.size()));
}

void CurrentField::GetBounds(float& west, float& south, float& east, float& north)
{
    // Nodes is public and ClearNodes can empty it, so mesh zones are measured anew; this refreshes
    // Colour too.
    if (FieldType == 1 || FieldType == 2)
        UpdateMeshBounds();
    west = Corners[0].lon;
    south = Corners[0].lat;
    east = Corners[3].lon;
    north = Corners[3].lat;
}

void CurrentField::Describe(FieldDescription& out) const
{
    static const char* const kNames[] = {"Corvane", "SHOM", "Atlas"};
    if (FieldType >= 1 && FieldType <= 3) {
        out.Name = kNames[FieldType - 1];
        out.First = DateTime(1, 1, 2017, 0, 0, 0, 0);
        out.Last = DateTime(1, 1, 2030, 0, 0, 0, 0);
        return;
    }
    out.Name = FileTitle;
    if (StepTimes.empty()) {
        out.First.Clear();
        out.Last.Clear();
        return;
    }
    out.First = DateTime::FromDayCount(StepTimes.front());
    out.Last = DateTime::FromDayCount(StepTimes.back());
}

// ---- Grid atlas

bool CurrentField::GridAtlasVector(float lon, float lat, const TideHourOf& tide, double& a, double& b) const
{
    if (FieldType != 3 || Nodes.empty())
        return false;
    const float west = Corners[0].lon, south = Corners[0].lat, east = Corners[3].lon, north = Corners[3].lat;
    if (lon < west || lon > east || lat < south || lat > north)
        return false;
    double fx = (double(lon) - west) / Dx;
    const double fy = (double(lat) - south) / Dy;
    // East of the last column the point is moved just inside the last cell: with Nx = 10, fx = 9.2
    // becomes 8.99999, so the cell is columns 8 and 9.
    if (fx > Nx - 1)
        fx = Nx - 1 - 0.00001;
    // A zone that the grid's spacing does not span holds rows or columns
    // the file does not have.
    if (!(fx >= 0 && fy >= 0 && fy < Ny))
        return false;
    const std::int64_t ix = std::int64_t(fx), iy = std::int64_t(fy);
    const double tx = fx - double(ix), ty = fy - double(iy);
    // Counter-clockwise from the south-west: with Nx = 10, column 3 and row 2 this gives 23, 24,
    // 34, 33. r is the largest, so testing it alone covers the upper end.
    const std::int64_t p = iy * Nx + ix, q = p + 1, r = q + Nx, s = r - 1;
    if (ix < 0 || iy < 0 || r >= std::int64_t(Nodes.size()))
        return false;
    const std::int64_t corners[4] = {p, q, r, s};
    // In the order of corners, adding up to 1: tx = 0.25, ty = 0.5 gives 0.375, 0.125, 0.125,
    // 0.375.
    const double weights[4] = {(1 - ty) * (1 - tx), (1 - ty) * tx, ty * tx, ty * (1 - tx)};
    a = b = 0;
    for (int k = 0; k < 4; ++k) {
        const CurrentAtlasPoint& node = Nodes[std::size_t(corners[k])];
        if (node.PortIndex == -1)
            return false;
        // The result is used up before the next call, because GridAtlasCurrentAt reuses one
        // TideHour for all ports. On a false return a and b may hold a partial sum.
        const TideHour* hour = tide(node.PortIndex);
        if (!hour)
            return false;
        const CurrentVector v =
            AtlasTableValue(node, float(NodeHours(node, *hour)), float(hour->Coefficient));
        a += weights[k] * v.east;
        b += weights[k] * v.north;
    }
    return true;
}

bool CurrentField::GridAtlasCurrentAt(float lon, float lat, double time, const TideStationList& ports,
                                      double& direction, double& speed) const
{
    if (!WithinAtlasSpan(ports, time))
        return false;
    TideHour hour;
    const TideHourOf tide = [&](std::int32_t port) -> const TideHour* {
        hour = ports.TideHourAt(port, time);
        return KnownTideHour(hour) ? &hour : nullptr;
    };
    double a = 0, b = 0;
    if (!GridAtlasVector(lon, lat, tide, a, b))
        return false;
    direction = Direction(a, b);
    speed = std::sqrt(a * a + b * b) * IntensityFactor * CurrentFactor;
    return true;
}

bool CurrentField::GridAtlasSpeedAt(float lon, float lat, double time, const TideStationList& ports,
                                    double& speed) const
{
    double direction = 0;
    return GridAtlasCurrentAt(lon, lat, time, ports, direction, speed);
}

// ---- GRIB currents

bool CurrentField::GribStepPair(double time, std::size_t& upper, double& tau) const
{
    // The negated test also turns away a NaN time.
    if (StepTimes.empty() || !(time >= StepTimes.front() && time <= StepTimes.back()))
        return false;
    // Searching from the second entry keeps upper at 1 or more, so upper - 1 exists. Steps at 10,
    // 10.5 and 11 with time 10.125 give upper 1 and tau 0.25; a time of exactly 10.5 gives upper 2
    // and tau 0.
    const auto after = std::upper_bound(StepTimes.begin() + 1, StepTimes.end(), time);
    if (after == StepTimes.end())
        return false;  // the last step time, or a single step
    upper = std::size_t(after - StepTimes.begin());
    tau = (time - StepTimes[upper - 1]) / (StepTimes[upper] - StepTimes[upper - 1]);
    return true;
}

namespace {

// The 16 values of a cell at two steps, and their mix in time.
struct CellValues {
    // Digit 0 is the earlier step and 1 the later; the index runs south-west, south-east,
    // north-east, north-west.
    float e0[4], e1[4], n0[4], n1[4];
    // A NaN fails the comparison in Present, so it counts as missing.
    bool Valid(int k) const { return Present(e0[k]) && Present(e1[k]) && Present(n0[k]) && Present(n1[k]); }
    double East(int k, double tau) const { return float(e0[k] + (e1[k] - e0[k]) * float(tau)); }
    double North(int k, double tau) const { return float(n0[k] + (n1[k] - n0[k]) * float(tau)); }
    // Both components mixed over the cell; false when a corner is missing.
    bool Bilinear(double tx, double ty, double tau, double& u, double& n) const
    {
        if (!(Valid(0) && Valid(1) && Valid(2) && Valid(3)))
            return false;
        const double w[4] = {(1 - ty) * (1 - tx), (1 - ty) * tx, ty * tx, ty * (1 - tx)};
        u = n = 0;
        for (int k = 0; k < 4; ++k) {
            u += w[k] * East(k, tau);
            n += w[k] * North(k, tau);
        }
        return true;
    }
};

CellValues Gather(const CurrentGribStep& a, const CurrentGribStep& b, const GribCell& cell)
{
    // This order must match the weights in Bilinear and the distances in GribCurrentAt.
    const std::size_t at[4] = {cell.sw, cell.se, cell.ne, cell.nw};
    CellValues v{};
    for (int k = 0; k < 4; ++k) {
        v.e0[k] = a.east[at[k]];
        v.e1[k] = b.east[at[k]];
        v.n0[k] = a.north[at[k]];
        v.n1[k] = b.north[at[k]];
    }
    return v;
}

}  // namespace

bool CurrentField::GribCurrentAt(float lon, float lat, double time, double& direction, double& speed) const
{
    if (FieldType != 4)
        return false;
    std::size_t i = 0;
    double tau = 0;
    GribCell cell;
    if (!GribStepPair(time, i, tau) || !LocateCell(Grid, lon, lat, cell))
        return false;
    const CellValues v = Gather(Steps[i - 1], Steps[i], cell);
    const double tx = cell.tx, ty = cell.ty;
    const double factor = IntensityFactor * CurrentFactor * kCurrentKnotsPerMetreSecond;
    double u = 0, n = 0;
    if (v.Bilinear(tx, ty, tau, u, n)) {
        // Exactly still water gives no answer here; it has no direction.
        if (u == 0 && n == 0)
            return false;
        direction = Direction(u, n);
        speed = std::sqrt(u * u + n * n) * factor;
        return true;
    }
    // Squared distances to the corners in cell units: tx = 0.2, ty = 0.1 gives 0.05, 0.65, 1.45,
    // 0.85, so with the south-west missing the south-east answers if it has data.
    const double d[4] = {tx * tx + ty * ty, (1 - tx) * (1 - tx) + ty * ty, (1 - tx) * (1 - tx) + (1 - ty) * (1 - ty),
                         tx * tx + (1 - ty) * (1 - ty)};
    int best = -1;
    for (int k = 0; k < 4; ++k) {
        if (v.Valid(k) && (best < 0 || d[k] < d[best]))
            best = k;
    }
    if (best < 0)
        return false;
    u = v.East(best, tau);
    n = v.North(best, tau);
    direction = Direction(u, n);
    speed = std::sqrt(u * u + n * n) * factor;
    return true;
}

bool CurrentField::GribSpeedAt(float lon, float lat, double time, double& speed) const
{
    std::size_t i = 0;
    double tau = 0;
    GribCell cell;
    if (Steps.empty() || !GribStepPair(time, i, tau) || !LocateCell(Grid, lon, lat, cell))
        return false;
    const CellValues v = Gather(Steps[i - 1], Steps[i], cell);
    double u = 0, n = 0;
    // There is no nearest-corner fallback, so near missing points this gives nothing where
    // GribCurrentAt may still answer.
    if (!v.Bilinear(cell.tx, cell.ty, tau, u, n) || (u == 0 && n == 0))
        return false;
    speed = std::sqrt(u * u + n * n) * IntensityFactor * CurrentFactor * kCurrentKnotsPerMetreSecond;
    return true;
}
