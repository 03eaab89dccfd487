// IAC FLEET bulletins: decoded, every point in range, the extent holding
// them, and a failed decode leaving nothing held.
#include "fuzz/FuzzSupport.h"
#include "downloads/IACFleetCode.h"

#include <cmath>

// Decodes the input as one bulletin and checks that the result agrees with what the object holds.
// Systems, fronts and isobars then pass through the same point check.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    IACFleetCode code;
    // The parity of the length picks the flag, so both settings are reached without spending an
    // input byte.
    const bool decoded = code.Decode(text, size % 2 == 0);
    FUZZ_CHECK(decoded == code.Holds());
    if (!decoded) {
        FUZZ_CHECK(code.systems.empty() && code.fronts.empty() && code.isobars.empty() && code.text.empty());
        return 0;
    }
    const auto check = [&](const std::vector<LonLat>& points, std::size_t least) {
        FUZZ_CHECK(points.size() >= least);
        for (std::size_t k = 0; k < points.size(); ++k) {
            FUZZ_CHECK(std::fabs(points[k].lat) <= 90);
            FUZZ_CHECK(points[k].lon >= code.west && points[k].lon <= code.east);
            // Longitudes must run on across the date line: 179 to 181 passes, 179 to -179 is a
            // jump of 358 and fails.
            if (k > 0)
                FUZZ_CHECK(std::fabs(points[k].lon - points[k - 1].lon) <= 180);
        }
    };
    for (const auto& s : code.systems) check(s.points, 1);
    for (const auto& f : code.fronts) check(f.points, 2);
    for (const auto& b : code.isobars) check(b.points, 2);
    return 0;
}
