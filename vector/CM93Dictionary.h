#pragma once
// The CM93 dictionary: S-57 acronyms, geometry kinds and value types of the
// class and attribute numbers of CM93 cells, read from two text files, and
// the searches that find those files.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class CM93Dictionary {
public:
    // Both files from one folder; true once both were read.
    bool Load(const std::filesystem::path& folder);

    // Callers check the index against the maximum first.
    const std::string& ClassName(int index) const { return class_names[index]; }
    int ClassGeom(int index) const { return class_geom[index]; }
    const std::string& AttrName(int index) const { return attr_names[index]; }
    char AttrType(int index) const { return attr_types[index]; }

    int max_class_index = 0;
    int max_attr_index = 0;
    std::vector<std::string> class_names;  // "NULLNM" where no line names the index
    std::vector<std::string> attr_names;
    std::vector<int> class_geom;   // 3 area, 2 line, 1 point, -1 none
    std::vector<char> attr_types;  // R B S C L W G, '?' otherwise
    std::string path;              // ends with '/'
    std::uint8_t ok = 0;

private:
    bool LoadClasses(const std::filesystem::path& file);
    bool LoadAttributes(const std::filesystem::path& file, bool attrlut);
};

// Owns at most one dictionary, and the per-scale flags of the header-only
// set-up (A B C D E F G Z).
class cm93manager {
public:
    bool Loadcm93Dictionary(const std::filesystem::path& chartPath);
    static std::unique_ptr<CM93Dictionary> FindDictAlongPath(const std::filesystem::path& chartPath);

    std::unique_ptr<CM93Dictionary> dict;
    std::array<std::uint8_t, 8> header_done{};
};

// The folders from the root down to `folder` itself, each with its trailing
// separator.
std::vector<std::string> CM93CandidateFolders(const std::filesystem::path& folder);

// The search of a whole chart tree: the folder, the folders above it, then a
// traversal of folders whose path names CM93.
std::unique_ptr<CM93Dictionary> FindAndLoadDictFromDir(const std::filesystem::path& folder);
