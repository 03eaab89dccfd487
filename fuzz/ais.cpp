// AIS: VDM/VDO lines joined into messages, their fields read, and the
// targets they make placed against an own boat.
#include "fuzz/FuzzSupport.h"
#include "nmea/AisDecoder.h"
#include "core/NavData.h"
#include "nmea/AisTarget.h"

#include <cmath>
#include <cstring>
#include <map>

namespace {

// The search is bounded by capacity, so a field without a zero byte fails the check instead of
// being read past its end.
bool Terminated(const char* text, std::size_t capacity) { return std::memchr(text, 0, capacity) != nullptr; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Kept across lines, so a message split over several sentences can be joined.
    AisAssemblyState state;
    NmeaInfo info;
    std::map<std::uint32_t, AisTarget> targets;
    NavData own;
    own.positionValid = true;
    own.BoatPosition = {-4.5f, 48.3f};
    own.SOG = {6.0, true};
    own.COG = {270.0, true};
    double now = 16000.5;

    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(at, end - at);
        // After a last line without a newline this is size + 1, which ends the loop.
        at = end + 1;
        // Cleared so that messages left from the previous line are not applied again.
        info.aisMessageCount = 0;
        ApplyVDM(state, line, info);
        FUZZ_CHECK(state.bits.length >= 0 && state.bits.length < int(sizeof state.bits.payload));
        FUZZ_CHECK(info.aisMessageCount >= 0 && info.aisMessageCount <= AisMessageSlots);
        for (int k = 0; k < info.aisMessageCount; ++k) {
            const AisMessage& m = info.aisMessages[std::size_t(k)];
            FUZZ_CHECK(Terminated(m.name, sizeof m.name) && Terminated(m.callSign, sizeof m.callSign) &&
                       Terminated(m.destination, sizeof m.destination) && Terminated(m.aidName, sizeof m.aidName) &&
                       Terminated(m.aidNameExtension, sizeof m.aidNameExtension));
            auto found = targets.find(m.MMSI);
            // One target per MMSI lasts the whole input, so later messages update what earlier
            // ones built.
            if (found == targets.end()) found = targets.emplace(m.MMSI, AisTarget::ForMmsi(m.MMSI)).first;
            AisTarget& t = found->second;
            t.Update(m, now);
            t.ComputeRangeBearing(own);
            t.ComputeCpa(own);
            // A NaN position fails too, since its comparisons are false.
            FUZZ_CHECK(!t.hasPosition || (std::fabs(t.latitude) <= 90.0f && std::fabs(t.longitude) <= 180.0f));
        }
        // Each line moves the clock on by one second, in days, whether or not it gave a message.
        now += 1.0 / 86400.0;
    }
    return 0;
}
