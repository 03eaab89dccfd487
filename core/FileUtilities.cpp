/*
 * Everyday file work: tests and dates, folder listings, unpacking of bz2 and gz files, downloads
 * and whole-file reads and writes. Failures are reported through return values, with the
 * error_code forms of the filesystem calls used throughout. The listing functions share List,
 * which filters and sorts, and the two unpackers share Decompress and Unpack, which differ only in
 * the decoder class and magic bytes handed to them. New contents are written through a PendingFile
 * and committed only after every write has succeeded.
 */
#include "core/FileUtilities.h"
#include "core/DateTime.h"
#include "core/FileNames.h"
#include "core/PendingFile.h"
#include "core/StdioFile.h"
#include "core/TextConversions.h"
#include "platform/Download.h"

#include <bzlib.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <cwctype>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

// True only for something that can be opened for reading, so a file without read permission counts
// as absent. Directories are ruled out first because opening one as a stream can succeed on Linux.
bool FileExists(const fs::path& file)
{
    std::error_code ec;
    if (fs::is_directory(file, ec))
        return false;
    std::ifstream in(file, std::ios::binary);
    return static_cast<bool>(in);
}

bool IsDirectory(const fs::path& path)
{
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// Adds the owner's write bit and leaves the other permission bits alone. A missing file gives
// false; a file that already has the bit is not touched.
bool MakeWritable(const fs::path& file)
{
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (ec || !fs::exists(status))
        return false;
    if ((status.permissions() & fs::perms::owner_write) == fs::perms::none) {
        fs::permissions(file, fs::perms::owner_write, fs::perm_options::add, ec);
        if (ec)
            return false;
    }
    return true;
}

bool DeleteIfEmpty(const fs::path& file)
{
    std::error_code ec;
    // The order matters: file_size is asked only of a regular file, and on an error it returns a
    // huge value, which also fails the comparison with 0.
    if (!fs::is_regular_file(file, ec) || fs::file_size(file, ec) != 0 || ec)
        return false;
    // The result is ignored, since on POSIX removal depends on the folder's permissions; remove
    // below decides the outcome.
    MakeWritable(file);
    return fs::remove(file, ec) && !ec;
}

// Gives the last modification time in UTC. dayCount is left untouched on failure.
bool GetFileDateTime(const fs::path& file, double& dayCount)
{
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0)
        return false;
    std::tm utc{};
    if (!gmtime_r(&info.st_mtim.tv_sec, &utc))
        return false;
    // tm counts months from 0 and years from 1900, hence the offsets.
    dayCount = DayCountFromFields(utc.tm_mday, utc.tm_mon + 1, utc.tm_year + 1900, utc.tm_hour, utc.tm_min,
                                  utc.tm_sec, 0);
    return true;
}

// Returns the edition number, or -1 when the file cannot be read or holds no complete mark in the
// part searched.
int GetGribEdition(const fs::path& file)
{
    // The first message may follow a bulletin heading or other octets: its
    // "GRIB" mark is looked for in the first megabyte.
    std::ifstream in(file, std::ios::binary);
    std::string head(1 << 20, '\0');
    in.read(head.data(), std::streamsize(head.size()));
    // A shorter file fills only part of the buffer; cutting it to the bytes read keeps the zero
    // padding out of the search.
    head.resize(size_t(in.gcount()));
    for (size_t at = head.find("GRIB"); at != std::string::npos; at = head.find("GRIB", at + 1)) {
        // Octets 0 to 7 from the mark are read below, so a mark too close to the end of the data
        // cannot be judged.
        if (at + 8 > head.size())
            break;
        const auto octet = [&](size_t k) { return static_cast<unsigned char>(head[at + k]); };
        // Edition 0 has no edition octet: its first section (24 octets long) follows the mark.
        if (octet(4) == 0 && octet(5) == 0 && octet(6) == 24)
            return 0;
        // In later editions the edition number is the eighth octet, directly after the mark and
        // three more octets.
        return octet(7);
    }
    return -1;
}

// ---- Folder listings ----------------------------------------------------

namespace {

wchar_t Fold(wchar_t c)
{
    return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
}

// * matches any run, ? any one character; case does not matter.
bool MatchesPattern(std::wstring_view name, std::wstring_view pattern)
{
    // starP remembers the last "*" and starN where its run currently ends in the name. After a
    // mismatch only that star is widened by one character; earlier stars never need another try,
    // so no recursion is required.
    std::size_t n = 0, p = 0, starP = std::wstring_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == L'?' || Fold(pattern[p]) == Fold(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == L'*') {
            starP = p++;
            starN = n;
        } else if (starP != std::wstring_view::npos) {
            // With the name "abcbd" and the pattern "a*bd", the star first covers nothing and "b"
            // matches, but "c" fails against "d". The star then grows to "b" and to "bc", after
            // which "bd" matches to the end.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // The name is used up; stars left in the pattern may stand for nothing, while any other
    // character left means no match.
    while (p < pattern.size() && pattern[p] == L'*')
        ++p;
    return p == pattern.size();
}

bool FoldedLess(const std::wstring& a, const std::wstring& b)
{
    const bool less = std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                                   [](wchar_t x, wchar_t y) { return Fold(x) < Fold(y); });
    const bool greater = std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(),
                                                      [](wchar_t x, wchar_t y) { return Fold(x) < Fold(y); });
    // Names that differ only in case are ordered by their exact characters, so "A.txt" comes
    // before "a.txt". Without this tie-break their order would depend on how the folder happened
    // to be read.
    return less || (!greater && a < b);
}

// The wide form serves matching and sorting; the narrow form keeps the name's bytes as the file
// system gave them, so it can still open the file when those bytes are not valid UTF-8.
struct Listed {
    std::wstring wide;
    std::string narrow;
};

enum class Kinds { Files, Folders, Both };

// Entries of the pattern's folder matching its last part, of those kinds.
std::vector<Listed> List(const fs::path& pattern, Kinds kinds)
{
    fs::path folder = pattern.parent_path();
    std::wstring filter = PathToWide(pattern.filename());
    if (filter.empty() || filter == L"*.*")  // "*.*" also lists names without a dot
        filter = L"*";
    if (folder.empty())
        folder = ".";

    std::vector<Listed> found;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    // A folder that cannot be opened gives an empty list, and an error midway ends the loop with
    // the entries found so far. Callers cannot tell either from a complete listing.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        // Kept apart from ec so that one entry whose type cannot be read does not stop the
        // listing; such an entry counts as a file. Links are followed, so a link to a folder
        // counts as a folder.
        std::error_code typeError;
        const bool folder = it->is_directory(typeError);
        if (kinds != Kinds::Both && folder != (kinds == Kinds::Folders))
            continue;
        Listed entry{PathToWide(it->path().filename()), it->path().filename().string()};
        if (!MatchesPattern(entry.wide, filter))
            continue;
        if (kinds == Kinds::Files && entry.narrow == "Thumbs.db")
            continue;
        found.push_back(std::move(entry));
    }
    std::sort(found.begin(), found.end(), [](const Listed& a, const Listed& b) { return FoldedLess(a.wide, b.wide); });
    return found;
}

} // namespace

// Appends bare names, not paths, to what the caller's vector already holds. The other listing
// functions do the same.
void ListSubfolders(const fs::path& pattern, std::vector<std::wstring>& names)
{
    for (auto& entry : List(pattern, Kinds::Folders))
        names.push_back(std::move(entry.wide));
}

void ListFiles(const fs::path& pattern, std::vector<std::wstring>& names)
{
    for (auto& entry : List(pattern, Kinds::Files))
        names.push_back(std::move(entry.wide));
}

void ListFilesNarrow(const fs::path& pattern, std::vector<std::string>& names)
{
    for (auto& entry : List(pattern, Kinds::Files))
        names.push_back(std::move(entry.narrow));
}

void ListEntriesNarrow(const fs::path& pattern, std::vector<std::string>& names)
{
    for (auto& entry : List(pattern, Kinds::Both))
        names.push_back(std::move(entry.narrow));
}

// ---- Decompression --------------------------------------------------------

namespace {

constexpr std::size_t kBlock = 1 << 16;

// One decoder step over the input buffer: consumes input, produces output.
enum class Step { More, StreamEnd, Error };

// Reads the source in blocks and hands them to the decoder until the input
// ends. Concatenated streams (several members in one file) are all read; a
// new stream starts only where the magic bytes say so, and other trailing
// bytes after a complete stream are ignored, as the command-line tools do.
// Succeeds only when the last stream ended properly.
template <class Decoder>
bool Unpack(std::FILE* in, PendingFile& out, Decoder& decoder, std::string_view magic)
{
    std::vector<char> input(kBlock), output(kBlock);
    // The unread input lies between start and end. A new block is read only once it is used up and
    // the decoder has no output waiting.
    std::size_t start = 0, end = 0;
    bool ended = false;
    bool outputFull = false;  // the decoder may hold more output without new input
    for (;;) {
        if (start == end && !outputFull) {
            start = 0;
            end = std::fread(input.data(), 1, input.size(), in);
            // At the end of the input, success needs a finished stream: a truncated file stops
            // with ended still false, and an empty file never sets it.
            if (end == 0)
                return !std::ferror(in) && ended;
        }
        ended = false;
        std::size_t used = 0, produced = 0;
        const Step step = decoder.Run(input.data() + start, end - start, output.data(), output.size(), used, produced);
        start += used;
        // A completely filled output block may mean the decoder has more to give, so it is run
        // again even with no input left. Skipping that would lose the tail of the data.
        outputFull = produced == output.size();
        if (step == Step::Error || !out.Write(output.data(), produced))
            return false;
        if (step != Step::StreamEnd)
            continue;

        // A stream ended: is another one next?
        ended = true;
        // The next magic may straddle two blocks. With a two-byte magic and one byte left, that
        // byte moves to the front and up to 65535 more are read behind it, so the comparison below
        // sees both bytes together.
        if (end - start < magic.size()) {
            std::copy(input.begin() + start, input.begin() + end, input.begin());
            end -= start;
            start = 0;
            end += std::fread(input.data() + end, 1, input.size() - end, in);
            if (std::ferror(in))
                return false;
        }
        if (start == end)
            return true;
        if (end - start < magic.size() || std::string_view(input.data() + start, magic.size()) != magic)
            return true;  // trailing bytes that start no stream
        // The decoder has finished its stream and must be reset before it takes another; the
        // remaining input from start on is then fed to it.
        if (!decoder.Restart())
            return false;
    }
}

// Wraps libbz2 for Unpack. ready_ records whether the stream is initialised, so that the
// destructor releases only what was set up.
class Bz2Decoder {
public:
    Bz2Decoder() { ready_ = BZ2_bzDecompressInit(&stream_, 0, 0) == BZ_OK; }
    ~Bz2Decoder()
    {
        if (ready_)
            BZ2_bzDecompressEnd(&stream_);
    }
    bool Ready() const { return ready_; }
    Step Run(char* in, std::size_t inSize, char* out, std::size_t outSize, std::size_t& used, std::size_t& produced)
    {
        stream_.next_in = in;
        stream_.avail_in = static_cast<unsigned>(inSize);
        stream_.next_out = out;
        stream_.avail_out = static_cast<unsigned>(outSize);
        const int result = BZ2_bzDecompress(&stream_);
        // The library counts the avail fields down, so the difference is what this step consumed
        // or produced.
        used = inSize - stream_.avail_in;
        produced = outSize - stream_.avail_out;
        if (result == BZ_STREAM_END)
            return Step::StreamEnd;
        return result == BZ_OK ? Step::More : Step::Error;
    }
    // libbz2 has no reset call, so the stream is ended, cleared and initialised anew. ready_
    // follows the new result, which keeps the destructor from ending the stream twice if this
    // fails.
    bool Restart()
    {
        BZ2_bzDecompressEnd(&stream_);
        stream_ = bz_stream{};
        ready_ = BZ2_bzDecompressInit(&stream_, 0, 0) == BZ_OK;
        return ready_;
    }

private:
    bz_stream stream_{};
    bool ready_ = false;
};

class GzDecoder {
public:
    GzDecoder() { ready_ = inflateInit2(&stream_, 16 + MAX_WBITS) == Z_OK; }  // gzip members only
    ~GzDecoder()
    {
        if (ready_)
            inflateEnd(&stream_);
    }
    bool Ready() const { return ready_; }
    Step Run(char* in, std::size_t inSize, char* out, std::size_t outSize, std::size_t& used, std::size_t& produced)
    {
        stream_.next_in = reinterpret_cast<Bytef*>(in);
        stream_.avail_in = static_cast<uInt>(inSize);
        stream_.next_out = reinterpret_cast<Bytef*>(out);
        stream_.avail_out = static_cast<uInt>(outSize);
        const int result = inflate(&stream_, Z_NO_FLUSH);
        used = inSize - stream_.avail_in;
        produced = outSize - stream_.avail_out;
        if (result == Z_STREAM_END)
            return Step::StreamEnd;
        // Z_BUF_ERROR: no progress for want of input; the caller reads on.
        return result == Z_OK || (result == Z_BUF_ERROR && stream_.avail_in == 0) ? Step::More : Step::Error;
    }
    // zlib can reset in place, keeping its memory and the gzip mode chosen at construction.
    bool Restart() { return inflateReset(&stream_) == Z_OK; }

private:
    z_stream stream_{};
    bool ready_ = false;
};

// Unpacks folder/fileName beside itself under the name without the extension, then removes the
// source. outPath is set only when the result is Done.
template <class Decoder>
DecompressResult Decompress(const fs::path& folder, const std::string& fileName, fs::path& outPath,
                            std::string_view extension, std::string_view magic)
{
    // GetExtension returns the whole text when there is no dot, so a file named just "gz" would
    // pass the first test; the search for a dot rejects it. The comparison is case-sensitive, so
    // "A.GZ" is not this kind.
    if (GetExtension(fileName) != extension || fileName.find('.') == std::string::npos)
        return DecompressResult::NotThisKind;
    // The name is a bare file name of the folder, with something before its extension.
    if (fileName.find('/') != std::string::npos || fileName.size() <= extension.size() + 1)
        return DecompressResult::Failed;

    const fs::path source = folder / fileName;
    // Drops the extension and its dot: "a.txt.bz2" has 9 characters, 9 - 3 - 1 = 5, leaving
    // "a.txt".
    const fs::path target = folder / fileName.substr(0, fileName.size() - extension.size() - 1);
    StdioFile in(std::fopen(source.c_str(), "rb"));
    if (!in)
        return DecompressResult::Failed;
    PendingFile out(target);
    Decoder decoder;
    // The order of the tests is the order of the work: Commit is reached only when the whole input
    // was unpacked without error.
    if (!out.Opened() || !decoder.Ready() || !Unpack(in.get(), out, decoder, magic) || !out.Commit())
        return DecompressResult::Failed;
    in.reset();
    std::error_code ec;
    fs::remove(source, ec);  // the output is whole: a compressed file left over does no harm
    outPath = target;
    return DecompressResult::Done;
}

} // namespace

DecompressResult DecompressBz2File(const fs::path& folder, const std::string& fileName, fs::path& outPath)
{
    return Decompress<Bz2Decoder>(folder, fileName, outPath, "bz2", "BZh");
}

DecompressResult DecompressGzFile(const fs::path& folder, const std::string& fileName, fs::path& outPath)
{
    return Decompress<GzDecoder>(folder, fileName, outPath, "gz", "\x1f\x8b");
}

// ---- Downloads ------------------------------------------------------------

bool DownloadToFile(const std::string& url, const fs::path& file)
{
    return static_cast<bool>(net::DownloadToFile(url, file));
}

// False also when the file cannot be opened. A time exactly at the limit passes: with the clock at
// 1000 s and seconds at 60, a file dated 1060 s is accepted and one dated 1061 s is not.
bool FileTimeNotAfterNowPlus(const fs::path& file, int seconds)
{
    struct stat info {};
    std::ifstream in(file, std::ios::binary);
    if (!in || ::stat(file.c_str(), &info) != 0)
        return false;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // 64-bit nanoseconds reach only about 292 years from 1970, so a far-off file time could
    // overflow them; 128 bits hold any value of tv_sec.
    const __int128 fileTime = static_cast<__int128>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    const __int128 limit = (static_cast<__int128>(now.tv_sec) + seconds) * 1000000000 + now.tv_nsec;
    return fileTime <= limit;
}

// The time is tested only after a successful download. A file that fails the test gives false but
// is not removed here.
bool DownloadToFileChecked(const std::string& url, const fs::path& file, int seconds)
{
    return DownloadToFile(url, file) && FileTimeNotAfterNowPlus(file, seconds);
}

// ---- Safe replacement -----------------------------------------------------

bool ReplaceFileContents(const fs::path& file, std::span<const std::uint8_t> bytes)
{
    // An empty path or one ending in "/" names no file to replace.
    if (file.filename().empty())
        return false;
    // A bare name such as "a.ini" becomes "./a.ini", so the path handed on always has a folder
    // part.
    PendingFile out(file.parent_path().empty() ? fs::path(".") / file : file);
    return out.Opened() && out.Write(bytes.data(), bytes.size()) && out.Commit();
}

bool ReplaceFileContents(const fs::path& file, std::string_view bytes)
{
    return ReplaceFileContents(file, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// Renames the file within its folder and returns the new path, or an empty path if the rename
// fails or no name is free. Names tried are ".damaged", then ".damaged-2" up to ".damaged-999",
// added after the full file name.
fs::path SetDamagedFileAside(const fs::path& file)
{
    std::error_code ec;
    for (int n = 1; n < 1000; ++n) {
        fs::path aside = file;
        aside += n == 1 ? std::string(".damaged") : ".damaged-" + std::to_string(n);
        // A name whose existence cannot be determined is skipped like a taken one, because rename
        // would replace an existing file.
        if (fs::exists(aside, ec) || ec)
            continue;
        fs::rename(file, aside, ec);
        return ec ? fs::path() : aside;
    }
    return {};
}

bool ReadFileBytes(const fs::path& file, std::vector<std::uint8_t>& bytes)
{
    // Cleared first, so a caller whose read fails never sees the vector's previous contents.
    bytes.clear();
    std::error_code ec;
    if (!fs::is_regular_file(file, ec))
        return false;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    // Tells the size from the end position; tellg gives -1 on failure, which the test below
    // catches before the value is used to size the vector.
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size < 0 || !in)
        return false;
    bytes.resize(std::size_t(size));
    // An empty file succeeds without a read. If the file shrank after it was measured, the read
    // comes up short and the partial bytes are dropped.
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        bytes.clear();
        return false;
    }
    return true;
}
