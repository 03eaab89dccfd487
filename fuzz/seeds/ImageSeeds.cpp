// Picture seeds: the shipped icons and images, one small picture exported
// by the program's BMP and PNG writers and saved by gdk-pixbuf in the
// other formats it writes, and BMP files of the header forms and depths the
// decoder reads (palettes, run-length coding, bit fields, top-down rows,
// the old core header).
#include "fuzz/seeds/Seeds.h"

#include "core/BmpFile.h"
#include "core/LittleEndian.h"
#include "platform/gfx/Bitmap.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>

namespace seeds {
namespace {

class Bytes {
public:
    template <class T>
    Bytes& Put(T v)
    {
        std::uint8_t b[sizeof(T)];
        LittleEndianWriter(std::span<std::uint8_t>(b, sizeof b)).Put(v);
        out_.append(reinterpret_cast<const char*>(b), sizeof b);
        return *this;
    }
    Bytes& Raw(const std::string& s)
    {
        out_ += s;
        return *this;
    }
    const std::string& Text() const { return out_; }

private:
    std::string out_;
};

// A BMP with the 40-byte information header (or the 12-byte core one),
// the palette and the pixel bytes as given.
std::string Bmp(std::int32_t width, std::int32_t height, std::uint16_t bits, std::uint32_t compression,
                const std::string& palette, const std::string& pixels, bool core = false)
{
    const std::uint32_t header = core ? 12 : 40;
    const std::uint32_t offset = 14 + header + std::uint32_t(palette.size());
    Bytes b;
    b.Raw("BM").Put(std::uint32_t(offset + pixels.size())).Put(std::uint16_t(0)).Put(std::uint16_t(0)).Put(offset);
    if (core)
        b.Put(header).Put(std::uint16_t(width)).Put(std::uint16_t(height)).Put(std::uint16_t(1)).Put(bits);
    else
        b.Put(header).Put(width).Put(height).Put(std::uint16_t(1)).Put(bits).Put(compression)
            .Put(std::uint32_t(pixels.size())).Put(std::int32_t(2835)).Put(std::int32_t(2835))
            .Put(std::uint32_t(0)).Put(std::uint32_t(0));
    return b.Raw(palette).Raw(pixels).Text();
}

std::string Palette(int colours, int entryBytes)
{
    std::string p;
    for (int k = 0; k < colours; ++k) {
        p += char(k * 40), p += char(255 - k * 30), p += char(k * 90);
        if (entryBytes == 4) p += '\0';
    }
    return p;
}

}  // namespace

void AddImageSeeds(Corpus& corpus)
{
    const std::filesystem::path data = SourceDir() / "Data";
    std::vector<std::filesystem::path> pictures;
    std::error_code ec;
    for (const auto& folder : {data / "Images", data / "Icons" / "Set05"})
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
            if (entry.path().extension() == ".png") pictures.push_back(entry.path());
    std::sort(pictures.begin(), pictures.end());
    for (std::size_t k = 0; k < pictures.size() && k < 8; ++k)
        corpus.Add("image", pictures[k].stem().string(), FileBytes(pictures[k]));

    // A 7 x 5 picture with a gradient and a translucent corner.
    const std::filesystem::path dir = corpus.Scratch("images");
    gfx::Bitmap bitmap = gfx::Bitmap::Create({7, 5});
    {
        gfx::PixelLock lock(bitmap);
        for (std::uint32_t y = 0; y < 5; ++y)
            for (std::uint32_t x = 0; x < 7; ++x) {
                std::uint8_t* p = lock.Row(y) + 4 * x;
                const std::uint8_t a = x == 0 && y == 0 ? 0x80 : 0xFF;
                p[0] = std::uint8_t(x * 36 * a / 255), p[1] = std::uint8_t(y * 60 * a / 255), p[2] = std::uint8_t(200 * a / 255), p[3] = a;
            }
        const BitmapPixels view{7, 5, int(lock.Stride()), lock.Data()};
        for (int bits : {24, 32})
            if (SaveBmpFile(view, bits, dir / "export.bmp") == BmpWriteResult::Ok)
                corpus.Add("bmp", "exported_" + std::to_string(bits), FileBytes(dir / "export.bmp"));
    }
    if (bitmap.WritePng(dir / "export.png") == gfx::Status::Ok) {
        corpus.Add("image", "exported_png", FileBytes(dir / "export.png"));
        if (GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file((dir / "export.png").c_str(), nullptr)) {
            // The decoder reads neither TIFF nor ICO.
            for (const std::string format : {"jpeg", "tiff", "ico", "bmp"}) {
                const std::filesystem::path out = dir / ("saved." + format);
                const bool refused = format == "tiff" || format == "ico";
                if (gdk_pixbuf_save(pixbuf, out.c_str(), format.c_str(), nullptr, nullptr))
                    corpus.Add(format == "bmp" ? "bmp" : "image", (refused ? kRefused : "") + "pixbuf_" + format,
                               FileBytes(out));
            }
            g_object_unref(pixbuf);
        }
    }

    // Hand-made BMPs: 4 x 2 pixels at every depth, rows padded to 4 bytes.
    corpus.Add("bmp", "palette_1bit", Bmp(4, 2, 1, 0, Palette(2, 4), std::string("\xA0\0\0\0\x50\0\0\0", 8)));
    corpus.Add("bmp", "palette_4bit", Bmp(4, 2, 4, 0, Palette(16, 4), std::string("\x01\x23\0\0\x45\x67\0\0", 8)));
    corpus.Add("bmp", "palette_8bit", Bmp(4, 2, 8, 0, Palette(4, 4), std::string("\0\1\2\3\3\2\1\0", 8)));
    corpus.Add("bmp", "rle8", Bmp(4, 2, 8, 1, Palette(4, 4), std::string("\x04\x01\0\0\x02\x02\x02\x03\0\1", 10)));
    corpus.Add("bmp", "rle4", Bmp(4, 2, 4, 2, Palette(16, 4), std::string("\x04\x12\0\0\x04\x34\0\1", 8)));
    corpus.Add("bmp", "bitfields_16bit",
               Bmp(4, 2, 16, 3, std::string("\0\xF8\0\0\xE0\x07\0\0\x1F\0\0\0", 12), std::string(16, '\x5A')));
    corpus.Add("bmp", "top_down_24bit", Bmp(4, -2, 24, 0, "", std::string(24, '\x33')));
    corpus.Add("bmp", "core_header_8bit", Bmp(4, 2, 8, 0, Palette(4, 3), std::string("\0\1\2\3\3\2\1\0", 8), true));
}

}  // namespace seeds
