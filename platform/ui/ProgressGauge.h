#pragma once
#include <cstdint>

class wxGauge;
class wxWindow;

namespace ui {

// A progress bar child of `parent` at a rectangle in device pixels, drawn
// flat in its own colours (0x00BBGGRR) in place of the desktop theme's:
// `background` for the trough, `bar` for the filled part. Null when it
// cannot be made. The caller destroys it.
wxGauge* CreateProgressGauge(wxWindow* parent, int id, int x, int y, int width, int height, int range,
                             bool smooth, std::uint32_t background, std::uint32_t bar);

// The gauge's position, shown at once (the caller keeps the loop busy).
void SetGaugePosition(wxGauge& gauge, int position);

} // namespace ui
