// Seeds of the chart library's targets: the index texts of its tests with
// a small PNG tile, a whole archive, the datum files of its tests and of
// Data/ when they have been made, and compressed data for the gz layer.
#include "fuzz/seeds/Seeds.h"
#include "fuzz/PlexaArchive.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace seeds {
namespace {

void PutBigEndian(std::string& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((v >> shift) & 0xFF);
}

void PutChunk(std::string& out, const char* kind, const std::string& data)
{
    PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::string body = kind + data;
    out += body;
    PutBigEndian(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
}

// An 8-bit palette PNG of 4 x 3 pixels.
std::string SmallPng()
{
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string ihdr;
    PutBigEndian(ihdr, 4);
    PutBigEndian(ihdr, 3);
    ihdr += std::string("\x08\x03\x00\x00\x00", 5);
    PutChunk(png, "IHDR", ihdr);
    PutChunk(png, "PLTE", std::string("\xff\x00\x00\x00\xff\x00\x00\x00\xff", 9));
    std::string raw;
    for (int y = 0; y < 3; ++y) {
        raw += '\0';
        for (int x = 0; x < 4; ++x)
            raw += static_cast<char>((x + y) % 3);
    }
    uLongf size = compressBound(raw.size());
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), raw.size());
    packed.resize(size);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", "");
    return png;
}

std::string Archive(const std::filesystem::path& file, const std::string& index, const std::string& tile)
{
    if (!WritePlexaArchive(file, {{"index", index}, {"t.png", tile}}))
        return {};
    return FileBytes(file);
}

std::string FirstLines(const std::filesystem::path& file, int count)
{
    const std::string text = FileBytes(file);
    std::size_t at = 0;
    for (int i = 0; i < count && at != std::string::npos; ++i)
        at = text.find('\n', at + 1);
    return text.substr(0, at == std::string::npos ? text.size() : at + 1);
}

// Which of the four datum files a text's lines are written for: 0
// DATUM.DAT and 1 ELLIPS.DAT (comma-separated, ten fields or four), 2
// ELLIPS2.DAT (columns), 3 3_param.DAT (a code, then a quoted name).
int DatumFileOf(const std::string& text)
{
    const std::size_t blank = text.find(' ');
    if (blank != std::string::npos && blank > 0 && text.find_first_of(",\n") > blank &&
        text.find_first_not_of(' ', blank) == text.find('"'))
        return 3;
    std::size_t most = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        most = std::max(most, std::size_t(std::count(text.begin() + std::ptrdiff_t(at), text.begin() + std::ptrdiff_t(end), ',')));
        at = end + 1;
    }
    return most >= 6 ? 0 : most > 0 ? 1 : 2;
}

} // namespace

void AddChartLibrarySeeds(Corpus& corpus)
{
    const std::string tile = SmallPng();
    const std::string chart =
        "DRVLX 2.1\r\nMAPNAME=Seed\r\nPROJ=M\r\nDATUM=6378137 298.257223563 0 0 0 0 0\r\n"
        "GREF=0 0 4 -3 1 120 2760 180 2700\r\nPoint1=0 0 2 46\r\nPoint2=4 0 3 46\r\nPoint3=4 -3 3 45\r\n"
        "Point4=0 -3 2 45\r\nPoint5=2 -1 2.6 45.6\r\nNavPt=0 0\r\nNavPt=4 0\r\nNavPt=4 -3\r\n"
        "<<MAP\r\nFICHIER=t.png\r\nTYPE=PNG\r\nTAILLE=4 3\r\nTRANSF=3F800000 0 0 3F800000 0 0\r\n>>\r\n";
    corpus.Add("plexa_archive", "chart", chart + std::string("\0\0", 2) + tile);
    corpus.Add("plexa_archive", "archive", Archive(corpus.Scratch("plexa") / "seed.plexa", chart, tile));
    int k = 0;
    for (const std::string& text : TestLiterals(SourceDir() / "tests" / "chartlib" / "PlexaChartTest.cpp"))
        if (text.rfind("DRVL", 0) == 0 || text.find('=') != std::string::npos)
            corpus.Add("plexa_archive", "test_" + std::to_string(k++), "DRVL\r\n" + text + std::string("\0\0", 2) + tile);

    k = 0;
    for (const std::string& text : TestLiterals(SourceDir() / "tests" / "chartlib" / "DatumTest.cpp"))
        if (text.find('\n') != std::string::npos) {
            // The text as the file its lines are written for, the others
            // empty; lines cut from their name column are no file.
            const int slot = DatumFileOf(text);
            if (slot == 2 && text[0] == ' ') continue;
            corpus.Add("datum_files", "test_" + std::to_string(k++) + "_" + std::to_string(slot),
                       std::string(std::size_t(slot), '\0') + text);
        }
    // The gz layer: a gzip member, a zlib stream and plain bytes.
    const std::string text = chart + chart;
    for (int bits : {15 + 16, 15}) {
        z_stream z{};
        deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, bits, 8, Z_DEFAULT_STRATEGY);
        std::string packed(deflateBound(&z, text.size()), '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        z.avail_in = static_cast<uInt>(text.size());
        z.next_out = reinterpret_cast<Bytef*>(packed.data());
        z.avail_out = static_cast<uInt>(packed.size());
        deflate(&z, Z_FINISH);
        packed.resize(z.total_out);
        deflateEnd(&z);
        corpus.Add("gz_stream", bits > 15 ? "gzip" : "zlib", packed);
    }
    corpus.Add("gz_stream", "plain", text);
    corpus.Add("gz_stream", "png", tile);

    const auto data = SourceDir() / "Data";
    if (std::filesystem::exists(data / "DATUM.DAT")) {
        // The four together, and each alone.
        std::string joined;
        int slot = 0;
        for (const char* name : {"DATUM.DAT", "ELLIPS.DAT", "ELLIPS2.DAT", "3_param.DAT"}) {
            joined += FirstLines(data / name, 40) + '\0';
            corpus.Add("datum_files", std::string("shipped_") + name,
                       std::string(std::size_t(slot++), '\0') + FirstLines(data / name, 40));
        }
        corpus.Add("datum_files", "shipped", joined);
    }

    corpus.Add("plexa_texts", "both",
               FirstLines(data / "Plexa/plexaGB.txt", 10) + std::string("\0", 1) +
                   "[Params]\nInstDir=/opt/x\n[Params\\a\\b]\nc=one\\ntwo\\\\\nn=0x1F\n");
    static const char odd[] = " K :a\\nb\n#c:d\n:e\n\0[x\n=v\n[]\nname=\\";
    corpus.Add("plexa_texts", "odd", std::string(odd, sizeof odd - 1));
}

} // namespace seeds
