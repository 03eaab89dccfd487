#pragma once
// A 32-bit pixel buffer: the target of the area pass (the chart's locked
// bitmap, premultiplied B, G, R, A bytes) and the raster of an area pattern
// (R, G, B, A bytes, owned).
#include <cstdint>
#include <vector>

struct PixelBuffer {
    uint8_t* pixels = nullptr;
    int32_t left = 0;   // first column that may be written
    int32_t right = 0;  // last column that may be written
    int32_t stride = 0; // bytes per row
    int32_t originX = 0, originY = 0;
    int32_t width = 0, height = 0;
    int32_t bufferWidth = 0, bufferHeight = 0;  // pattern rasters only
    int32_t depth = 32;
    uint8_t staggered = 0;  // pattern rasters: alternate rows shifted half a width
    uint8_t swapRedBlue = 0;
    std::vector<uint8_t> storage;  // the pixels when the buffer owns them
};

// Span ends per row of a buffer, as the fills scan-convert.
struct EdgeRows {
    std::vector<int32_t> left, right;
};
