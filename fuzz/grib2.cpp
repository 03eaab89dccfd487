// GRIB edition 2: every message read, and its first field unpacked on its
// own grid whatever its product and parameter (the loader unpacks only the
// fields it keeps), then the file loaded as weather and as waves.
#include "fuzz/FuzzSupport.h"
#include "fuzz/GribFuzz.h"
#include "weather/Grib2Message.h"
#include "weather/GribGrid.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::DecodeOnOwnThread();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path path = fuzz::WriteScratch("fuzz.grb2", data, size);
    {
        Grib2File file;
        if (!file.Open(path.string())) return 0;
        Grib2Field field;
        for (int k = 0; k < 64 && file.Next(field) == Grib2File::kMessage; ++k) {
            GribGrid grid;
            std::string why;
            if (field.gridTemplate != 0 ||
                !MakeGribGrid(field.ni, field.nj, field.la1, field.lo1, field.la2, field.lo2, field.scanningMode,
                              grid, why) ||
                grid.PointCount() * 2 * sizeof(float) > fuzz::kFuzzGribBudget)
                continue;
            GribValues values;
            if (file.DecodeValues(grid, values)) FUZZ_CHECK(values.size() == grid.PointCount());
        }
    }
    fuzz::LoadGribEveryWay(path.string());
    return 0;
}
