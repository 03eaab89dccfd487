/*
 * Checks that gzipped and plain data read alike, whether the layer is opened over a C FILE or over
 * a stream's hooks, and that written data comes back through the gzip tool. A HookStream wraps a
 * FILE or a path, its Hooks() go to gzopen_hooks, and the GzLayer returned reads, writes and seeks
 * through them. The caller deletes that layer, before the C file beneath it is closed. DataStream
 * and PngDecoder are then tried on sources of the same kinds.
 */
#include "chartlib/PngDecoder.h"
#include "chartlib/StreamHooks.h"
#include "ChartFixtures.h"

#include <gtest/gtest.h>

#include <fcntl.h>

namespace {

std::string Pattern()
{
    std::string s;
    // The twelve letters repeat, but their codes shift by 0, 1 or 2 every 997 bytes, so a read
    // from the wrong offset shows. Offset 10 gives "s Pl" while 50000 (letter 8, shift 2) starts
    // with "n".
    for (int i = 0; i < 100000; ++i)
        s += static_cast<char>("Plexa tiles "[i % 12] + (i / 997) % 3);
    return s;
}

std::string ReadAll(GzLayer& gz)
{
    std::string out;
    char buffer[7000];
    long n;
    // A negative result ends the loop just as the end of the data does, so a read error shows up
    // as text that is too short.
    while ((n = gz.Read(buffer, sizeof buffer)) > 0)
        out.append(buffer, n);
    return out;
}

} // namespace

TEST(StreamHooks, GzLayerReadsCompressedAndPlainAlike)
{
    TempFolder folder("gz");
    const std::string text = Pattern();
    folder.Write("plain.bin", text);
    ASSERT_EQ(std::system(("gzip -c '" + (folder / "plain.bin").string() + "' > '" + (folder / "c.gz").string() + "'").c_str()), 0);
    // Two members, as `cat a.gz b.gz` makes.
    ASSERT_EQ(std::system(("cat '" + (folder / "c.gz").string() + "' '" + (folder / "c.gz").string() + "' > '" +
                           (folder / "two.gz").string() + "'").c_str()), 0);
    struct Case {
        const char* file;
        std::string expected;
    };
    // For two.gz the reader has to go on past the end of the first gzip member, or only half the
    // text comes back.
    const Case cases[] = {{"plain.bin", text}, {"c.gz", text}, {"two.gz", text + text}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::FILE* f = std::fopen((folder / c.file).c_str(), "rb");
        GzLayer* stdio = gzopen_stdio(f, "rb");
        ASSERT_NE(stdio, nullptr);
        EXPECT_EQ(ReadAll(*stdio), c.expected);
        EXPECT_EQ(stdio->Close(), 0);
        delete stdio;
        EXPECT_NE(fcntl(fileno(f), F_GETFD), -1); // the C file stays open
        // The first layer has read the shared C file to its end; the second must start from byte
        // 0.
        std::rewind(f);
        HookStream hooks(f, "rb");
        GzLayer* viaHooks = gzopen_hooks(hooks.Hooks(), "rb");
        EXPECT_NE(viaHooks->Path().find("<hook:"), std::string::npos);
        EXPECT_EQ(ReadAll(*viaHooks), c.expected);
        // Back and forth by seeks.
        char b[5] = {};
        EXPECT_EQ(viaHooks->Seek(50000, 0), 50000);
        // Four of the five zeroed bytes are filled, so the last one ends the string built from b.
        EXPECT_EQ(viaHooks->Read(b, 4), 4);
        EXPECT_EQ(std::string(b), c.expected.substr(50000, 4));
        // The position is 50004 here, so this seek goes backwards.
        EXPECT_EQ(viaHooks->Seek(10, 0), 10);
        EXPECT_EQ(viaHooks->Read(b, 4), 4);
        EXPECT_EQ(std::string(b), c.expected.substr(10, 4));
        delete viaHooks;
        std::fclose(f);
    }
    EXPECT_EQ(gzopen_hooks(nullptr, "rb"), nullptr);
}

TEST(StreamHooks, GzWriterMakesGzipFiles)
{
    TempFolder folder("gz");
    const std::string text = Pattern();
    const auto out = folder / "w.gz";
    {
        HookStream hooks(out.string(), "wb");
        DataStream stream(&hooks, false);
        GzLayer* gz = gzopen_hooks(hooks.Hooks(), "wb");
        ASSERT_TRUE(gz->Write(text.data(), static_cast<long>(text.size())));
        EXPECT_EQ(gz->Close(), 0);
        delete gz;
    }
    // The block above has ended, so the stream is gone before another process reads the file.
    EXPECT_EQ(CommandOutput("gzip -dc '" + out.string() + "'"), text);
}

TEST(StreamHooks, DataStreamBackEnds)
{
    TempFolder folder("gz");
    const auto file = folder.Write("f.bin", "0123456789");
    DataStream none(static_cast<GenericStream*>(nullptr));
    char b[4];
    // No stream behind it is an error, -1, and not the 0 of an empty one.
    EXPECT_EQ(none.Read(b, 4), -1);
    EXPECT_FALSE(none.Seek(0, 0));

    std::FILE* f = std::fopen(file.c_str(), "rb");
    HookStream hooks(f, "rb");
    DataStream viaHooks(&hooks, false);
    EXPECT_TRUE(viaHooks.Seek(6, 0));
    ASSERT_EQ(viaHooks.Read(b, 3), 3);
    // b has no terminating zero, hence the explicit length.
    EXPECT_EQ(std::string(b, 3), "678");
    std::fclose(f);

    DataStream byPath(file.string(), "rb", false);
    EXPECT_TRUE(byPath.Seek(2, 0));
    ASSERT_EQ(byPath.Read(b, 2), 2);
    EXPECT_EQ(std::string(b, 2), "23");
}

TEST(StreamHooks, PngFileDecodesPlainOrGzipped)
{
    TempFolder folder("gz");
    const std::string png = GeneratedPng(folder, 2, 8, 9, 7);
    folder.Write("t.png", png);
    ASSERT_EQ(std::system(("gzip -c '" + (folder / "t.png").string() + "' > '" + (folder / "t.png.gz").string() + "'").c_str()), 0);
    for (const char* name : {"t.png", "t.png.gz"}) {
        // A new decoder each time, so the header checked comes from this file and not the one
        // before.
        PngDecoder decoder;
        ASSERT_EQ(decoder.DecodeFile((folder / name).string()), 1) << name;
        EXPECT_EQ(decoder.Header()->header.biWidth, 9);
        EXPECT_EQ(decoder.Header()->header.biBitCount, 24);
    }
}
