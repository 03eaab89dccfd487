/*
 * Reads an MBTiles database through SQLiteCpp. The constructor opens it and copies the metadata
 * into the public fields, after which ReadTile fetches image bytes with one statement kept beside
 * the database in Connection. MbTilesBoxesMeet lets a caller rule a package out by those bounds
 * before reading tiles.
 */
#include "charts/MbTilesPackage.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The member order matters: tile is destroyed before db, as a statement must be finalized before
// its database closes.
struct MbTilesPackage::Connection {
    SQLite::Database db;
    std::unique_ptr<SQLite::Statement> tile;  // prepared on the first tile
    explicit Connection(const std::string& path) : db(path, SQLite::OPEN_READONLY) {}
};

namespace {

// "%i": decimal, or hexadecimal after 0x, or octal after 0; nothing when
// the text is no number or out of range.
bool ParseZoom(const char* text, int& value)
{
    // strtol reports overflow through errno and never clears it. On failure value is left alone,
    // so the default zoom limit stands.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 0);
    if (end == text || errno == ERANGE || v < INT_MIN || v > INT_MAX)
        return false;
    value = int(v);
    return true;
}

} // namespace

MbTilesPackage::MbTilesPackage(const std::string& path)
{
    db_ = std::make_unique<Connection>(path);
    db_->db.exec("PRAGMA locking_mode=EXCLUSIVE");
    db_->db.exec("PRAGMA cache_size=-50000");  // 50,000 KiB of pages
    SQLite::Statement metadata(db_->db, "SELECT * FROM metadata ");
    while (metadata.executeStep()) {
        const std::string name = metadata.getColumn(0).getText();
        const std::string value = metadata.getColumn(1).getText();
        if (name.compare(0, 6, "bounds") == 0) {
            // Fewer than four finite numbers leave hasBounds as it was, so a package without a
            // usable row counts as unbounded.
            double w = 0, s = 0, e = 0, n = 0;
            if (std::sscanf(value.c_str(), "%lg,%lg,%lg,%lg", &w, &s, &e, &n) == 4 && std::isfinite(w) &&
                std::isfinite(s) && std::isfinite(e) && std::isfinite(n)) {
                bounds.Set(std::min(s, n), std::min(w, e), std::max(s, n), std::max(w, e));
                hasBounds = true;
            }
        } else if (name.compare(0, 7, "minzoom") == 0) {
            ParseZoom(value.c_str(), minZoom);
        } else if (name.compare(0, 7, "maxzoom") == 0) {
            ParseZoom(value.c_str(), maxZoom);
        }
    }
}

MbTilesPackage::~MbTilesPackage() = default;

bool MbTilesPackage::ReadTile(int zoom, int column, int row, std::vector<uint8_t>& bytes)
{
    if (!db_->tile)
        db_->tile = std::make_unique<SQLite::Statement>(
            db_->db, "select tile_data from tiles where zoom_level=? AND tile_column=? AND tile_row=?");
    SQLite::Statement& q = *db_->tile;
    // SQLite refuses new bindings while the statement is still on a row of the last call.
    q.reset();
    q.bind(1, zoom);
    q.bind(2, column);
    q.bind(3, row);
    if (!q.executeStep())
        return false;
    const SQLite::Column data = q.getColumn(0);
    const auto* blob = static_cast<const uint8_t*>(data.getBlob());
    const int size = data.getBytes();
    // The blob belongs to the statement, so it is copied. A null or empty one gives no bytes but
    // still returns true.
    bytes.assign(blob, blob + (blob && size > 0 ? size : 0));
    return true;
}

bool MbTilesBoxesMeet(const LatLonBox& package, const LatLonBox& view)
{
    constexpr double kTouch = 1e-6;
    if (package.minLat > view.maxLat + kTouch || view.minLat - kTouch > package.maxLat)
        return false;
    double shift = 0;
    // Package 170..190 and view -185..-175: the view moves to 175..185 and they meet.
    if (view.maxLon < package.minLon)
        shift = 360;
    else if (view.minLon > package.maxLon)
        shift = -360;
    return !(view.minLon + shift - kTouch > package.maxLon || package.minLon > view.maxLon + shift + kTouch);
}
