#pragma once
// The seed corpora of the fuzz targets, one folder per target: the
// fixtures of the tests (their literal texts, and files made the way the
// tests make theirs), the shipped data files, and files written by the
// program's own writers.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace seeds {

class Corpus {
public:
    explicit Corpus(std::filesystem::path root) : root_(std::move(root)) {}
    // Writes one seed of a target (the target's old seeds go first); seeds
    // longer than the fuzzers take are cut to that length.
    void Add(const std::string& target, const std::string& name, std::string_view bytes);
    void Add(const std::string& target, const std::string& name, const std::vector<std::uint8_t>& bytes);
    // The seeds written so far for `other`, added to `target` too.
    void AddFrom(const std::string& target, const std::string& other);
    // A folder for the files a generator makes before it adds them.
    std::filesystem::path Scratch(const std::string& name) const;
    int Count() const { return count_; }

private:
    std::filesystem::path root_;
    std::vector<std::string> started_;  // targets whose old seeds are gone
    int count_ = 0;
};

inline constexpr std::size_t kMaxSeedBytes = 65536;

// The source tree (tests and Data).
std::filesystem::path SourceDir();
// The string literals of a test source file, adjacent ones joined, escapes
// resolved, raw strings included. A literal joined by + to a constant, one
// of `known` or a literal constant of the file, takes the constant's text.
std::vector<std::string> TestLiterals(const std::filesystem::path& file,
                                      const std::map<std::string, std::string>& known = {});
// The literals of every test file of a folder of tests/.
std::vector<std::string> TestFolderLiterals(const std::string& folder,
                                            const std::map<std::string, std::string>& known = {});
std::string FileBytes(const std::filesystem::path& file);
// Whether the text is an XML document holding a node of the XPath.
bool HoldsXml(std::string_view text, const char* xpath);
// Seeds named so are inputs the reader refuses by design (a damaged file,
// a format it does not read): scripts/fuzz-reach does not ask them to
// reach past the reader's header.
inline const std::string kRefused = "refused_";

void AddNmeaSeeds(Corpus& corpus);
// Chart library: Plexa archives and the datum files.
void AddChartLibrarySeeds(Corpus& corpus);
void AddGribSeeds(Corpus& corpus);
void AddNavObjectSeeds(Corpus& corpus);
void AddSettingsSeeds(Corpus& corpus);
void AddRoutingSeeds(Corpus& corpus);
void AddChartSeeds(Corpus& corpus);
void AddTideSeeds(Corpus& corpus);
void AddLanguageSeeds(Corpus& corpus);
void AddImageSeeds(Corpus& corpus);
void AddDownloadSeeds(Corpus& corpus);
void AddChartReaderSeeds(Corpus& corpus);
void AddCurrentSeeds(Corpus& corpus);
void AddS52Seeds(Corpus& corpus);
void AddSencSeeds(Corpus& corpus);
void AddTessellationSeeds(Corpus& corpus);
void AddCM93Seeds(Corpus& corpus);
// Real producers' files, and seeds of the whole-file targets; last, as it
// takes the other targets' seeds.
void AddRealDataSeeds(Corpus& corpus);

}  // namespace seeds
