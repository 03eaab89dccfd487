/*
 * Shares open zip archives between users through counted references in a cache. ZipRefAcquire
 * counts a user in, GetArchive opens on demand, and Release counts the user out. Sweeps close idle
 * archives but keep their cache entries, so a later GetArchive can open them again.
 */
#include "chartlib/ZipRef.h"

#include "chartlib/LibrarySeams.h"

#include <cerrno>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

std::map<std::string, std::unique_ptr<ZipRef>>& Cache()
{
    // Allocated once and not freed, so the map stays usable while static objects are destroyed at
    // exit.
    static auto* cache = new std::map<std::string, std::unique_ptr<ZipRef>>();
    return *cache;
}

std::map<zip_t*, std::vector<std::string>>& TempFiles()
{
    static auto* files = new std::map<zip_t*, std::vector<std::string>>();
    return *files;
}

bool OutOfHandles(const zip_error_t& error)
{
    return zip_error_system_type(&error) == ZIP_ET_SYS &&
           (zip_error_code_system(&error) == EMFILE || zip_error_code_system(&error) == ENFILE);
}

zip_t* OpenArchive(const std::string& path, bool writing, zip_error_t& error)
{
    int code = 0;
    // Written archives are built anew; libzip replaces the file only when it
    // closes, so a failed write leaves the old one.
    zip_t* z = zip_open(path.c_str(), writing ? ZIP_CREATE | ZIP_TRUNCATE : ZIP_RDONLY, &code);
    zip_error_fini(&error);
    zip_error_init_with_code(&error, code);
    return z;
}

} // namespace

void NoteArchiveTempFile(zip_t* archive, const std::string& path)
{
    TempFiles()[archive].push_back(path);
}

int CloseZipArchive(zip_t* archive)
{
    const int r = zip_close(archive);
    // A failed zip_close leaves the archive allocated, so it is discarded. The temporary files go
    // only after this point, because libzip reads entry sources while closing.
    if (r != 0)
        zip_discard(archive);
    auto it = TempFiles().find(archive);
    if (it != TempFiles().end()) {
        for (const std::string& path : it->second)
            std::remove(path.c_str());
        // The entry is keyed by address, which a later archive could receive again.
        TempFiles().erase(it);
    }
    return r;
}

void ShowArchiveError(const std::string& text)
{
    Seams().showArchiveError(text);
}

ZipRef::ZipRef(std::string path) : path_(std::move(path)), lastUse_(Seams().now()) {}

ZipRef* ZipRefAcquire(const std::string& path)
{
    // Keyed on the exact normalised path: names differing in case are different files.
    const std::string key = NormalizePathSeparators(path);
    auto& cache = Cache();
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.emplace(key, std::make_unique<ZipRef>(key)).first;
    ++it->second->count_;
    return it->second.get();
}

void ZipRef::CloseArchive()
{
    if (archive_)
        CloseZipArchive(archive_);
    archive_ = nullptr;
    writing_ = false;
}

// Opening for writing needs a sole user: an archive already open is closed first, and with a count
// above 1 the result is null. A reader likewise gets null while a shared archive is being written.
zip_t* ZipRef::GetArchive(bool writing)
{
    if (writing && archive_) {
        if (count_ > 1)
            return nullptr;
        CloseArchive();
    }
    if (archive_) {
        if (writing_ && count_ > 1)
            return nullptr;
        lastUse_ = Seams().now();
        return archive_;
    }
    zip_error_t error;
    zip_error_init(&error);
    archive_ = OpenArchive(path_, writing, error);
    if (!archive_) {
        // Closes archives without users and tries again.
        ZipRefSweep(0, 0);
        archive_ = OpenArchive(path_, writing, error);
    }
    if (!archive_ && OutOfHandles(error)) {
        // When handles have run out, archives in use for reading are closed too if idle for at
        // least 1. Users should therefore ask GetArchive each time instead of keeping the pointer.
        ZipRefSweep(0, 1);
        archive_ = OpenArchive(path_, writing, error);
    }
    if (!archive_)
        ShowArchiveError(path_ + ":\n" + zip_error_strerror(&error));
    else
        writing_ = writing;
    zip_error_fini(&error);
    lastUse_ = Seams().now();
    return archive_;
}

void ZipRef::Release()
{
    // A written archive is closed with its last user, which is when libzip writes the file; one
    // opened for reading waits for a sweep.
    if (--count_ <= 0 && writing_)
        CloseArchive();
}

void ZipRefSweep(std::int64_t idle, std::int64_t extra)
{
    const std::int64_t now = Seams().now();
    for (auto& [key, ref] : Cache()) {
        if (!ref->archive_)
            continue;
        const bool candidate = ref->count_ == 0 || (extra != 0 && !ref->writing_);
        // With idle 60 and extra 0, an unused archive last touched at 100 is closed from 160 on. A
        // nonzero extra also admits used archives that are not being written, with the longer
        // limit.
        const std::int64_t limit = ref->count_ == 0 ? idle : idle + extra;
        if (candidate && now - ref->lastUse_ >= limit)
            ref->CloseArchive();
    }
}

int ZipRefFirstTimerDelay()
{
    return 30000;
}

int ZipRefTimerProc()
{
    ZipRefSweep(60, 0);
    return 300000;
}
