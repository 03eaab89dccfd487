#pragma once
#include <cstddef>
#include <cstdint>

// Pixel edits of the toolbar icons, on premultiplied blue, green, red, alpha
// pixels, rows `stride` bytes apart. Colours are 0x00BBGGRR.

// Dark parts take the tint colour, light parts go towards black; alpha
// stays, transparent pixels are left alone. Single precision, as luminance
// 0.3 R + 0.59 G + 0.11 B of the un-premultiplied colour.
void TintPixels(uint8_t* pixels, uint32_t width, uint32_t height, std::ptrdiff_t stride, uint8_t red, uint8_t green,
                uint8_t blue);

// The negative on the accent colour: pixels of alpha 128 and more become
// white at their alpha, the others the accent colour at alpha 255 - alpha.
// Both are written premultiplied.
void NegativeOnAccent(uint8_t* pixels, uint32_t width, uint32_t height, std::ptrdiff_t stride, uint32_t accent);

// The shape in the accent colour: every pixel with alpha > 0 becomes the
// accent times alpha / 255 (truncated) at its alpha.
void FillWithAccent(uint8_t* pixels, uint32_t width, uint32_t height, std::ptrdiff_t stride, uint32_t accent);
