// Seeds from files real producers made (../shared/realdata beside the
// repository, when it is there), each framed as its target takes it: GRIB
// files cut into their messages, raster charts, S-57 cells, NMEA and AIS
// logs, MBTiles packages cut down to their first zooms. Seeds for the two
// whole-file targets from the generated data as well: the GRIB seeds as
// header scans, the tests' S-57 cells.
#include "fuzz/seeds/Seeds.h"

#include "support/ShellCommand.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace seeds {
namespace {

// The regular files of a folder (and below it), in name order.
std::vector<fs::path> FilesBelow(const fs::path& folder)
{
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(folder, ec))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string Lower(std::string s)
{
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

struct GribMessage {
    int edition = 0;
    std::string bytes;
};

// The messages of a GRIB file, found by their "GRIB" mark whatever lies
// between them, each as long as its section 0 says.
std::vector<GribMessage> GribMessages(const std::string& file)
{
    std::vector<GribMessage> messages;
    for (std::size_t at = file.find("GRIB"); at != std::string::npos && at + 16 <= file.size();
         at = file.find("GRIB", at + 4)) {
        const auto byte = [&](std::size_t k) { return std::uint64_t(static_cast<unsigned char>(file[at + k])); };
        const int edition = int(byte(7));
        std::uint64_t length = 0;
        if (edition == 1)
            length = byte(4) << 16 | byte(5) << 8 | byte(6);
        else if (edition == 2)
            for (int k = 8; k < 16; ++k) length = length << 8 | byte(std::size_t(k));
        else
            continue;
        if (length < 16 || at + length > file.size()) continue;
        messages.push_back({edition, file.substr(at, std::size_t(length))});
        at += std::size_t(length) - 4;
    }
    return messages;
}

void AddGribFiles(Corpus& corpus, const fs::path& folder)
{
    for (const fs::path& f : FilesBelow(folder)) {
        const std::string stem = f.filename().string();
        const std::vector<GribMessage> messages = GribMessages(FileBytes(f));
        // A few messages a file: the first, one from the middle, the last.
        std::vector<std::size_t> picks{0, messages.size() / 2, messages.size() - 1};
        if (messages.empty()) picks.clear();
        picks.erase(std::unique(picks.begin(), picks.end()), picks.end());
        std::string scan;
        for (std::size_t k : picks) {
            const GribMessage& m = messages[k];
            const std::string name = stem + "_" + std::to_string(k);
            corpus.Add(m.edition == 1 ? "grib1" : "grib2", name, m.bytes);
            if (scan.size() + m.bytes.size() <= kMaxSeedBytes) scan += m.bytes;
        }
        if (!scan.empty()) corpus.Add("grib_scan", stem, scan);
    }
}

// A copy of an MBTiles package holding only its lowest zooms, as many as
// fit a seed (at least zoom 0), in small pages; none when SQLite cannot
// work on it.
std::optional<std::string> ReducedPackage(const fs::path& package, const fs::path& copy)
{
    for (int zoom = 3; zoom >= 0; --zoom) {
        std::error_code ec;
        fs::remove(copy, ec);
        fs::copy_file(package, copy, ec);
        if (ec) return {};
        sqlite3* db = nullptr;
        bool ok = sqlite3_open(copy.c_str(), &db) == SQLITE_OK;
        // The tiles are a table, or a view of a map and its images.
        bool view = false;
        sqlite3_stmt* kind = nullptr;
        ok = ok && sqlite3_prepare_v2(db, "SELECT type FROM sqlite_master WHERE name = 'tiles'", -1, &kind, nullptr) ==
                       SQLITE_OK;
        if (ok && sqlite3_step(kind) == SQLITE_ROW)
            view = std::string(reinterpret_cast<const char*>(sqlite3_column_text(kind, 0))) == "view";
        sqlite3_finalize(kind);
        const std::string z = std::to_string(zoom);
        const std::string cut =
            view ? "DELETE FROM map WHERE zoom_level > " + z +
                       "; DELETE FROM images WHERE tile_id NOT IN (SELECT tile_id FROM map);"
                 : "DELETE FROM tiles WHERE zoom_level > " + z + ";";
        ok = ok && sqlite3_exec(db, (cut + "PRAGMA page_size = 512; VACUUM;").c_str(), nullptr, nullptr, nullptr) ==
                       SQLITE_OK;
        sqlite3_close(db);
        if (!ok) return std::nullopt;
        if (zoom == 0 || fs::file_size(copy, ec) <= kMaxSeedBytes) return FileBytes(copy);
    }
    return std::nullopt;
}

void AddRealData(Corpus& corpus, const fs::path& real)
{
    AddGribFiles(corpus, real / "grib");
    for (const fs::path& f : FilesBelow(real / "bsb"))
        corpus.Add("bsb", f.filename().string(), std::string(1, '\0') + FileBytes(f));  // a .kap
    for (const fs::path& f : FilesBelow(real / "s57")) {
        const std::string ext = Lower(f.extension().string());
        if (ext == ".000" && fs::file_size(f) <= kMaxSeedBytes)
            corpus.Add("s57_cell", f.filename().string(), FileBytes(f));
        if (ext == ".txt" && Lower(f.filename().string()) != "readme.txt")
            corpus.Add("cell_names", f.filename().string(), FileBytes(f));
    }
    for (const fs::path& f : FilesBelow(real / "nmea")) {
        // The first lines of each log, in one block and in blocks of varied
        // sizes (the targets' leading bytes).
        std::string text = FileBytes(f);
        text.resize(std::min<std::size_t>(text.size(), 8000));
        const std::string name = f.filename().string();
        corpus.Add("nmea_parser", name, std::string(1, '\0') + text);
        corpus.Add("nmea_parser", name + "_blocks", std::string(1, '\x2b') + text);
        corpus.Add("nmea_handler", name, std::string(2, '\0') + text);
        corpus.Add("nmea_handler", name + "_blocks", std::string("\x11\x07") + text);
        corpus.Add("ais", name, text);
        corpus.Add("stored_routing", name, std::string(1, '\x09') + text);
    }
    for (const fs::path& f : FilesBelow(real / "misc"))
        if (Lower(f.extension().string()) == ".mbtiles") {
            // Cut down to its first zooms, so that it fits a seed whole; a
            // package SQLite cannot work on is damaged.
            const fs::path copy = corpus.Scratch("mbtiles_real") / f.filename();
            if (const std::optional<std::string> reduced = ReducedPackage(f, copy))
                corpus.Add("mbtiles", f.filename().string(), *reduced);
            else
                corpus.Add("mbtiles", kRefused + f.filename().string(), FileBytes(f));
        }
}

}  // namespace

void AddRealDataSeeds(Corpus& corpus)
{
    // The generated GRIB seeds are whole files too.
    corpus.AddFrom("grib_scan", "grib1");
    corpus.AddFrom("grib_scan", "grib2");
    // The tests' cells, written by GDAL's S-57 writer.
    const fs::path cells = corpus.Scratch("s57_cells");
    int status = -1;
    CommandOutput("/usr/bin/python3 '" + (SourceDir() / "tests/fixtures/make_s57_cells.py").string() + "' '" +
                      (SourceDir() / "Data/Enc").string() + "' '" + cells.string() + "' 2>&1",
                  &status);
    if (status != 0) std::fprintf(stderr, "make_s57_cells.py failed: no generated S-57 cell seeds\n");
    for (const fs::path& f : FilesBelow(cells))
        if (f.extension() == ".000") corpus.Add("s57_cell", "generated_" + f.filename().string(), FileBytes(f));

    const fs::path real = SourceDir().parent_path() / "shared" / "realdata";
    std::error_code ec;
    if (fs::is_directory(real, ec))
        AddRealData(corpus, real);
    else
        std::fprintf(stderr, "no %s: no seeds from real files\n", real.c_str());
}

}  // namespace seeds
