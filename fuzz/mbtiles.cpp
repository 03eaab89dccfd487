// MBTiles packages: opened, every tile of zooms 0 to 3 read, and each blob
// decoded as an image.
#include "fuzz/FuzzSupport.h"
#include "charts/MbTilesPackage.h"
#include "platform/gfx/ImageDecoder.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path path = fuzz::WriteScratch("x.mbtiles", data, size);
    try {
        MbTilesPackage package(path.string());
        std::vector<std::uint8_t> bytes;
        for (int z = 0; z <= 3; ++z)
            for (int column = 0; column < (1 << z); ++column)
                for (int row = 0; row < (1 << z); ++row) {
                    if (!package.ReadTile(z, column, row, bytes)) continue;
                    gfx::Bitmap image;
                    gfx::DecodeImageData(bytes, image);
                }
    } catch (const std::exception&) {
    }
    return 0;
}
