// NMEA 0183 framing and sentence parsing: the input arrives in blocks whose
// sizes the first bytes choose, as a serial port or a socket delivers it.
#include "fuzz/FuzzSupport.h"
#include "nmea/NmeaParser.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Bytes in(data, size);
    const std::uint8_t blockSeed = in.Byte();
    const std::string_view text = in.Rest();

    NmeaParser parser;
    if (!parser.Init()) return 0;
    NmeaInfo info;
    std::size_t at = 0, block = 0;
    while (at < text.size()) {
        // Blocks of 1 to 256 bytes, or the whole rest.
        const std::size_t n = blockSeed == 0 ? text.size() - at
                                             : 1 + (std::size_t(blockSeed) * (block + 7) * 31) % 256;
        const std::size_t take = std::min(n, text.size() - at);
        parser.Parse(text.data() + at, int(take), info);
        FUZZ_CHECK(parser.BufferedBytes() >= 0 && parser.BufferedBytes() <= NmeaProps.parseBufferSize);
        FUZZ_CHECK(info.aisMessageCount >= 0 && info.aisMessageCount <= AisMessageSlots);
        info.aisMessageCount = 0;
        at += take;
        ++block;
    }
    parser.Clear();
    return 0;
}
