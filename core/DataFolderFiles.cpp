/*
 * Finds the data folder, lists and counts files in it by extension, recognises a CM93 tree and
 * removes aged GRIB files. The functions keep no state: each call reads the disk again, so a
 * result is only as fresh as its call. The four typed listings share ListByExtension and differ
 * only in the extension they pass. Where the order of entries decides the outcome, as in
 * FirstEntry and FindMbTilesPackages, the names are collected first and then walked in a listing
 * order.
 */
#include "core/DataFolderFiles.h"
#include "core/FileNames.h"
#include "core/FileUtilities.h"
#include "platform/Folders.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace fs = std::filesystem;

fs::path FindDataFolder()
{
    for (const fs::path& documents : {folders::PublicDocuments(), folders::Documents()}) {
        const fs::path candidate = documents / "Corvane";
        std::error_code ec;
        // symlink_status does not follow links, so a link whose target is gone still counts as
        // existing. A status that cannot be read counts as missing, and the search goes on.
        if (fs::exists(fs::symlink_status(candidate, ec)))
            return candidate;
    }
    return {};
}

int DeleteOldGribs(const fs::path& gribsFolder, bool deleteOld, int nbOfDays, double nowDayCount)
{
    if (!deleteOld || gribsFolder.empty())
        return 0;
    std::vector<std::string> names;
    // The names are collected before the first removal, so deleting does not disturb a listing in
    // progress.
    ListFilesNarrow(gribsFolder / "*", names);
    int deleted = 0;
    for (const std::string& name : names) {
        const fs::path file = gribsFolder / name;
        double fileDay = 0.0;
        if (!GetFileDateTime(file, fileDay))
            continue;
        // Both dates are cut to whole days before subtracting, so the time of day plays no part: a
        // file from 99.9 is one day old at 100.1 and goes when nbOfDays is 1. With nbOfDays 0,
        // today's files go too, while files dated tomorrow stay.
        if (std::trunc(nowDayCount) - std::trunc(fileDay) < nbOfDays)
            continue;
        // The extension is not consulted: the edition decides, so a file that does not read as
        // edition 1 or 2 stays however old it is.
        const int edition = GetGribEdition(file);
        if (edition != 1 && edition != 2)
            continue;
        std::error_code ec;
        // remove gives false when the file is already gone, so only deletions made here are
        // counted.
        if (fs::remove(file, ec))
            ++deleted;
    }
    return deleted;
}

namespace {

void ListByExtension(const fs::path& folder, const std::wstring& extension, std::vector<std::wstring>& names)
{
    names.clear();
    std::vector<std::wstring> listed;
    ListFiles(folder / "*", listed);
    // A name without a dot is refused before its extension is asked for, so a file called just
    // "pol" is not listed as a polar.
    for (const std::wstring& name : listed)
        if (name.find(L'.') != std::wstring::npos && GetExtensionW(name) == extension)
            names.push_back(StripExtensionW(name));
}

} // namespace

void ListPolarFiles(const fs::path& folder, std::vector<std::wstring>& names) { ListByExtension(folder, L"pol", names); }
void ListSailFiles(const fs::path& folder, std::vector<std::wstring>& names) { ListByExtension(folder, L"sail", names); }
void ListDtmFiles(const fs::path& folder, std::vector<std::wstring>& names) { ListByExtension(folder, L"dtm", names); }
void ListRoutingFiles(const fs::path& folder, std::vector<std::wstring>& names) { ListByExtension(folder, L"rtg", names); }

int CountCm93CellFiles(const fs::path& folder)
{
    int count = 0;
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    // A failed step sets ec and ends the walk with the count reached so far; a folder that cannot
    // be opened at all gives 0.
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // The type query has its own error code because ec is the loop condition: one unreadable
        // entry must not end the walk. Such an entry is then judged by its name.
        std::error_code typeError;
        if (it->is_directory(typeError))
            continue;
        const std::string name = it->path().filename().string();
        const auto dot = name.rfind('.');
        // The dot and one character must be all that is left: in "00300000.A" the size is 10 and
        // the dot is at 8, which leaves 2.
        if (dot == std::string::npos || name.size() - dot != 2)
            continue;
        const char e = name.back();
        if ((e >= 'A' && e <= 'G') || e == 'Z')
            ++count;
    }
    return count;
}

namespace {

// The first entry of `folder` that `take` accepts, in the order Windows
// lists them (not the file system's own, which puts a tree's CM93ATTR
// folder before its blocks on some disks and not on others).
template <class Pred> bool FirstEntry(const fs::path& folder, Pred take, std::string& name)
{
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return false;
    std::vector<std::string> names;
    ListEntriesNarrow(folder / "*", names);
    for (const std::string& n : names)
        if (take(n)) {
            name = n;
            return true;
        }
    return false;
}

}  // namespace

bool IsCM93ChartFolder(const fs::path& folder)
{
    std::string block;
    auto hasDigit = [](const std::string& n) {
        for (char c : n)
            if (std::isdigit(static_cast<unsigned char>(c))) return true;
        return false;
    };
    // "CM93ATTR" also has eight characters and digits, so it passes this test. Only the listing
    // order keeps it from being picked: a block name that starts with a digit sorts ahead of it.
    if (!FirstEntry(folder, [&](const std::string& n) { return n.size() == 8 && hasDigit(n); }, block)) return false;
    std::error_code ec;
    const fs::path blockFolder = folder.string() + "/" + block;
    if (!fs::is_directory(blockFolder, ec)) return false;
    std::string letter;
    auto isLetter = [](const std::string& n) {
        return n.size() == 1 && ((n[0] >= 'A' && n[0] <= 'G') || (n[0] >= 'a' && n[0] <= 'g'));
    };
    if (!FirstEntry(blockFolder, isLetter, letter)) return false;
    return fs::is_directory(blockFolder.string() + "/" + letter, ec);
}

std::vector<std::string> FindMbTilesPackages(const std::vector<std::string>& folders)
{
    std::vector<std::string> found;
    for (const std::string& folder : folders) {
        std::error_code ec;
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(folder), ec))
            if (entry.is_regular_file(ec))
                names.push_back(entry.path().filename().string());
        // The listing order of the folder: names compared without case.
        std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
            // Names that differ only in case compare as equal here, and std::sort promises no
            // order between them.
            return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
                return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
            });
        });
        for (const std::string& name : names) {
            const std::size_t dot = name.rfind('.');
            const std::string extension = dot == std::string::npos ? name : name.substr(dot + 1);
            if (extension == "mbtiles")
                found.push_back((std::filesystem::path(folder) / name).string());
        }
    }
    return found;
}
