// Polar files: read with and without the spline, then asked the speeds,
// the best-VMG angles and the edits the polar dialog makes.
#include "fuzz/FuzzSupport.h"
#include "routing/Polar.h"

#include <cmath>

namespace {

// Reads the input as a polar twice, without and then with the spline, and puts each through the
// same questions. An unusable polar only has to answer speed 0. For a usable one, most answers are
// dropped: the calls just have to cope with winds and angles at, between and far outside the
// table's limits, NaN included.
void Ask(Polar& polar, bool edit)
{
    if (!polar.Usable()) {
        FUZZ_CHECK(polar.GetSpeed(90.0, 10.0) == 0.0);
        return;
    }
    const double winds[] = {0.0, polar.GetMinWindSpeed(), 3.999999, 4.0, 12.5, polar.GetMaxWindSpeed(), 59.99,
                            60.0, 1e9, -1.0, std::nan("")};
    const double angles[] = {0.0, 0.5, polar.FirstAngle(), 45.0, 90.0, 135.0, polar.LastAngle(), 180.0, 200.0,
                             -30.0, std::nan("")};
    for (double tws : winds) {
        for (double twa : angles) {
            polar.GetSpeed(twa, tws);
            // Fresh variables for each pair, so nothing the call writes into them reaches the next
            // angle or wind.
            double clampedTwa = twa;
            bool clamped = false;
            polar.GetSpeedClampedToVmg(clampedTwa, tws, clamped);
        }
        polar.GetUpwindVmgSpeed(tws);
        polar.GetUpwindVmgAngle(tws);
        polar.GetDownwindVmgSpeed(tws);
        polar.GetDownwindVmgAngle(tws);
        double speed = 0;
        polar.FindUpwindVmg(tws, speed);
        polar.FindDownwindVmg(tws, speed);
    }
    // Both loops include the count itself: with 5 wind columns c runs from 0 to 5, and curveFlags
    // must then hold 7 entries.
    for (int c = 0; c <= polar.WindColumnCount(); ++c)
        for (int r = 0; r <= polar.AngleRowCount(); ++r) polar.GetCell(c, r);
    FUZZ_CHECK(int(polar.curveFlags.size()) == polar.WindColumnCount() + 2);
    if (!edit) return;
    // Each edit computes everything again: one of them is enough.
    polar.SetCell(1, 1, 0.0);
    polar.GetSpeed(polar.FirstAngle(), polar.GetMinWindSpeed());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path path = fuzz::WriteScratch("Fuzz.pol", data, size);
    for (bool spline : {false, true}) {
        Polar polar(path, spline);
        // The spline flag doubles as the edit flag, so the cell is changed only in the second
        // pass, on a polar read anew from the file.
        Ask(polar, spline);
    }
    return 0;
}
