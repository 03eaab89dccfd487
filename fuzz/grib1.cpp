// GRIB edition 1: every message read and decoded one by one, whatever its
// parameter, then the file loaded as weather and as waves.
#include "fuzz/FuzzSupport.h"
#include "fuzz/GribFuzz.h"
#include "weather/Grib1Message.h"

#include "core/StdioFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::DecodeOnOwnThread();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path path = fuzz::WriteScratch("fuzz.grb", data, size);
    {
        StdioFile file(std::fopen(path.c_str(), "rb"));
        if (!file) return 0;
        Grib1Message m;
        for (int k = 0; k < 64; ++k) {
            const int result = ReadGrib1Message(file.get(), m);
            if (result == kGrib1End || result == kGrib1Truncated) break;
        }
    }
    fuzz::LoadGribEveryWay(path.string());
    return 0;
}
