/*
 * Loads one source of currents from its files and tells which way and how fast the water flows at
 * a point and time. The constructor picks a loader by type; the loader appends fields, and the
 * atlas loaders then gather the fields' nodes into one list. For the two mesh types the triangle
 * lists are read next and matched to that node count, and the positions are indexed last, so the
 * order matters. A mesh query goes from the nearest node to the triangle around the point and
 * blends its corners; grid and GRIB queries are passed on to the fields.
 */
#include "weather/CurrentSource.h"

#include "core/Bearings.h"
#include "core/FileUtilities.h"
#include "core/NavMath.h"
#include "core/Viewport.h"
#include "render/RenderContext.h"
#include "tides/TideStationList.h"
#include "weather/CurrentAtlasFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>

namespace {

constexpr float kLargestFloat = 3.4028235e38f;
constexpr double kMeshReach = 9260.0;  // metres from the nearest node outside the mesh

}  // namespace

// Finds on which side of ab, ac and bc the point lies and compares the signs alone, so either
// winding of the corners works. With a (0,0), b (4,0), c (0,4) and p (1,1) the products are 4, -4
// and 8: ab and ac differ and bc agrees with ab, so p is inside. A product of zero counts as not
// positive, so whether a point on an edge is inside depends on the edge.
bool PointInTriangle(const KdPoint& p, const KdPoint& a, const KdPoint& b, const KdPoint& c)
{
    const bool sab = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) > 0;
    const bool sac = (c.x - a.x) * (p.y - a.y) - (c.y - a.y) * (p.x - a.x) > 0;
    if (sac == sab)
        return false;
    const bool sbc = (c.x - b.x) * (p.y - b.y) - (c.y - b.y) * (p.x - b.x) > 0;
    return sbc == sab;
}

CurrentSource::CurrentSource(const std::filesystem::path& path, int type, const CurrentPortMap& ports, bool& ok,
                             int atlasType)
    : SourcePath(path), PortMap(ports), SourceType(type)
{
    // Stays false for a type outside 1 to 4 and for a load that fails. The object exists all the
    // same, so the caller has to look at ok.
    ok = false;
    switch (type) {
    case 1:
    case 2:
        // The atlas loader alone decides ok; the mesh lists do not. LoadMesh needs the node count
        // the loader leaves behind, and NearestNode answers -1 until the index is built.
        if (type == 1 ? LoadDefaultAtlas() : LoadShomAtlas()) {
            LoadMesh(type == 1 ? "d" : "s");
            BuildNodeIndex();
            ok = true;
        }
        break;
    case 3: ok = LoadGridAtlas(atlasType); break;
    case 4: ok = AddGribFile(path); break;
    default: break;
    }
}

// A node's number is its place in this list: with 100 nodes in the first field, node 5 of the
// second is 105. The triangle lists refer to nodes by these numbers, so Fields must keep its order
// once the mesh is read.
void CurrentSource::GatherNodes()
{
    Nodes.clear();
    for (const auto& f : Fields)
        Nodes.insert(Nodes.end(), f->Nodes.begin(), f->Nodes.end());
}

bool CurrentSource::LoadDefaultAtlas()
{
    FileNames.clear();
    std::vector<std::string> names;
    ListFilesNarrow(SourcePath / "Default" / "*", names);
    if (names.empty())
        return false;
    std::erase_if(names, [](const std::string& n) { return n.find(".cur") == std::string::npos; });
    for (const std::string& name : names) {
        bool ok = false;
        auto field = std::make_unique<CurrentField>(SourcePath / "Default" / name, 1, PortMap, ok);
        if (ok)
            Fields.push_back(std::move(field));
    }
    // Names whose field could not be built stay in the list, so FileNames can be longer than
    // Fields.
    FileNames = names;
    GatherNodes();
    return true;
}

bool CurrentSource::LoadShomAtlas()
{
    FileNames.clear();
    // Each of the nine folders must list something: the first that lists nothing ends the load
    // with false, before the nodes are gathered.
    for (int n = 557; n <= 565; ++n) {
        const std::filesystem::path folder = SourcePath / "Shom" / std::to_string(n);
        std::vector<std::string> names;
        ListFilesNarrow(folder / "*", names);
        if (names.empty())
            return false;
        std::erase_if(names, [](const std::string& name) { return name.find('.') != std::string::npos; });
        for (const std::string& name : names) {
            bool ok = false;
            auto field = std::make_unique<CurrentField>(folder / name, 2, PortMap, ok);
            if (ok)
                Fields.push_back(std::move(field));
        }
        FileNames.insert(FileNames.end(), names.begin(), names.end());
    }
    GatherNodes();
    return true;
}

bool CurrentSource::LoadGridAtlas(int atlasType)
{
    // A value other than 1 selects the low atlas.
    const char* name = atlasType == 1 ? "Atlas-high" : "Atlas-low";
    bool ok = false;
    auto field = std::make_unique<CurrentField>(SourcePath / "Atlas" / (std::string(name) + ".cur"), 3, PortMap, ok);
    if (!ok)
        return false;
    Fields.push_back(std::move(field));
    if (atlasType == 0 || atlasType == 1)
        FileNames = {name};
    GatherNodes();
    return true;
}

void CurrentSource::LoadMesh(const char* prefix)
{
    std::string text;
    Triangles.clear();
    NodeTriangles.clear();
    if (ReadAtlasFile(SourcePath / (std::string(prefix) + "ListTri"), text))
        Triangles = ParseTriangleList(text);
    if (ReadAtlasFile(SourcePath / (std::string(prefix) + "ListVert"), text))
        NodeTriangles = ParseVertexList(text);
    // Needs both lists and the final node count. The lookups below index Triangles, NodeTriangles
    // and Nodes with the numbers found in the lists, without a range check of their own.
    SanitizeMesh(Nodes.size(), Triangles, NodeTriangles);
}

// NodePositions stays beside the tree because each search takes it again. It has the order and
// size of Nodes, so the index a search returns is valid for both.
void CurrentSource::BuildNodeIndex()
{
    NodePositions.clear();
    for (const CurrentAtlasPoint& n : Nodes)
        NodePositions.push_back({double(n.Lon), double(n.Lat)});
    NodeIndex = std::make_unique<PointKdTree>();
    NodeIndex->Build(NodePositions);
}

void CurrentSource::GetBounds(float& west, float& south, float& east, float& north)
{
    // Starts from an inverted box that the first field's bounds replace. Without fields it stays
    // inverted, west greater than east, which tells an empty source from a real area.
    west = south = kLargestFloat;
    east = north = -kLargestFloat;
    for (const auto& f : Fields) {
        float w = 0, s = 0, e = 0, n = 0;
        f->GetBounds(w, s, e, n);
        west = std::min(west, w);
        south = std::min(south, s);
        east = std::max(east, e);
        north = std::max(north, n);
    }
}

void CurrentSource::DescribeFields(std::vector<FieldDescription>& list) const
{
    list.clear();
    for (const auto& f : Fields) {
        FieldDescription d;
        f->Describe(d);
        list.push_back(d);
    }
}

// Describes the first field only. Mesh atlases have no regular grid, so types 1 and 2 give zeros,
// as does a source without fields.
void CurrentSource::GetGridSize(int& nx, int& ny, double& dx, double& dy) const
{
    nx = ny = 0;
    dx = dy = 0;
    if (Fields.empty())
        return;
    const CurrentField& f = *Fields.front();
    if (SourceType == 3) {
        nx = f.Nx, ny = f.Ny, dx = f.Dx, dy = f.Dy;
    } else if (SourceType == 4) {
        nx = f.Grid.nx, ny = f.Grid.ny, dx = f.Grid.dx, dy = f.Grid.dy;
    }
}

bool CurrentSource::GridAtlasCurrentAt(float lon, float lat, double time, const TideStationList& ports,
                                       double& direction, double& speed) const
{
    // LoadGridAtlas makes a single field, so the first one is enough; the test for an empty list
    // has to come before front().
    return SourceType == 3 && !Fields.empty() &&
           Fields.front()->GridAtlasCurrentAt(lon, lat, time, ports, direction, speed);
}

bool CurrentSource::GribCurrentAt(float lon, float lat, double time, double& direction, double& speed) const
{
    // Fields are asked in the order they were added, and the first that answers wins where files
    // overlap in area or time.
    for (const auto& f : Fields) {
        if (f->GribCurrentAt(lon, lat, time, direction, speed))
            return true;
    }
    return false;
}

bool CurrentSource::AddGribFile(const std::filesystem::path& path)
{
    bool ok = false;
    auto field = std::make_unique<CurrentField>(path, 4, PortMap, ok);
    if (!ok)
        return false;
    // Appends to the fields already there, so one source can hold several files. A file that fails
    // leaves the source as it was.
    Fields.push_back(std::move(field));
    return true;
}

void CurrentSource::SetIntensity(int percent)
{
    for (const auto& f : Fields)
        f->SetIntensity(percent);
}

// Takes a factor, 0.8 for 80 percent, where SetIntensity takes the percent itself. Only the fields
// present now are reached: a file added later needs the call again.
void CurrentSource::SetIntensityFactor(double factor)
{
    for (const auto& f : Fields)
        f->IntensityFactor = factor;
}

void CurrentSource::SetCurrentFactor(double factor)
{
    for (const auto& f : Fields)
        f->CurrentFactor = factor;
}

// ---- Mesh

std::int64_t CurrentSource::NearestNode(const KdPoint& q) const
{
    if (!NodeIndex || NodeIndex->Empty())
        return -1;
    // The infinite reach means that a non-empty index gives a node however far away the point is;
    // limiting the distance is left to the caller.
    return NodeIndex->Nearest(q, NodePositions, std::numeric_limits<double>::infinity());
}

bool CurrentSource::Holds(std::int32_t triangle, const KdPoint& q) const
{
    const MeshTriangle& t = Triangles[std::size_t(triangle)];
    return PointInTriangle(q, NodePositions[std::size_t(t.a)], NodePositions[std::size_t(t.b)],
                           NodePositions[std::size_t(t.c)]);
}

// The nearest node need not be a corner of the triangle that holds the point, for instance in a
// long, thin triangle. The search therefore widens by one ring: the triangles around each corner
// of the node's own triangles. The set drops the duplicates that neighbours share.
std::vector<std::int32_t> CurrentSource::Candidates(std::int64_t nearest) const
{
    const std::vector<std::int32_t>& own = NodeTriangles[std::size_t(nearest)];
    std::set<std::int32_t> set;
    for (std::int32_t k : own) {
        const MeshTriangle& t = Triangles[std::size_t(k)];
        for (std::int32_t corner : {t.a, t.b, t.c})
            set.insert(NodeTriangles[std::size_t(corner)].begin(), NodeTriangles[std::size_t(corner)].end());
    }
    // The callers have already tested the node's own triangles.
    for (std::int32_t k : own)
        set.erase(k);
    return {set.begin(), set.end()};
}

bool CurrentSource::FindMeshTriangle(float lon, float lat, std::array<CurrentAtlasPoint, 3>& corners) const
{
    const KdPoint q{double(lon), double(lat)};
    const std::int64_t n = NearestNode(q);
    if (n < 0)
        return false;
    const auto take = [&](std::int32_t k) {
        const MeshTriangle& t = Triangles[std::size_t(k)];
        corners = {Nodes[std::size_t(t.a)], Nodes[std::size_t(t.b)], Nodes[std::size_t(t.c)]};
        return true;
    };
    // The few triangles at the nearest node come first, since they usually hold the point; the
    // wider ring is built only when they do not.
    for (std::int32_t k : NodeTriangles[std::size_t(n)]) {
        if (Holds(k, q))
            return take(k);
    }
    for (std::int32_t k : Candidates(n)) {
        if (Holds(k, q))
            return take(k);
    }
    // Only corners[0] is meaningful on this path; the two others keep what the caller had in them.
    corners[0] = Nodes[std::size_t(n)];
    return false;
}

bool CurrentSource::MeshCurrentAt(float lon, float lat, double time, const TideStationList& ports, int intensity,
                                  double currentFactor, double& direction, double& speed,
                                  double& coefficient) const
{
    if (!WithinAtlasSpan(ports, time) || Nodes.empty())
        return false;
    std::array<CurrentAtlasPoint, 3> corners;
    const bool inside = FindMeshTriangle(lon, lat, corners);
    // The percent and the overall factor multiply: 80 percent and 1.1 give 0.88. Both come as
    // arguments, so the factors stored in the fields play no part here.
    const double factor = intensity * 0.01 * currentFactor;
    // Each node is evaluated at its own tide hour and coefficient, so the three corners of a
    // triangle may stand at different moments of the tide.
    const auto value = [&](const CurrentAtlasPoint& node, CurrentVector& v, double& c) {
        TideHour h;
        if (!NodeTideHour(node, ports, time, h))
            return false;
        v = AtlasTableValue(node, float(NodeHours(node, h)), float(h.Coefficient));
        c = h.Coefficient;
        return true;
    };
    if (inside) {
        CurrentVector v[3];
        double c[3];
        float d[3];
        for (int k = 0; k < 3; ++k) {
            // One corner without a tide fails the whole query; the other two are not blended
            // without it.
            if (!value(corners[std::size_t(k)], v[k], c[k]))
                return false;
            d[k] = float(GreatCircleDistance(lon, lat, corners[std::size_t(k)].Lon, corners[std::size_t(k)].Lat));
        }
        // Products of the two other distances are the inverse distances multiplied by d0*d1*d2,
        // which avoids dividing by zero on a corner. Distances 1, 2 and 2 give 4, 2 and 2, hence
        // weights 0.5, 0.25 and 0.25; at corner 0 itself the other two products vanish and its
        // weight is 1.
        const float w[3] = {d[1] * d[2], d[0] * d[2], d[0] * d[1]};
        const float sum = w[0] + w[1] + w[2];
        float u = 0, n = 0;
        for (int k = 0; k < 3; ++k) {
            // A degenerate triangle with the point on two corners: the first of them.
            const float weight = sum > 0 ? w[k] / sum : (d[k] == 0 ? 1.0f : 0.0f);
            // Components are blended rather than angles: equal currents towards 350 and 10 degrees
            // give 0, where averaging the angles would give 180.
            u += v[k].east * weight;
            n += v[k].north * weight;
            if (sum <= 0 && d[k] == 0)
                break;
        }
        // With east as the first argument the angle runs clockwise from north: east 1, north 0
        // gives 90 degrees.
        direction = NormalizeAngle360(std::atan2(double(u), double(n)) * 57.29577951308232);
        speed = std::sqrt(double(u) * u + double(n) * n) * factor;
        coefficient = (c[0] + c[1] + c[2]) / 3.0;
        return true;
    }
    const CurrentAtlasPoint& node = corners[0];
    // Tested before the tide is computed, so a point far off the mesh costs only the search.
    if (GreatCircleDistance(lon, lat, node.Lon, node.Lat) >= kMeshReach)
        return false;
    CurrentVector v;
    double c = 0;
    if (!value(node, v, c))
        return false;
    direction = NormalizeAngle360(std::atan2(double(v.east), double(v.north)) * 57.29577951308232);
    speed = std::hypot(double(v.east), double(v.north)) * factor;
    coefficient = c;
    return true;
}

// ---- Drawing

void CurrentSource::DrawArrows(RenderContext& rc, const Viewport& view, const TideStationList& ports, double day)
{
    for (const auto& f : Fields) {
        if (view.Currents.ShowGradient)
            f->DrawPlainArrows(rc, view, ports, day);
        else
            f->DrawArrows(rc, view, ports, day);
    }
}

void CurrentSource::DrawGridCurrents(RenderContext& rc, const Viewport& view, const TideStationList& ports,
                                     double day)
{
    for (const auto& f : Fields)
        f->DrawSpeedField(rc, view, ports, day);
}

void CurrentSource::DrawFieldZones(RenderContext& rc, const Viewport& view)
{
    for (const auto& f : Fields)
        f->DrawZone(rc, view);
}

namespace {

// Draws each edge on its own and skips one that SegmentToScreen declines, so a triangle partly in
// view still shows its other edges.
void DrawTriangle(RenderContext& rc, const Viewport& view, const std::vector<KdPoint>& at, const MeshTriangle& t,
                  const gfx::Brush& brush, float width)
{
    const auto p = [&](std::int32_t k) { return LonLat{float(at[std::size_t(k)].x), float(at[std::size_t(k)].y)}; };
    const std::pair<std::int32_t, std::int32_t> edges[3] = {{t.a, t.b}, {t.b, t.c}, {t.a, t.c}};
    for (const auto& [from, to] : edges) {
        float ax = 0, ay = 0, bx = 0, by = 0;
        if (view.SegmentToScreen(p(from), p(to), ax, ay, bx, by))
            rc.Target.DrawLine({ax, ay}, {bx, by}, brush, width);
    }
}

}  // namespace

void CurrentSource::DrawMesh(RenderContext& rc, const Viewport& view) const
{
    // The corners index NodePositions, which is filled for mesh atlases only. A grid atlas gathers
    // nodes without positions, and the differing sizes end the call here.
    if (NodePositions.size() != Nodes.size())
        return;
    for (const MeshTriangle& t : Triangles)
        DrawTriangle(rc, view, NodePositions, t, rc.LightSlateGray, 0.5f);
}

// Shows how FindMeshTriangle searches: the same two steps, with the group of triangles that gave
// the hit in thin lines and the holding triangle in a thick one. The nearest node is marked even
// when no triangle holds the point.
void CurrentSource::DrawMeshProbe(float lon, float lat, RenderContext& rc, const Viewport& view) const
{
    const KdPoint q{double(lon), double(lat)};
    const std::int64_t n = NearestNode(q);
    if (n < 0)
        return;
    const gfx::Brush red = gfx::Brush::Solid({1, 0, 0, 1});
    const std::vector<std::int32_t>& own = NodeTriangles[std::size_t(n)];
    const auto holding = [&](const std::vector<std::int32_t>& list) {
        const auto it = std::find_if(list.begin(), list.end(), [&](std::int32_t k) { return Holds(k, q); });
        return it == list.end() ? -1 : *it;
    };
    std::int32_t found = holding(own);
    if (found >= 0) {
        for (std::int32_t k : own)
            DrawTriangle(rc, view, NodePositions, Triangles[std::size_t(k)], red, 0.5f);
    } else {
        const std::vector<std::int32_t> candidates = Candidates(n);
        found = holding(candidates);
        if (found >= 0) {
            std::printf("- %zu\n", candidates.size());
            std::fflush(stdout);
            for (std::int32_t k : candidates)
                DrawTriangle(rc, view, NodePositions, Triangles[std::size_t(k)], red, 0.5f);
        }
    }
    if (found >= 0)
        DrawTriangle(rc, view, NodePositions, Triangles[std::size_t(found)], red, 2.0f);
    float x = 0, y = 0;
    if (view.PointToScreen({Nodes[std::size_t(n)].Lon, Nodes[std::size_t(n)].Lat}, x, y))
        rc.Target.FillEllipse({{x, y}, 5, 5}, red);
}
