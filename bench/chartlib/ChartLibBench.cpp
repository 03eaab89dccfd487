// Tile decoding and pixel conversion of the chart library. DecodeEntry of
// 256 x 256 palette and RGB tiles runs against libpng's simplified reader
// (png_image_finish_read) on the same archive entries; PixelToGeo with 50
// reference points against the plain two-point model. The ratios are
// printed at the end.
#include "bench/RatioReporter.h"
#include "chartlib/GeoRef.h"
#include "chartlib/PngDecoder.h"

#include <benchmark/benchmark.h>
#include <png.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <vector>

namespace {

const std::filesystem::path& Folder()
{
    // Made on the first call and shared by later ones. mkdtemp writes the final name over the X
    // characters, so it needs a writable buffer.
    static const std::filesystem::path folder = [] {
        std::string pattern = "/tmp/corvane-bench-chartlib-XXXXXX";
        return std::filesystem::path(::mkdtemp(pattern.data()));
    }();
    return folder;
}

// Returns a 256 x 256 PNG made in memory, either with one palette index a pixel or with three RGB
// bytes a pixel.
std::vector<unsigned char> Encode(bool palette)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = image.height = 256;
    image.format = palette ? PNG_FORMAT_RGB_COLORMAP : PNG_FORMAT_RGB;
    image.colormap_entries = 256;
    std::vector<unsigned char> pixels(256 * 256 * (palette ? 1 : 3));
    std::vector<unsigned char> colormap(256 * 3);
    // The casts wrap at 256, so entry 40 is (40, 215, 24), its blue being 280 - 256. The colour
    // map has no effect on the RGB format.
    for (int i = 0; i < 256; ++i) {
        colormap[i * 3] = static_cast<unsigned char>(i);
        colormap[i * 3 + 1] = static_cast<unsigned char>(255 - i);
        colormap[i * 3 + 2] = static_cast<unsigned char>(i * 7);
    }
    // The remainder keeps each byte in 0 to 250, a valid index into the 256 entries. For the
    // palette tile i / 256 is the row, which shifts the pattern from row to row: row 0 starts at
    // 0, row 1 at (7936 + 17) % 251 = 172.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>((i * 31 + (i / 256) * 17) % 251);
    // The first call, with no buffer, only finds the size needed; the second writes the image and
    // sets the size really used.
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, colormap.data());
    std::vector<unsigned char> out(size);
    png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, colormap.data());
    out.resize(size);
    return out;
}

zip_t* Archive()
{
    static zip_t* archive = [] {
        const auto path = Folder() / "tiles.plexa";
        int error = 0;
        zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        for (bool palette : {true, false}) {
            const auto bytes = Encode(palette);
            // libzip reads the buffer only in zip_close, when `bytes` is already gone, so it needs
            // a copy that lives on. The last argument of zip_source_buffer makes libzip release
            // that copy with free, hence malloc.
            void* copy = std::malloc(bytes.size());
            std::memcpy(copy, bytes.data(), bytes.size());
            zip_file_add(z, palette ? "palette.png" : "rgb.png", zip_source_buffer(z, copy, bytes.size(), 1), 0);
        }
        // Closing is what writes the entries to disk; the archive is then reopened read-only for
        // the benchmarks.
        zip_close(z);
        return zip_open(path.c_str(), ZIP_RDONLY, &error);
    }();
    return archive;
}

void BM_DecodeEntry(benchmark::State& state, const char* entry)
{
    zip_t* z = Archive();
    for (auto _ : state) {
        // A new decoder for each tile, so its construction and destruction are part of the time.
        PngDecoder decoder;
        benchmark::DoNotOptimize(decoder.DecodeEntry(z, entry));
    }
}

// The peer reads the entry whole and decodes it with the simplified API.
void BM_PngImageFinishRead(benchmark::State& state, const char* entry)
{
    zip_t* z = Archive();
    zip_stat_t st;
    zip_stat(z, entry, 0, &st);
    std::vector<unsigned char> bytes(st.size), pixels;
    for (auto _ : state) {
        // Opening and reading the entry stay inside the loop, because DecodeEntry too starts from
        // the archive and an entry name.
        zip_file_t* f = zip_fopen(z, entry, 0);
        zip_fread(f, bytes.data(), bytes.size());
        zip_fclose(f);
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&image, bytes.data(), bytes.size());
        // The format has to be chosen between the two read calls: it decides the output layout and
        // the size on the next line, here 256 x 256 x 3 = 196608 bytes for both tiles.
        image.format = PNG_FORMAT_BGR;
        pixels.resize(PNG_IMAGE_SIZE(image));
        benchmark::DoNotOptimize(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
        png_image_free(&image);
    }
}

// The two-point fit spans one degree each way over 4000 pixels, with y negative towards the south.
// With points, a grid of 50 slightly displaced reference points is added to it.
MercatorGeoRef Model(bool withPoints)
{
    MercatorGeoRef g;
    GeoRefPoint p1{2, 46, 0, 0}, p2{3, 45, 4000, -4000};
    g.FitTwoPoints(p1, p2);
    if (withPoints) {
        std::vector<GeoRefPoint> points;
        for (int i = 0; i < 50; ++i) {
            // Seven columns 650 apart and eight rows 560 apart, with small offsets that keep the
            // points off a perfect lattice. Each takes its position from a pixel up to 2 away in x
            // and 3 in y, so that it disagrees a little with the fit: point 10 lies at (1955,
            // -560) but gets the position of (1953, -559).
            const double x = (i % 7) * 650.0 + (i % 3) * 5, y = -(i / 7) * 560.0 - (i % 2) * 7;
            double lon, lat;
            g.PixelToGeo(x + (i % 5) - 2, y + (i % 4) * 2 - 3, lon, lat, false);
            points.push_back({lon, lat, x, y});
        }
        g.SetRefPoints(&points, 4000, 4000);
    }
    return g;
}

void BM_PixelToGeo(benchmark::State& state, bool withPoints)
{
    const MercatorGeoRef g = Model(withPoints);
    double x = 0;
    for (auto _ : state) {
        double lon, lat;
        g.PixelToGeo(x, -x * 0.7, lon, lat, true);
        benchmark::DoNotOptimize(lon);
        // Walks a slanting line across the chart so that successive calls ask for different
        // pixels. x goes 0, 13.7 and so on up to 4000.4, the first value past 3990, and then
        // starts again at 0.
        x = x > 3990 ? 0 : x + 13.7;
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Builds the archive before any benchmark runs.
    Archive();
    benchmark::RegisterBenchmark("DecodeEntry/palette", BM_DecodeEntry, "palette.png");
    benchmark::RegisterBenchmark("PngImageFinishRead/palette", BM_PngImageFinishRead, "palette.png");
    benchmark::RegisterBenchmark("DecodeEntry/rgb", BM_DecodeEntry, "rgb.png");
    benchmark::RegisterBenchmark("PngImageFinishRead/rgb", BM_PngImageFinishRead, "rgb.png");
    benchmark::RegisterBenchmark("PixelToGeo/points:50", BM_PixelToGeo, true);
    benchmark::RegisterBenchmark("PixelToGeo/two-point", BM_PixelToGeo, false);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Each row holds the two registered names and the text to print; the names must match the
    // registrations above exactly, since they are the keys of the reporter's map.
    const char* pairs[][3] = {
        {"DecodeEntry/palette", "PngImageFinishRead/palette", "palette tile 256x256: time ratio Corvane/libpng"},
        {"DecodeEntry/rgb", "PngImageFinishRead/rgb", "RGB tile 256x256: time ratio Corvane/libpng"},
        {"PixelToGeo/points:50", "PixelToGeo/two-point", "PixelToGeo with 50 reference points: time ratio to two-point"},
    };
    for (const auto& p : pairs) {
        // A benchmark left out by a command-line filter has no entry, so the lookup yields 0 and
        // its pair is skipped. Times of 30 and 40 would print 0.75.
        const double ours = reporter.seconds[p[0]], peer = reporter.seconds[p[1]];
        if (ours > 0 && peer > 0)
            std::printf("%s %.2f\n", p[2], ours / peer);
    }
    // The decoding benchmarks share this handle, so it is closed only after the last run, before
    // its folder is removed.
    zip_close(Archive());
    std::error_code ec;
    std::filesystem::remove_all(Folder(), ec);
    benchmark::Shutdown();
    return 0;
}
