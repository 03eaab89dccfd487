// The live NMEA handler: blocks of received text update the own boat, its
// trace, the wind and current, the waypoint and the AIS targets, on a clock
// that advances with every block.
#include "fuzz/FuzzSupport.h"
#include "nmea/NmeaHandler.h"

#include <algorithm>
#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Bytes in(data, size);
    const std::uint8_t blockSeed = in.Byte();
    const std::uint8_t settings = in.Byte();
    const std::string_view text = in.Rest();

    NmeaLive live;
    double now = 16000.5;  // day count
    live.utcNow = [&now] { return now; };
    live.settings.Damping = settings & 1 ? 5 : 0;
    live.settings.MoveTheMap = settings & 2;
    live.settings.Identifiers = settings & 4;
    live.settings.TraceTimestep = settings & 8 ? 1 : 10;
    live.Start();

    std::size_t at = 0, block = 0;
    while (at < text.size()) {
        const std::size_t n = blockSeed == 0 ? text.size() - at
                                             : 1 + (std::size_t(blockSeed) * (block + 3) * 17) % 512;
        const std::size_t take = std::min(n, text.size() - at);
        *live.traceSampleDue = true;
        OnNmeaData(live, int(take), text.data() + at);
        now += 1.0 / 86400.0;
        at += take;
        ++block;
    }
    if (settings & 16) {
        now += 10.0;  // every target ages out
        OnNmeaWatchdog(live);
        UpdateNmeaInputState(live);
    }
    for (const auto& [mmsi, target] : live.aisTargets) {
        FUZZ_CHECK(mmsi == target.MMSI);
        FUZZ_CHECK(!target.hasPosition || (std::fabs(target.latitude) <= 90.0f && std::fabs(target.longitude) <= 180.0f));
    }
    return 0;
}
