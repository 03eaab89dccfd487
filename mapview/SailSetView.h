#pragma once
#include <map>

class RenderContext;
class SailSet;
struct NavData;

// The full-window editor of the sail set (PolarViewMode): a half-disc of
// true wind angle (up 0, right 90, down 180) by speed (4 to 36 kt from the
// centre), one cell per 5 degrees and knot in the colour of its sail, the
// legend that doubles as a palette, and the command buttons. A press on the
// chart (PolarGridClick) paints the hovered cell with SelectedSail;
// painting goes on while Ctrl is held. Publishes PolarViewButtons.
struct SailSetViewInput {
    SailSet* sails = nullptr;                      // null: the frame and buttons only
    float mouseX = -1.0f, mouseY = -1.0f;          // DIP
    bool ctrlDown = false;
    bool live = false;                             // NMEA input received
    const std::map<int, int>* windSpeedByAngle = nullptr;  // wind angle -> speed met
    const NavData* own = nullptr;                  // the present surface wind
};

// The cell under a point of a client of width x height DIP: its angle and
// speed (knots); false off the right half-disc.
bool SailSetCellAt(float width, float height, float x, float y, float& twa, float& tws);

void DrawSailSetView(RenderContext& rc, const SailSetViewInput& input);
