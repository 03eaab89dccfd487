/*
 * Recolours pixels in place with three functions that share one walk and no state. Each row's
 * start is found from the stride and the pointer then steps four bytes per pixel, so padding after
 * a row stays untouched. Bytes lie blue first, while the accent value holds red in its lowest
 * byte.
 */
#include "render/BitmapRecolour.h"

#include <algorithm>

void TintPixels(uint8_t* pixels, uint32_t width, uint32_t height, std::ptrdiff_t stride, uint8_t red, uint8_t green,
                uint8_t blue)
{
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* p = pixels + y * stride;
        for (uint32_t x = 0; x < width; ++x, p += 4) {
            if (p[3] == 0)
                continue;
            // The skip above keeps this alpha from being a zero divisor. Alpha 128 with all
            // colours 64 gives luminance 0.5 and f about 0.251, so a blue of 200 is stored as 50.
            const float a = p[3] / 255.0f;
            float lum = ((p[2] / 255.0f) / a) * 0.3f + ((p[1] / 255.0f) / a) * 0.59f;
            lum = lum + ((p[0] / 255.0f) / a) * 0.11f;
            // Valid premultiplied input keeps x within 0..a; clamp the rest.
            const float f = std::clamp((1.0f - lum) * a, 0.0f, 1.0f);
            p[0] = uint8_t(float(blue) * f);
            p[1] = uint8_t(float(green) * f);
            p[2] = uint8_t(float(red) * f);
        }
    }
}

void NegativeOnAccent(uint8_t* pixels, uint32_t width, uint32_t height, std::ptrdiff_t stride, uint32_t accent)
{
    const unsigned r = accent & 0xFF, g = (accent >> 8) & 0xFF, b = (accent >> 16) & 0xFF;
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* p = pixels + y * stride;
        for (uint32_t x = 0; x < width; ++x, p += 4) {
            const unsigned a = p[3];
            if (a >= 128) {
                // White at alpha a, premultiplied: every component equals a.
                p[0] = p[1] = p[2] = uint8_t(a);
            } else {
                // Here a is below 128, so na is at least 128 and, with the other branch, no pixel
                // ends below alpha 128. Alpha 127 gives na 128, and an accent component of 200 is
                // stored as 100.
                const unsigned na = 255 - a;
                p[0] = uint8_t(b * na / 255);
                p[1] = uint8_t(g * na / 255);
                p[2] = uint8_t(r * na / 255);
                p[3] = uint8_t(na);
            }
        }
    }
}

void FillWithAccent(uint8_t* pixels, uint32_t width, uint32_t height, std::ptrdiff_t stride, uint32_t accent)
{
    const unsigned r = accent & 0xFF, g = (accent >> 8) & 0xFF, b = (accent >> 16) & 0xFF;
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* p = pixels + y * stride;
        for (uint32_t x = 0; x < width; ++x, p += 4) {
            const unsigned a = p[3];
            if (a == 0)
                continue;
            p[0] = uint8_t(b * a / 255);
            p[1] = uint8_t(g * a / 255);
            p[2] = uint8_t(r * a / 255);
        }
    }
}
