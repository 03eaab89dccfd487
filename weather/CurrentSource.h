#pragma once
// One source of the current library: the Default mesh atlas (type 1), the
// SHOM mesh atlas (type 2), the grid atlas (type 3) or GRIB current files
// (type 4). It builds its fields from its files when it is constructed; a
// mesh atlas also gathers the nodes of all its files, reads its triangle
// mesh and indexes the nodes for the nearest-node search.
//
// Atlas folder layout (A the atlas folder):
//   type 1  A/Default/*  (names holding ".cur"), mesh lists A/dListTri, A/dListVert
//   type 2  A/Shom/557 .. A/Shom/565 (names without "."), A/sListTri, A/sListVert
//   type 3  A/Atlas/Atlas-low.cur, or Atlas-high.cur with [Currents] AtlasType 1
// Files are taken in the order of the folder listing (case-insensitive by
// name); the mesh lists index the nodes in that order.

#include "core/PointKdTree.h"
#include "weather/CurrentAtlasPoint.h"
#include "weather/CurrentField.h"

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class RenderContext;
class TideStationList;
struct Viewport;

bool PointInTriangle(const KdPoint& p, const KdPoint& a, const KdPoint& b, const KdPoint& c);

class CurrentSource {
public:
    // path: the atlas folder (types 1 to 3) or a GRIB current file; a GRIB
    // source built on a folder starts without fields. atlasType: [Currents]
    // AtlasType for type 3.
    CurrentSource(const std::filesystem::path& path, int type, const CurrentPortMap& ports, bool& ok,
                  int atlasType = 0);
    CurrentSource(const CurrentSource&) = delete;
    CurrentSource& operator=(const CurrentSource&) = delete;

    void GetBounds(float& west, float& south, float& east, float& north);
    void DescribeFields(std::vector<FieldDescription>& list) const;
    void GetGridSize(int& nx, int& ny, double& dx, double& dy) const;
    int GetType() const { return SourceType; }
    bool GridAtlasCurrentAt(float lon, float lat, double time, const TideStationList& ports, double& direction,
                            double& speed) const;
    bool GribCurrentAt(float lon, float lat, double time, double& direction, double& speed) const;
    bool AddGribFile(const std::filesystem::path& path);
    // The library's load of an entry's file.
    bool Load(const std::string& path) { return AddGribFile(path); }
    void SetIntensity(int percent);
    void SetIntensityFactor(double factor);
    void SetCurrentFactor(double factor);

    // Mesh atlases: the corners of a triangle that holds the point (true),
    // or the nearest node in corners[0] (false; nothing without nodes).
    bool FindMeshTriangle(float lon, float lat, std::array<CurrentAtlasPoint, 3>& corners) const;
    // The current of a mesh atlas at a point and time, from the three corners
    // around it weighted by inverse distance, or from the nearest node within
    // 9260 m. intensity in percent; coefficient the mean of the corners'.
    bool MeshCurrentAt(float lon, float lat, double time, const TideStationList& ports, int intensity,
                       double currentFactor, double& direction, double& speed, double& coefficient) const;

    void DrawArrows(RenderContext& rc, const Viewport& view, const TideStationList& ports, double day);
    void DrawGridCurrents(RenderContext& rc, const Viewport& view, const TideStationList& ports, double day);
    void DrawFieldZones(RenderContext& rc, const Viewport& view);
    void DrawMesh(RenderContext& rc, const Viewport& view) const;
    void DrawMeshProbe(float lon, float lat, RenderContext& rc, const Viewport& view) const;

    std::filesystem::path SourcePath;
    std::vector<std::string> FileNames;
    CurrentPortMap PortMap;
    std::vector<std::unique_ptr<CurrentField>> Fields;
    std::vector<CurrentAtlasPoint> Nodes;
    std::vector<KdPoint> NodePositions;
    std::unique_ptr<PointKdTree> NodeIndex;
    int SourceType = 0;
    std::vector<MeshTriangle> Triangles;
    std::vector<std::vector<std::int32_t>> NodeTriangles;

private:
    bool LoadDefaultAtlas();
    bool LoadShomAtlas();
    bool LoadGridAtlas(int atlasType);
    void LoadMesh(const char* prefix);
    void BuildNodeIndex();
    void GatherNodes();
    std::int64_t NearestNode(const KdPoint& q) const;
    bool Holds(std::int32_t triangle, const KdPoint& q) const;
    // The triangles of the nearest node's neighbours, without its own, in
    // increasing order.
    std::vector<std::int32_t> Candidates(std::int64_t nearest) const;
};
