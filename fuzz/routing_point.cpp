// The 346-byte point record of routing files: every record of the input
// decoded, through the stream reader too; a decoded point encodes to a
// record that decodes and encodes again to the same bytes.
#include "fuzz/FuzzSupport.h"
#include "core/RoutingPoint.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (std::size_t at = 0; at + RoutingPointRecordSize <= size; at += RoutingPointRecordSize) {
        const RoutingPoint point = DecodeRoutingPoint(std::span<const std::uint8_t, RoutingPointRecordSize>(data + at, RoutingPointRecordSize));
        const RoutingPointRecord once = EncodeRoutingPoint(point);
        const RoutingPointRecord twice = EncodeRoutingPoint(DecodeRoutingPoint(once));
        FUZZ_CHECK(once == twice);
    }
    std::istringstream stream(std::string(reinterpret_cast<const char*>(data), size));
    RoutingPoint point;
    std::size_t records = 0;
    while (ReadRoutingPoint(point, stream)) {
        ++records;
        std::ostringstream out;
        FUZZ_CHECK(WriteRoutingPoint(point, out) && out.str().size() == RoutingPointRecordSize);
    }
    FUZZ_CHECK(records == size / RoutingPointRecordSize);
    return 0;
}
