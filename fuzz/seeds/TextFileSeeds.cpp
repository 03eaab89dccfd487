// Tide-timetable and language seeds: the beginnings of the shipped
// timetables (two ports to a seed, cut at a form feed as the target cuts
// its input), the timetable texts of the tides tests, and the shipped
// language files.
#include "fuzz/seeds/Seeds.h"

#include "tides/TideStationList.h"

#include <algorithm>
#include <fstream>

namespace seeds {
namespace {

// The first lines of a text.
std::string Head(const std::string& text, int lines)
{
    std::size_t at = 0;
    for (int k = 0; k < lines && at != std::string::npos; ++k) {
        at = text.find('\n', at);
        if (at != std::string::npos) ++at;
    }
    return at == std::string::npos ? text : text.substr(0, at);
}

std::vector<std::filesystem::path> Files(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

void AddTideSeeds(Corpus& corpus)
{
    const std::vector<std::filesystem::path> ports = Files(SourceDir() / "Data" / "Tides");
    for (std::size_t k = 0; k + 1 < ports.size(); k += 2)
        corpus.Add("tide_tables", ports[k].stem().string(),
                   Head(FileBytes(ports[k]), 40) + "\f" + Head(FileBytes(ports[k + 1]), 25));
    // The tides tests' timetables; the damaged ones, which the reader
    // refuses, are named so.
    const std::filesystem::path folder = corpus.Scratch("tides");
    int n = 0;
    for (const std::string& text : TestFolderLiterals("tides"))
        if (text.find('\n') != std::string::npos && text.find(" 0.") != std::string::npos) {
            std::ofstream(folder / "PORT.txt", std::ios::binary | std::ios::trunc) << text;
            TideStationList list;
            const bool read = list.ReadTideTables(folder);
            corpus.Add("tide_tables", (read ? "test_" : kRefused + "test_") + std::to_string(n++), text);
        }
}

void AddLanguageSeeds(Corpus& corpus)
{
    for (const std::filesystem::path& file : Files(SourceDir() / "Data" / "Languages"))
        corpus.Add("language", file.stem().string(), FileBytes(file));
    corpus.Add("language", "crlf_latin1_no_last_end", "Fichier\r\nEntr\xE9" "e\r\n\r\nderni\xE8re");
}

}  // namespace seeds
