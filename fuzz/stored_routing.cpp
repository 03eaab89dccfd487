// A stored routing made from a recorded NMEA log: the track, one point per
// time step, and the AIS targets with their samples per step. The first
// byte is the time step in seconds.
#include "fuzz/FuzzSupport.h"
#include "nmea/NmeaLogOpen.h"
#include "routing/StoredRouting.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Bytes in(data, size);
    NmeaLogOpenSettings settings;
    settings.NMEATimeStep = 1 + in.Byte() % 60;
    settings.TimeZoneDifferenceAnalysis = 2.0;
    const std::filesystem::path path = fuzz::WriteScratch("fuzz.nmea", in.Rest());
    StoredRouting routing;
    if (!OpenNmeaLog(path, settings, routing)) return 0;
    FUZZ_CHECK(routing.fromNmeaLog);
    for (const auto& samples : routing.aisSteps)
        for (const AisTrackSample& s : samples) FUZZ_CHECK(routing.aisTargets.count(s.MMSI) == 1);
    StoredRouting copy = routing;
    FUZZ_CHECK(copy.track.size() == routing.track.size());
    return 0;
}
