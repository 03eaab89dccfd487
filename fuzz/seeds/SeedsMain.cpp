// fuzz_seeds <folder>: writes the seed corpus of every fuzz target into
// <folder>/<target>/.
#include "fuzz/seeds/Seeds.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

namespace seeds {

// The bytes may be short-lived: they are written before the call returns, and AddFrom passes a
// temporary. A missing folder is created here, so a generator needs no set-up.
void Corpus::Add(const std::string& target, const std::string& name, std::string_view bytes)
{
    const fs::path folder = root_ / target;
    std::error_code ec;
    // Only the first seed of a target in this run empties its folder. Without started_, each later
    // Add would delete the seeds written just before it.
    if (std::find(started_.begin(), started_.end(), target) == started_.end()) {
        fs::remove_all(folder, ec);
        started_.push_back(target);
    }
    fs::create_directories(folder, ec);
    // Names must be unique within a target, since a second seed of the same name replaces the
    // first file. A text of 70000 bytes is stored as its first 65536.
    std::ofstream(folder / name, std::ios::binary)
        .write(bytes.data(), std::streamsize(std::min(bytes.size(), kMaxSeedBytes)));
    ++count_;
}

void Corpus::Add(const std::string& target, const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    Add(target, name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void Corpus::AddFrom(const std::string& target, const std::string& other)
{
    std::error_code ec;
    // The listing is finished before the first Add, so the copies cannot disturb it, and the sort
    // makes the order independent of the file system. A missing folder gives no files. The seed
    // "plain" of "cell_names" arrives as "cell_names_plain".
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(root_ / other, ec))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) Add(target, other + "_" + f.filename().string(), FileBytes(f));
}

fs::path Corpus::Scratch(const std::string& name) const
{
    // The folder is emptied on each call, so a generator must add its files before it asks for the
    // same name again.
    const fs::path folder = root_ / ".scratch" / name;
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    return folder;
}

fs::path SourceDir() { return CORVANE_SOURCE_DIR; }

std::string FileBytes(const fs::path& file)
{
    // A file that cannot be opened yields an empty string, not an error.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool HoldsXml(std::string_view text, const char* xpath)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size())) return false;
    // pugixml throws on a malformed XPath, which counts here as nothing found.
    try {
        return bool(doc.select_node(xpath));
    } catch (const pugi::xpath_exception&) {
        return false;
    }
}

}  // namespace seeds

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
        return 2;
    }
    seeds::Corpus corpus(argv[1]);
    seeds::AddNmeaSeeds(corpus);
    seeds::AddGribSeeds(corpus);
    seeds::AddNavObjectSeeds(corpus);
    seeds::AddSettingsSeeds(corpus);
    seeds::AddRoutingSeeds(corpus);
    seeds::AddChartSeeds(corpus);
    seeds::AddTideSeeds(corpus);
    seeds::AddLanguageSeeds(corpus);
    seeds::AddImageSeeds(corpus);
    seeds::AddChartReaderSeeds(corpus);
    seeds::AddDownloadSeeds(corpus);
    seeds::AddCurrentSeeds(corpus);
    seeds::AddS52Seeds(corpus);
    seeds::AddSencSeeds(corpus);
    seeds::AddTessellationSeeds(corpus);
    seeds::AddCM93Seeds(corpus);
    seeds::AddChartLibrarySeeds(corpus);
    seeds::AddRealDataSeeds(corpus);
    std::error_code ec;
    // The generators read their working files back from this folder, so it can go only after the
    // last of them has run.
    fs::remove_all(fs::path(argv[1]) / ".scratch", ec);
    std::printf("%d seeds in %s\n", corpus.Count(), argv[1]);
    return 0;
}
