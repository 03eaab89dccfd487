#pragma once
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Brush.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/FontCollection.h"
#include "platform/gfx/TextFormat.h"
#include "platform/gfx/Window.h"

#include <filesystem>

// A small drawing context for one control of a dialog (the tide curve):
// a surface of the control's client size that the dialog shows, two dashed
// stroke styles, fourteen brushes and one text format.
class DialogRenderContext {
public:
    DialogRenderContext() = default;
    DialogRenderContext(const DialogRenderContext&) = delete;
    DialogRenderContext& operator=(const DialogRenderContext&) = delete;

    // Fonts from Data/Fonts/fonts.conf under the program folder.
    gfx::Status Initialize();
    gfx::Status Initialize(const std::filesystem::path& programFolder);
    // Succeeds at once, creating nothing, when the target exists.
    gfx::Status CreateDeviceResources(const gfx::Window& control);
    void ReleaseDeviceResources();
    // Follows the control's new client size; nothing without a target.
    gfx::Status Resize(const gfx::Window& control);
    void Release();

    float DpiX = 96.0f, DpiY = 96.0f;
    gfx::StrokeStyle StrokeDash, StrokeDot;
    gfx::Canvas Target;
    gfx::Bitmap Bitmap;  // client size, opaque
    gfx::Brush White, LightSlateGray, Red, Green, Blue, Black, Orange, Yellow, Cyan, Violet, Purple, Brown, Pink,
        Magenta;
    gfx::FontCollection Fonts;
    gfx::TextFormat DialogText;  // "MS Shell Dlg", 11 DIP
};

extern DialogRenderContext TideCurveContext;
