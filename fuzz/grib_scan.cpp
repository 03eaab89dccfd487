// The header scan a weather, wave or current library runs over a GRIB file
// it registers: the input is the file, byte for byte (named .grb2, so that
// nothing is unpacked first), scanned as each kind in a folder of its own.
// A scan that counts records must leave a catalogue entry the library can
// keep: a bare name, an edition, the grid box in order and the times too.
#include "fuzz/FuzzSupport.h"
#include "fuzz/GribFuzz.h"
#include "core/FileNames.h"
#include "weather/GribHeaderScan.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (GribScanKind kind : {GribScanKind::Wind, GribScanKind::Wave, GribScanKind::Current}) {
        const std::filesystem::path folder = fuzz::FreshScratchFolder("scan");
        fuzz::WriteScratch("scan/fuzz.grb2", data, size);
        GribEntry entry;
        entry.Name = "fuzz.grb2";
        entry.Path = L"fuzz";
        entry.Type = 4;
        if (!ScanGribFile(entry, folder, kind)) continue;
        FUZZ_CHECK(IsBareFileName(entry.Name));
        FUZZ_CHECK(entry.Edition == 1 || entry.Edition == 2);
        FUZZ_CHECK(!(entry.Lat_1 > entry.Lat_2));
        FUZZ_CHECK(!(entry.First_date.dayCount > entry.Last_date.dayCount));
    }
    return 0;
}
