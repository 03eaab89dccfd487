/*
 * Brings a chosen GRIB file into the GRIB folder and offers it to a library. AddIntoGribFolder
 * copies the file, calls the library's add function and, on refusal, asks for a reason, removes a
 * copy it made itself, and reports. The copy is written under a temporary name and renamed when
 * complete, so a half-written file never carries the final name.
 */
#include "app/GribFolderCopy.h"

#include "app/ShowMessage.h"
#include "core/Configuration.h"
#include "core/ProgramLog.h"
#include "core/TextConversions.h"
#include "weather/GribData.h"

#include <system_error>

namespace {

// A temporary name beside the destination that no catalogue scan takes
// for a GRIB file of its own.
std::filesystem::path PartialCopyName(const std::filesystem::path& destination)
{
    // Staying in the same folder lets the final step be a plain rename: "a.grb" is first written
    // as ".a.grb.part".
    return destination.parent_path() / ("." + destination.filename().string() + ".part");
}

} // namespace

bool CopyIntoGribFolder(const std::filesystem::path& chosen, const std::filesystem::path& destination)
{
    std::error_code ec;
    // A file already there is used as it is, without comparing contents.
    if (std::filesystem::exists(destination, ec))
        return true;
    const std::filesystem::path partial = PartialCopyName(destination);
    // Removes what an interrupted copy may have left, since copy_file refuses an existing target.
    std::filesystem::remove(partial, ec);
    if (!std::filesystem::copy_file(chosen, partial, ec) || ec) {
        std::filesystem::remove(partial, ec);
        return false;
    }
    // Looked at again because the copy can take time and a rename may replace an existing file.
    if (std::filesystem::exists(destination, ec)) {  // another copy came first
        std::filesystem::remove(partial, ec);
        return true;
    }
    std::filesystem::rename(partial, destination, ec);
    if (ec) {
        std::filesystem::remove(partial, ec);
        return false;
    }
    return true;
}

std::string GribRefusalReason(const std::filesystem::path& file, GribData& probe, const std::string& noField)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec)
        return "the file cannot be read";
    if (size == 0)
        return "the file is empty";
    // A probe that loads well, or fails without an error text, ends in the caller's noField
    // wording.
    if (!probe.Load(file.string()) && !probe.LastError().empty())
        return probe.LastError();
    return noField;
}

bool AddIntoGribFolder(const std::filesystem::path& chosen, const std::function<bool(const std::filesystem::path&)>& add,
                       const std::function<std::string(const std::filesystem::path&)>& reason,
                       const std::wstring& heading)
{
    if (chosen.empty() || !chosen.has_filename())
        return false;
    const std::filesystem::path copy = GribsFolder / chosen.filename();
    std::error_code ec;
    // Noted before the copy, because afterwards the file exists in either case. A file chosen
    // inside the GRIB folder itself counts as there and so survives a refusal.
    const bool there = std::filesystem::exists(copy, ec);
    if (!CopyIntoGribFolder(chosen, copy))
        return false;
    if (add(copy))
        return true;
    // The reason is worked out while the copy still exists, since it opens that file.
    const std::string why = reason(copy);
    if (!there)
        std::filesystem::remove(copy, ec);
    const std::string name = chosen.filename().string();
    ProgramLog::Line("GRIB file refused: " + name + ": " + why);
    ShowMessage(L"Corvane", (heading.empty() ? L"" : heading + L"\n") + Utf8ToWide(name + "\n" + why), 0);
    return false;
}
