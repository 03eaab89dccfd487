/*
 * Exercises the file helpers on real files in a temporary folder: existence and deletion, dates,
 * GRIB editions, listings, unpacking of bz2 and gz archives, and safe replacement of contents. The
 * archives are made on the spot with bzlib and zlib from repeatable data, then whole, cut or
 * damaged copies are handed to the unpackers. Many tests finish by counting the folder's entries,
 * which shows up temporary files left behind.
 */
#include "core/DateTime.h"
#include "core/FileUtilities.h"
#include "support/FileBytes.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <bzlib.h>
#include <zlib.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <utime.h>

namespace fs = std::filesystem;

namespace {

// Sets access and modification time alike, in seconds since 1970 UTC. The ASSERT inside leaves
// only this helper; the calling test goes on.
void SetTime(const fs::path& file, std::time_t t)
{
    const utimbuf times{t, t};
    ASSERT_EQ(::utime(file.c_str(), &times), 0);
}

std::string Bz2(const std::string& data)
{
    // bzip2 may make incompressible data slightly larger, by up to 1% plus 600 bytes, so the
    // buffer allows a little more than that. Length goes in as the capacity and comes back as the
    // size written.
    std::string out(data.size() + data.size() / 100 + 700, '\0');
    unsigned length = static_cast<unsigned>(out.size());
    EXPECT_EQ(BZ2_bzBuffToBuffCompress(out.data(), &length, const_cast<char*>(data.data()),
                                       static_cast<unsigned>(data.size()), 9, 0, 0),
              BZ_OK);
    out.resize(length);
    return out;
}

std::string Gz(const std::string& data)
{
    z_stream s{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
    // wrapper.
    EXPECT_EQ(deflateInit2(&s, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&s, data.size()) + 32, '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    s.avail_in = static_cast<uInt>(data.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    // One call must take all the input and finish the stream, which works only because the buffer
    // was sized with deflateBound. Z_STREAM_END confirms that nothing was left over.
    EXPECT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

// Data that compresses to more than one input block and expands past
// several output blocks.
std::string Payload(std::size_t size)
{
    // The length 8 is given because the literal contains zero bytes, at which a plain conversion
    // would stop.
    std::string data = std::string("GRIB\0\0\0\x02", 8);
    std::uint32_t x = 12345;
    while (data.size() < size) {
        // A fixed seed gives the same bytes in every run. Four letters carry about two bits each,
        // so 300000 bytes still need some 75000 when packed. The letter is taken from bits 16 and
        // up, as the low bits of such a generator repeat quickly.
        x = x * 1103515245 + 12345;
        data += static_cast<char>('a' + (x >> 16) % 4);
    }
    return data;
}

size_t FileCount(const fs::path& folder)
{
    // Counts files and folders directly inside, not deeper ones.
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
        ++n;
    return n;
}

} // namespace

TEST(FileUtilities, ExistenceAndEmptyFiles)
{
    TempHome home;
    const auto dir = home.path();
    WriteText(dir / "a.txt", "x");
    WriteText(dir / "empty.grb", "");
    fs::create_directory(dir / "sub");

    EXPECT_TRUE(FileExists(dir / "a.txt"));
    EXPECT_FALSE(FileExists(dir / "sub"));
    EXPECT_FALSE(FileExists(dir / "none"));
    EXPECT_TRUE(IsDirectory(dir / "sub"));
    EXPECT_FALSE(IsDirectory(dir / "a.txt"));

    // Removing a file needs write permission on its folder, not on the file, so a read-only empty
    // file must still go.
    fs::permissions(dir / "empty.grb", fs::perms::owner_read);  // read-only
    EXPECT_TRUE(DeleteIfEmpty(dir / "empty.grb"));
    EXPECT_FALSE(fs::exists(dir / "empty.grb"));
    EXPECT_FALSE(DeleteIfEmpty(dir / "a.txt"));
    EXPECT_FALSE(DeleteIfEmpty(dir / "none"));
    // The folder sub is empty too, but only files qualify.
    EXPECT_FALSE(DeleteIfEmpty(dir / "sub"));

    fs::permissions(dir / "a.txt", fs::perms::owner_read);
    EXPECT_TRUE(MakeWritable(dir / "a.txt"));
    EXPECT_NE(fs::status(dir / "a.txt").permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_FALSE(MakeWritable(dir / "none"));
}

TEST(FileUtilities, FileDateAndGribEdition)
{
    TempHome home;
    const auto dir = home.path();
    WriteText(dir / "f", "x");
    // 2024-03-05 09:07:03 UTC
    SetTime(dir / "f", 1709629623);
    double day = 0;
    ASSERT_TRUE(GetFileDateTime(dir / "f", day));
    // The expected fields are the UTC ones, so the file's date must not be moved into local time.
    EXPECT_EQ(day, DayCountFromFields(5, 3, 2024, 9, 7, 3, 0));
    EXPECT_FALSE(GetFileDateTime(dir / "none", day));

    // The edition is the eighth byte of the file: 2 in the first case, 1 in the second, where the
    // byte before it belongs to the length. "GRIB\x02" is too short to have an eighth byte and
    // gives -1, like a file without the GRIB mark.
    struct Case { const char* name; std::string bytes; int edition; };
    const Case cases[] = {
        {"g2.grb2", std::string("GRIB\0\0\0\x02rest", 12), 2},
        {"g1.grb", std::string("GRIB\0\0\x1c\x01", 8), 1},
        {"five.grb", "GRIB\x02", -1},
        {"text.grb", "not a grib file", -1},
    };
    for (const auto& c : cases) {
        WriteText(dir / c.name, c.bytes);
        EXPECT_EQ(GetGribEdition(dir / c.name), c.edition) << c.name;
    }
    EXPECT_EQ(GetGribEdition(dir / "none"), -1);
}

TEST(FileUtilities, ListingsAreFilteredAndSortedWithoutCase)
{
    TempHome home;
    const auto dir = home.path() / "list";
    fs::create_directories(dir / "Sub");
    fs::create_directories(dir / "alpha");
    for (const char* name : {"b.grb", "A.GRB", "c.grb2", "Thumbs.db", "thumbs.db", "ä.grb", "a.grb"})
        WriteText(dir / name, "x");

    // Results are added behind what the vector already holds, and sorting leaves the earlier entry
    // in front. That is why the vector is cleared between the listings.
    std::vector<std::wstring> files = {L"kept"};
    ListFiles(dir / "*", files);
    // Thumbs.db is left out under that exact spelling only; thumbs.db is listed. Names equal but
    // for case stay next to each other, and the accented name comes after the ASCII ones.
    EXPECT_EQ(files, (std::vector<std::wstring>{L"kept", L"A.GRB", L"a.grb", L"b.grb", L"c.grb2", L"thumbs.db",
                                                L"ä.grb"}));

    files.clear();
    ListFiles(dir / "*.grb", files);
    // The pattern ignores case, so A.GRB is found, but it must cover the whole name, so c.grb2 is
    // not.
    EXPECT_EQ(files, (std::vector<std::wstring>{L"A.GRB", L"a.grb", L"b.grb", L"ä.grb"}));

    std::vector<std::string> narrow;
    ListFilesNarrow(dir / "?.grb2", narrow);
    EXPECT_EQ(narrow, (std::vector<std::string>{"c.grb2"}));

    std::vector<std::wstring> folders;
    ListSubfolders(dir / "*", folders);
    // By plain byte order Sub would come before alpha.
    EXPECT_EQ(folders, (std::vector<std::wstring>{L"alpha", L"Sub"}));

    files.clear();
    ListFiles(home.path() / "missing" / "*", files);
    EXPECT_TRUE(files.empty());
}

TEST(FileUtilities, UnpacksWholeStreamsInPlace)
{
    TempHome home;
    const auto dir = home.path();
    const std::string data = Payload(300000);
    // The unpacker is a function pointer, so both formats run through the same checks.
    struct Case {
        const char* name;
        std::string bytes;
        DecompressResult (*unpack)(const fs::path&, const std::string&, fs::path&);
        const char* out;
        std::string expected;
    };
    // A decoder that stopped at the first end of stream would return just "first " for the
    // two-member files. The empty archive is valid and must produce an empty file, unlike a file
    // of zero bytes, which fails in the next test.
    const Case cases[] = {
        {"gfs.grb2.bz2", Bz2(data), DecompressBz2File, "gfs.grb2", data},
        {"gfs.grb2.gz", Gz(data), DecompressGzFile, "gfs.grb2", data},
        // Several members in one file, as parallel compressors write them.
        {"two.grb.bz2", Bz2("first ") + Bz2("second"), DecompressBz2File, "two.grb", "first second"},
        {"two.grb.gz", Gz("first ") + Gz("second"), DecompressGzFile, "two.grb", "first second"},
        {"empty.grb.gz", Gz(""), DecompressGzFile, "empty.grb", ""},
    };
    for (const auto& c : cases) {
        WriteText(dir / c.name, c.bytes);
        // A marker value, to see that success replaces it with the full path of the output.
        fs::path out = "unchanged";
        EXPECT_EQ(c.unpack(dir, c.name, out), DecompressResult::Done) << c.name;
        EXPECT_EQ(out, dir / c.out) << c.name;
        EXPECT_EQ(ReadText(dir / c.out), c.expected) << c.name;
        EXPECT_FALSE(fs::exists(dir / c.name)) << c.name;
        // The first two cases both unpack to gfs.grb2, so the output is removed before the next
        // one.
        fs::remove(dir / c.out);
    }
    EXPECT_EQ(FileCount(dir), 0u);
}

TEST(FileUtilities, BadArchivesKeepTheCompressedFileAndLeaveNoOutput)
{
    TempHome home;
    const auto dir = home.path();
    const std::string data = Payload(200000);
    const std::string bz2 = Bz2(data), gz = Gz(data);
    std::string corruptBz2 = bz2, corruptGz = gz;
    // Flipping bits in the middle leaves the header intact, so the damage comes to light only
    // after decoding has begun.
    corruptBz2[bz2.size() / 2] ^= 0x55;
    corruptGz[gz.size() / 2] ^= 0x55;
    struct Case {
        const char* name;
        std::string bytes;
        DecompressResult (*unpack)(const fs::path&, const std::string&, fs::path&);
    };
    // A gzip stream ends with a checksum and a four-byte length. With the last byte gone all data
    // can be decoded, yet the file is incomplete and has to fail.
    const Case cases[] = {
        {"truncated.grb.bz2", bz2.substr(0, bz2.size() / 2), DecompressBz2File},
        {"truncated.grb.gz", gz.substr(0, gz.size() / 2), DecompressGzFile},
        {"lastbyte.grb.gz", gz.substr(0, gz.size() - 1), DecompressGzFile},  // the length check is missing
        {"corrupt.grb.bz2", corruptBz2, DecompressBz2File},
        {"corrupt.grb.gz", corruptGz, DecompressGzFile},
        {"plain.grb.gz", data, DecompressGzFile},  // not compressed at all: no pass-through copy
        {"plain.grb.bz2", data, DecompressBz2File},
        {"zero.grb.bz2", "", DecompressBz2File},
        {"zero.grb.gz", "", DecompressGzFile},
    };
    for (const auto& c : cases) {
        WriteText(dir / c.name, c.bytes);
        WriteText(dir / "old.grb", "old output");
        fs::path out = "unchanged";
        EXPECT_EQ(c.unpack(dir, c.name, out), DecompressResult::Failed) << c.name;
        EXPECT_EQ(out, "unchanged") << c.name;
        EXPECT_EQ(ReadText(dir / c.name), c.bytes) << c.name;
        // Cutting at the last dot gives the output name: truncated.grb.bz2 would unpack to
        // truncated.grb.
        const std::string stem = std::string(c.name).substr(0, std::string(c.name).rfind('.'));
        EXPECT_FALSE(fs::exists(dir / stem)) << c.name;
        EXPECT_EQ(FileCount(dir), 2u) << c.name;  // the archive and old.grb: no temporary file
        fs::remove(dir / c.name);
    }

    // An old output of the same name survives a failed unpacking.
    WriteText(dir / "old.grb.gz", gz.substr(0, 100));
    // The archive would unpack onto old.grb, so that file must not be emptied or overwritten
    // before the whole stream has proved good.
    fs::path out;
    EXPECT_EQ(DecompressGzFile(dir, "old.grb.gz", out), DecompressResult::Failed);
    EXPECT_EQ(ReadText(dir / "old.grb"), "old output");
}

TEST(FileUtilities, UnpacksOnlyItsOwnExactExtension)
{
    TempHome home;
    const auto dir = home.path();
    struct Case { const char* name; DecompressResult (*unpack)(const fs::path&, const std::string&, fs::path&); };
    // Each file holds valid gzip data, so the name alone decides. The extension is compared with
    // case, and a name such as "gz" without a dot has none.
    const Case cases[] = {
        {"gfs.grb2", DecompressBz2File}, {"GFS.BZ2", DecompressBz2File}, {"gfs.GZ", DecompressGzFile},
        {"gfs.bz2", DecompressGzFile}, {"gz", DecompressGzFile}, {"bz2", DecompressBz2File},
    };
    for (const auto& c : cases) {
        WriteText(dir / c.name, Gz("x"));
        fs::path out = "unchanged";
        EXPECT_EQ(c.unpack(dir, c.name, out), DecompressResult::NotThisKind) << c.name;
        EXPECT_EQ(out, "unchanged");
        EXPECT_TRUE(fs::exists(dir / c.name));
    }
    fs::path out;
    // With the right extension the answer is Failed, not NotThisKind, even though there is nothing
    // to read.
    EXPECT_EQ(DecompressGzFile(dir, "missing.grb.gz", out), DecompressResult::Failed);
    EXPECT_EQ(DecompressGzFile(dir, "../escape.grb.gz", out), DecompressResult::Failed);
}

TEST(FileUtilities, CheckedDownloadRefusesFilesFromTheFuture)
{
    TempHome home;
    const auto file = home.path() / "bulletin.txt";
    WriteText(file, "text");
    EXPECT_TRUE(FileTimeNotAfterNowPlus(file, 1));
    // Thirty seconds ahead is beyond an allowance of 1 second but within one of 60.
    SetTime(file, std::time(nullptr) + 30);
    EXPECT_FALSE(FileTimeNotAfterNowPlus(file, 1));
    EXPECT_TRUE(FileTimeNotAfterNowPlus(file, 60));
    EXPECT_FALSE(FileTimeNotAfterNowPlus(home.path() / "none", 1));
    // Refused before any transfer: nothing is written.
    EXPECT_FALSE(DownloadToFileChecked("file:///etc/hostname", home.path() / "x", 1));
    EXPECT_FALSE(fs::exists(home.path() / "x"));
}

TEST(FileUtilities, ReplaceFileContentsKeepsTheOldFileOnFailure)
{
    TempHome home;
    const auto file = home.path() / "Route.gpx";
    ASSERT_TRUE(ReplaceFileContents(file, std::string_view("first")));
    ASSERT_TRUE(ReplaceFileContents(file, std::string_view("second")));
    EXPECT_EQ(ReadText(file), "second");
    // A count of one shows that the second write replaced the first and left no temporary file.
    EXPECT_EQ(FileCount(home.path()), 1u);
    EXPECT_FALSE(ReplaceFileContents(home.path() / "no" / "x", std::string_view("y")));

    // Without write permission on the folder no new file can be created in it, though Route.gpx
    // itself stays writable. A refusal here means the old file is not written over directly.
    fs::permissions(home.path(), fs::perms::owner_read | fs::perms::owner_exec);
    if (::access(home.path().c_str(), W_OK) != 0) {  // root may write anyway
        EXPECT_FALSE(ReplaceFileContents(file, std::string_view("third")));
        EXPECT_EQ(ReadText(file), "second");
    }
    // Entries cannot be removed from a read-only folder, so the rights are given back before the
    // test ends.
    fs::permissions(home.path(), fs::perms::owner_all);
}
