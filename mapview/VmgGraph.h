#pragma once
#include "core/VmgRecord.h"

#include <array>
#include <cstdint>
#include <span>

class RenderContext;
struct NavData;

// The mean VMG of the last minutes by whole degree of surface wind angle,
// 30 to 60 degrees upwind or 150 to 180 downwind, with the best and second
// best angles and the present one.
struct VmgBins {
    int lo = 30, hi = 60;
    std::array<float, 31> mean{};  // 0 where no record fell
    std::array<int, 31> count{};
    int best = 0, second = 0;      // lower angles win ties
    float top = 0.0f;              // 1.2 x the best mean
};
// Downwind once the present angle is valid and above 90.
VmgBins ComputeVmgBins(std::span<const VmgRecord> history, bool swaValid, double swa);

// The panel of 650 x 400 DIP centred in a client of width x height DIP.
struct VmgGraphLayout {
    float left = 0, top = 0, right = 0, bottom = 0;
    float pitch = 650.0f / 33.0f;  // one column
};
VmgGraphLayout LayoutVmgGraph(float width, float height);
// Height of a bar of mean v above its base; 0 while top is not positive.
float VmgBarHeight(float v, float top);

struct VmgGraphInput {
    std::span<const VmgRecord> history;
    int windowMinutes = 3;
    const NavData* own = nullptr;  // the present angle and VMG; null none
    std::uint32_t background = 0;   // of the repeater grid
};

// Draws while VmgPanelShown; publishes VmgPanelClose.
void DrawVmgGraph(RenderContext& rc, const VmgGraphInput& input);
