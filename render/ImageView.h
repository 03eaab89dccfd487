#pragma once
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/FontCollection.h"
#include "platform/gfx/Window.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// One picture drawn for a window (the splash, the program picture of the
// About box), optionally with a line of text over it. Draw renders into
// Target, a surface of the window's client size made at the first Draw;
// the window's paint handler then shows Target's bitmap.
class ImageView {
public:
    // source: a file path, or the name of an "Image" resource when
    // fromResource is set. A width or height of 0 keeps the aspect ratio.
    // The text of DrawWithText is set with fonts (the map's by default).
    ImageView(const gfx::Window& window, std::wstring source, bool fromResource, uint32_t width, uint32_t height,
              gfx::FontCollection fonts = {});

    // The picture with its top-left corner at (x, y) DIP, on the menu colour.
    gfx::Status Draw(float x, float y);
    // Then the text in a box 200 x 20 DIP at (tx, ty); it wraps and may run
    // below the box, it is not clipped.
    gfx::Status DrawWithText(float x, float y, std::wstring_view text, float tx, float ty);
    void ReleaseDeviceResources();

    gfx::Status LoadBitmapFromFile(const std::filesystem::path& path, uint32_t width, uint32_t height,
                                   gfx::Bitmap& out) const;
    gfx::Status LoadBitmapFromResource(const std::wstring& name, uint32_t width, uint32_t height,
                                       gfx::Bitmap& out) const;

    gfx::Canvas Target;
    gfx::Bitmap Picture;
    gfx::Color BackgroundColour = gfx::Color::FromRgb(0xF0F0F0);  // the toolkit sets the menu colour

private:
    const gfx::Window& window_;
    std::wstring source_;
    bool fromResource_;
    uint32_t width_, height_;
    gfx::FontCollection fonts_;
};
