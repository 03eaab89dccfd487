/*
 * Checks one buffered stream type over a plain file, an entry read from a zip archive and an entry
 * being written to one. Test data is packed into an archive and read back by line, or by byte
 * after seeks. Some sizes are chosen around the stream's block, where a refill could lose or split
 * data. A stream on an entry is closed before its archive.
 */
#include "chartlib/GenericStream.h"
#include "chartlib/ZipRef.h"
#include "ChartFixtures.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> Lines(GenericStream& s, int size = 1024)
{
    std::vector<std::string> out;
    std::vector<char> buffer(size);
    int n;
    while ((n = s.ReadLine(buffer.data(), size)) > 0)
        out.emplace_back(buffer.data(), n);
    return out;
}

zip_t* OpenZip(const std::filesystem::path& path)
{
    int error = 0;
    return zip_open(path.c_str(), ZIP_RDONLY, &error);
}

} // namespace

// CR LF and LF CR each count as one line end, while CR CR is two, so the third case has a line
// holding nothing but its CR.
TEST(GenericStream, ReadLineKeepsAndPairsLineEnds)
{
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"A\r\nB\nC", {"A\r\n", "B\n", "C"}},
        {"A\n\rB", {"A\n\r", "B"}},
        {"A\r\rB", {"A\r", "\r", "B"}},
        {"", {}},
    };
    TempFolder folder("stream");
    for (const Case& c : cases) {
        zip_t* z = OpenZip(WriteArchive(folder / "s.zip", {{"e", c.bytes}}));
        GenericStream s;
        ASSERT_TRUE(s.Open(z, "e", false));
        EXPECT_EQ(Lines(s), c.lines);
        s.Close();
        zip_close(z);
    }
}

TEST(GenericStream, ReadLineInPiecesAndAcrossBlocks)
{
    TempFolder folder("stream");
    // The CR LF pair straddles the 51200-byte block: LF comes back alone.
    std::string big(GenericStream::kBlock - 1, 'x');
    // With 51199 x's before it, CR is the last byte of the first block and LF the first of the
    // second.
    big += "\r\nend";
    zip_t* z = OpenZip(WriteArchive(folder / "s.zip", {{"ten", "0123456789\n"}, {"big", big}}));
    GenericStream s;
    ASSERT_TRUE(s.Open(z, "ten", false));
    char b[16];
    // There is room for the terminator alone, and nothing is consumed: the next call still starts
    // at the first digit.
    EXPECT_EQ(s.ReadLine(b, 1), 0);
    EXPECT_EQ(b[0], '\0');
    EXPECT_EQ(s.ReadLine(b, 5), 4);
    EXPECT_STREQ(b, "0123");
    EXPECT_EQ(s.ReadLine(b, 16), 7);
    EXPECT_STREQ(b, "456789\n");
    ASSERT_TRUE(s.Open(z, "big", false));
    // The buffer is larger than a block, so the split comes from the block's end and not from a
    // full buffer.
    const auto lines = Lines(s, 60000);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].size(), static_cast<std::size_t>(GenericStream::kBlock));
    EXPECT_EQ(lines[1], "\n");
    EXPECT_EQ(lines[2], "end");
    s.Close();
    zip_close(z);
}

TEST(GenericStream, SeekOnFilesAndEntries)
{
    TempFolder folder("stream");
    std::string bytes;
    // The letters repeat every 26 bytes and 51200 leaves a remainder of 6, so a byte taken from
    // the neighbouring block is the wrong letter.
    for (int i = 0; i < 120000; ++i)
        bytes += static_cast<char>('a' + i % 26);
    const auto file = folder.Write("f.bin", bytes);
    zip_t* z = OpenZip(WriteArchive(folder / "s.zip", {{"e", bytes}}));
    GenericStream f, e;
    ASSERT_TRUE(f.OpenFile(file.string(), false));
    ASSERT_TRUE(e.Open(z, "e", false));
    for (GenericStream* s : {&f, &e})
        for (long target : {10L, 3L, 60001L, 119999L, 7L}) {
            ASSERT_TRUE(s->Seek(target, 0)) << target;
            EXPECT_EQ(s->Tell(), target);
            char c;
            ASSERT_EQ(s->Read(&c, 1), 1);
            EXPECT_EQ(c, bytes[target]) << target;
            // The read moved to target + 1, so 4 further lands on target + 5. For 119999 that is
            // 120004, past the 120000 bytes, and the seek fails; target 7 then shows that the
            // stream still works.
            if (target + 5 >= 120000) {
                EXPECT_FALSE(s->Seek(4, 1)); // past the end
                continue;
            }
            ASSERT_TRUE(s->Seek(4, 1));
            ASSERT_EQ(s->Read(&c, 1), 1);
            EXPECT_EQ(c, bytes[target + 5]) << target;
        }
    EXPECT_FALSE(f.Seek(0, 2));
    e.Close();
    zip_close(z);
}

TEST(GenericStream, WrittenEntryJoinsTheArchive)
{
    TempFolder folder("stream");
    const auto path = folder / "w.zip";
    int error = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE, &error);
    ASSERT_NE(z, nullptr);
    GenericStream s;
    ASSERT_TRUE(s.Open(z, "index", true));
    char b[4];
    EXPECT_EQ(s.Read(b, 4), -1);
    EXPECT_EQ(s.Printf("DRVL %d\r\n", 7), 8);
    std::string block(GenericStream::kBlock + 10, 'q');
    EXPECT_EQ(s.Write(block.data(), static_cast<int>(block.size())), static_cast<int>(block.size()));
    EXPECT_EQ(s.Tell(), static_cast<long>(8 + block.size()));
    // The stream has to be closed before the archive, because libzip takes in an added entry's
    // data when the archive itself is closed.
    ASSERT_TRUE(s.Close());
    EXPECT_EQ(CloseZipArchive(z), 0);
    // The temporary file went with the archive's close.
    EXPECT_EQ(CommandOutput("ls /tmp | grep -c '^QXSTR" + std::to_string(getpid()) + "_' || true"), "0\n");
    zip_t* r = OpenZip(path);
    GenericStream in;
    ASSERT_TRUE(in.Open(r, "index", false));
    char line[32];
    in.ReadLine(line, 32);
    EXPECT_STREQ(line, "DRVL 7\r\n");
    EXPECT_EQ(in.Write("x", 1), -1);
    in.Close();
    zip_close(r);
}
