#pragma once
#include "charts/LatLonBox.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One MBTiles package (an SQLite database with a `metadata` table of
// name/value rows and a `tiles` table whose rows count from the south),
// opened read-only. Every failure of the database layer is thrown as an
// exception derived from std::exception.
class MbTilesPackage {
public:
    // Opens the package, sets its connection's locking mode and page cache,
    // and reads its metadata.
    explicit MbTilesPackage(const std::string& path);
    ~MbTilesPackage();
    MbTilesPackage(const MbTilesPackage&) = delete;
    MbTilesPackage& operator=(const MbTilesPackage&) = delete;

    // From the metadata: "bounds" (west,south,east,north) and the zoom limits.
    bool hasBounds = false;
    LatLonBox bounds;
    int minZoom = 0, maxZoom = 24;

    // The image bytes of a tile, its row counted from the south; false when
    // the package has no such tile. One prepared statement serves every call.
    bool ReadTile(int zoom, int column, int row, std::vector<uint8_t>& bytes);

private:
    struct Connection;
    std::unique_ptr<Connection> db_;
};

// Whether the view's box meets the package's bounds (within 1e-6), the
// view's longitudes first moved by a turn towards the package's.
bool MbTilesBoxesMeet(const LatLonBox& package, const LatLonBox& view);
