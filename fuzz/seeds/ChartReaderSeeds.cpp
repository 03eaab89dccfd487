// Seeds of the GRIB catalogue, bathymetry, place-name, MBTiles and BSB
// targets: files written by the program's own writers, the literals of the
// readers' tests, the shipped place names, small MBTiles packages made
// through SQLite, and the BSB tests' charts.
#include "fuzz/seeds/Seeds.h"

#include "charts/BathyGrid.h"
#include "charts/BsbFixtures.h"
#include "platform/gfx/Bitmap.h"
#include "weather/GribCatalog.h"

#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <sstream>

namespace seeds {
namespace {

// The same two entries are written once as each kind of catalogue. The literals of the reader's
// tests follow, but only those that hold a /gribs/grib entry once wrapped.
void AddGribCatalogSeeds(Corpus& corpus)
{
    std::vector<GribEntry> entries(2);
    entries[0].Name = "gfs.grb2";
    entries[0].DateCreation = 16436.25;
    entries[1].Name = "Biscay waves.grb";
    entries[1].DateCreation = 16437.5;
    const char* names[] = {"winds", "waves", "currents"};
    // k picks the seed name in step with the kinds of the loop below, so the two lists must keep
    // the same order.
    int k = 0;
    for (GribCatalogKind kind : {GribCatalogKind::Winds, GribCatalogKind::Waves, GribCatalogKind::Currents})
        corpus.Add("gribcatalog", std::string("written_") + names[k++], GribCatalogText(entries, kind));
    // The tests' catalogues that hold entries (entries alone put under the
    // root).
    k = 0;
    for (const std::string& text : TestLiterals(SourceDir() / "tests" / "weather" / "GribCatalogTest.cpp")) {
        // rfind with position 0 tests the start of the text only. A literal starting with <gribs>
        // does not match, since its sixth character is an s and not the closing bracket, so a
        // whole catalogue is never wrapped twice.
        const std::string document = text.rfind("<grib>", 0) == 0 ? "<gribs>" + text + "</gribs>" : text;
        // k moves on only when a literal is kept, so the test_ numbers have no gaps.
        if (HoldsXml(document, "/gribs/grib")) corpus.Add("gribcatalog", "test_" + std::to_string(k++), document);
    }
}

std::string AsciiGrid(int ncols, int nrows, bool noData)
{
    std::ostringstream out;
    out << "ncols " << ncols << "\nnrows " << nrows << "\nxllcorner -4.75\nyllcorner 47.25\ncellsize 0.05\n"
        << "nodata_value -9999\n";
    for (int i = 0; i < ncols * nrows; ++i) {
        // Values run from 20 down to -179, so both signs occur: cells 0, 1 and 2 give 20, 7 and
        // -6. With noData, cells 3, 10, 17 and so on hold the nodata value instead.
        out << (noData && i % 7 == 3 ? -9999 : -(i * 13 % 200) + 20);
        // Lines break after every tenth value, not at the end of a grid row: a grid of 12 x 2
        // gives lines of 10, 10 and 4 values.
        out << ((i + 1) % 10 == 0 || i + 1 == ncols * nrows ? "\n" : " ");
    }
    return out.str();
}

void AddBathySeeds(Corpus& corpus)
{
    const std::filesystem::path dir = corpus.Scratch("bathy");
    struct Grid {
        const char* name;
        int ncols, nrows;
        bool noData;
    };
    for (const Grid& g : {Grid{"small", 4, 3, false}, Grid{"with_nodata", 10, 6, true}, Grid{"one_cell", 1, 1, false}}) {
        const std::string text = AsciiGrid(g.ncols, g.nrows, g.noData);
        corpus.Add("bathy_ascii", g.name, text);
        std::istringstream in(text);
        BathyGrid grid;
        // The DTM seed comes from the grid just parsed from the text, so a text the reader refuses
        // gives an ASCII seed alone. Each pass writes the same grid.dtm and reads it back before
        // the next one replaces it.
        if (grid.ReadAsciiGrid(in, text.size()) == BathyStatus::Ok &&
            grid.SaveDtm(dir / "grid.dtm") == BathyStatus::Ok)
            corpus.Add("dtm", g.name, FileBytes(dir / "grid.dtm"));
    }
    // The header alone, and a short data line ending the cells.
    corpus.Add("bathy_ascii", "short_line", AsciiGrid(12, 2, false).substr(0, 120) + "\n1 2 3\n");
}

void AddCitySeeds(Corpus& corpus)
{
    const std::string file = FileBytes(SourceDir() / "Data" / "Cities" / "Cities.txt");
    // The cut counts bytes, not lines, so the last line of the seed can be incomplete.
    corpus.Add("cities", "shipped_head", file.substr(0, std::min<std::size_t>(file.size(), 4000)));
    // Literals with a tab are joined, one to a line, into a single seed.
    std::string lines;
    for (const std::string& text : TestLiterals(SourceDir() / "tests" / "charts" / "PlaceNamesTest.cpp"))
        if (text.find('\t') != std::string::npos) lines += text + "\n";
    corpus.Add("cities", "test_lines", lines);
}

// A package of these tiles (zoom, column, row from the south), each the PNG
// given; false when SQLite fails.
bool MakePackage(const std::filesystem::path& file, const std::string& metadata,
                 const std::vector<std::array<int, 3>>& tiles, const std::string& png)
{
    std::error_code ec;
    // The caller gives the same path for every package; CREATE TABLE would fail on tables left by
    // the one before. A file that is not there is no error, and ec is not looked at.
    std::filesystem::remove(file, ec);
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(file.c_str(), &db) == SQLITE_OK;
    // Pages of 512 bytes keep a package inside the fuzzer's input length.
    const std::string schema = "PRAGMA page_size = 512;"
                               "CREATE TABLE metadata (name TEXT, value TEXT);"
                               "CREATE TABLE tiles (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER,"
                               " tile_data BLOB);" + metadata;
    // One call runs all the statements, so the metadata must be empty or end with its own
    // semicolon. The page size has to come before the first table, because it is fixed once the
    // database has content.
    ok = ok && sqlite3_exec(db, schema.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* insert = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "INSERT INTO tiles VALUES (?, ?, ?, ?)", -1, &insert, nullptr) == SQLITE_OK;
    for (const auto& t : tiles) {
        if (!ok) break;
        // SQLite numbers parameters from 1, so the zoom, column and row go to 1, 2 and 3 and the
        // picture to 4.
        for (int k = 0; k < 3; ++k) sqlite3_bind_int(insert, k + 1, t[std::size_t(k)]);
        // SQLITE_STATIC makes SQLite use the caller's bytes without copying them; png outlives the
        // statement.
        sqlite3_bind_blob(insert, 4, png.data(), int(png.size()), SQLITE_STATIC);
        // Without the reset the next tile's values could not be bound to the statement.
        ok = sqlite3_step(insert) == SQLITE_DONE && sqlite3_reset(insert) == SQLITE_OK;
    }
    // The statement goes first, as sqlite3_close refuses a connection that still has one. Both
    // calls accept null, so this end also serves the failed paths.
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return ok;
}

void AddMbTilesSeeds(Corpus& corpus)
{
    const std::filesystem::path dir = corpus.Scratch("mbtiles");
    gfx::Bitmap tile = gfx::Bitmap::Create({8, 8});
    // Every package needs this picture, so without it there are no MBTiles seeds at all.
    if (tile.WritePng(dir / "tile.png") != gfx::Status::Ok) return;
    const std::string png = FileBytes(dir / "tile.png");
    const std::string metadata = "INSERT INTO metadata VALUES ('name', 'seed'), ('format', 'png'),"
                                 " ('bounds', '-180,-85,180,85'), ('minzoom', '0'), ('maxzoom', '2');";
    struct Package {
        const char* name;
        std::string metadata;
        std::vector<std::array<int, 3>> tiles;
    };
    // Tiles are zoom, column, row from the south: in the first package 1, 0, 0 is the south-west
    // quarter of the world and 1, 1, 1 the north-east one. The last package gives two bounds
    // instead of four, a zoom that is no number and a negative one, with its only tile at zoom 3.
    const Package packages[] = {
        {"world", metadata, {{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {2, 3, 0}}},
        {"no_metadata_rows", "", {{0, 0, 0}}},
        {"odd_metadata", "INSERT INTO metadata VALUES ('bounds', '10,50'), ('minzoom', 'x'), ('maxzoom', '-3');",
         {{3, 7, 7}}},
    };
    for (const Package& p : packages)
        if (MakePackage(dir / "x.mbtiles", p.metadata, p.tiles, png))
            corpus.Add("mbtiles", p.name, FileBytes(dir / "x.mbtiles"));
}

void AddBsbSeeds(Corpus& corpus)
{
    struct Chart {
        const char* name;
        int width, height, colours;
        bool no1;
    };
    for (const Chart& c : {Chart{"mercator_12", 60, 40, 12, false}, Chart{"mercator_2", 33, 17, 2, false},
                           Chart{"wide_rows", 700, 6, 100, false}, Chart{"no1", 40, 30, 5, true}}) {
        bsbfix::MercatorGrid g;
        g.width = c.width;
        g.height = c.height;
        // Header, pixels and bit depth all take the same colour count, so they agree with each
        // other.
        std::string bytes = kap::File(bsbfix::MercatorHeader(g, c.colours).Text(),
                                      bsbfix::Pattern(c.width, c.height, c.colours), bsbfix::BitsFor(c.colours));
        // Bit 0 of the first byte makes the target write a .NO1, each byte
        // after it shifted by 9 the way such files are.
        bytes = std::string(1, c.no1 ? '\x01' : '\0') + bytes;
        corpus.Add("bsb", c.name, bytes);
    }
}

}  // namespace

void AddChartReaderSeeds(Corpus& corpus)
{
    // The five parts share only the corpus, so an early return in one, as when the MBTiles picture
    // cannot be written, does not stop those after it.
    AddGribCatalogSeeds(corpus);
    AddBathySeeds(corpus);
    AddCitySeeds(corpus);
    AddMbTilesSeeds(corpus);
    AddBsbSeeds(corpus);
}

}  // namespace seeds
