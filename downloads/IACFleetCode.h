#pragma once
// The bulletin decoder: the text of an IAC FLEET analysis or forecast, its
// pressure systems, fronts and isobars, and their drawing on the map.
//
//   IACFleetCode code;
//   if (code.Decode(text, true)) ... code.systems, code.fronts ...
//   code.Draw(rc, MainViewport, !MainViewport.Winds.ShowIsobars);

#include "render/KeptPicture.h"
#include "core/LonLat.h"

#include <string>
#include <string_view>
#include <vector>

class RenderContext;
struct Viewport;

struct IacPressureSystem {
    int type = 0;        // Pt
    int character = 0;   // Pc, -1 when missing
    int pressure = -1;   // hPa, -1 when missing
    std::vector<LonLat> points;  // one for a centre, the axis of a trough or ridge
};

struct IacFront {
    int type = 0;       // Ft
    int intensity = 0;  // Fi, -1 when missing
    int character = 0;  // Fc, -1 when missing
    std::vector<LonLat> points;  // in the order given, unwrapped over 180
};

struct IacIsobar {
    int pressure = 0;  // hPa
    std::vector<LonLat> points;
};

// The limit of a bulletin's text; the rest is not read.
inline constexpr std::size_t kIacTextLimit = 256 * 1024;

class IACFleetCode {
public:
    std::string text;     // the bulletin as read
    bool analysis = true; // analysis true, forecast false
    int day = -1, hour = -1;  // of section 0; -1 when not given
    std::vector<IacPressureSystem> systems;
    std::vector<IacFront> fronts;
    std::vector<IacIsobar> isobars;
    // The box of every decoded point; 999.9 / -999.9 when empty.
    float west = 999.9f, east = -999.9f, south = 999.9f, north = -999.9f;

    // Decodes the text as the given kind. False, with everything cleared,
    // when it holds no message (no identifier, or cut before the end group).
    bool Decode(std::string_view bulletin, bool isAnalysis);
    void Clear();
    // Something decoded is held.
    bool Holds() const { return held_; }
    bool HoldsAnalysis() const { return held_ && analysis; }
    bool HoldsForecast() const { return held_ && !analysis; }

    // Pressure centres, fronts and tropical systems, and the isobars when
    // told, over the view.
    void Draw(RenderContext& rc, const Viewport& view, bool drawIsobars) const;

private:
    bool held_ = false;
    mutable KeptPicture picture_;  // the last drawing, painted again while nothing it shows changes
};

// The program's one decoder.
extern IACFleetCode TheIacFleetCode;

// Makes every longitude of a chain lie within 180 degrees of the one
// before it, so that a chain over the 180th meridian runs on.
void UnwrapChain(std::vector<LonLat>& points);
