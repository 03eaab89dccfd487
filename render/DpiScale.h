#pragma once

// Desktop DPI divided by 96, horizontally and vertically. Client pixels
// divided by these factors are DIP, the unit of every widget and layer.
// Set by the shell from the render context's DPI at start-up.
struct DpiScaleFactors {
    float x = 1.0f;
    float y = 1.0f;
};

extern DpiScaleFactors DpiScale;
