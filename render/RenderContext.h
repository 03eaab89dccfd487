#pragma once
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Brush.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/FontCollection.h"
#include "platform/gfx/PathGeometry.h"
#include "platform/gfx/TextFormat.h"
#include "platform/gfx/Window.h"
#include "render/ThemeSlots.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

// The boat's outline settings ([BoatData], metres and percentages of the
// beam at five stations from bow to stern), which the scaled hulls follow.
struct HullDimensions {
    float Length = 9.85f;
    float Width = 3.23f;
    int Width0 = 0, Width25 = 55, Width50 = 90, Width75 = 100, Width100 = 75;
    float GPSFromBow = 9.0f;
    float GPSFromMidship = 1.0f;
};

struct Viewport;
// The outline settings of the view's boat ([BoatData]).
HullDimensions HullOfBoat(const Viewport& view);

// The map window's drawing context: every surface, brush, stroke style, text
// format and shape the map and its widgets draw with. All geometry is in DIP.
//
// Device-independent objects (fonts, formats, stroke styles, geometries) are
// made once by Initialize; the device-dependent ones (the frame surface
// `Target`, the cache bitmaps, the offscreen land-mask target, the brushes)
// by CreateDeviceResources for the window's client size, and dropped by
// ReleaseDeviceResources. Drawing goes through a gfx::Canvas:
//
//     rc.Target.BeginDraw();
//     rc.Target.Clear(gfx::Color::FromColorRef(seaColour));
//     rc.Target.DrawLine({10, 10}, {90, 40}, rc.Red, 2, rc.StrokeDash);
//     rc.Target.DrawText(L"Corvane", rc.TextShell12, {10, 50, 200, 70}, rc.Black);
//     rc.Target.EndDraw();
//     rc.Target.TargetBitmap().WritePng("frame.png");
class RenderContext {
public:
    RenderContext() = default;
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    // Device-independent objects. The fonts come from the fontconfig file
    // Data/Fonts/fonts.conf under the program folder (the current folder by
    // default). Fails when the private fonts cannot be provided; the
    // system-font formats and the geometries exist all the same.
    gfx::Status Initialize();
    gfx::Status Initialize(const std::filesystem::path& programFolder);

    // Makes the frame surface and everything drawn on it for the window's
    // client size; succeeds at once when Target and OffscreenTarget exist.
    gfx::Status CreateDeviceResources(const gfx::Window& window);
    void ReleaseDeviceResources();
    // The window's new client size in pixels.
    void Resize(uint32_t width, uint32_t height);
    void Release();

    void SetColorScale(std::span<const uint32_t> colours);

    // Pictures as premultiplied 32-bit bitmaps at 96 DPI (one pixel a DIP).
    // A width or height of 0 keeps the aspect ratio (both 0: natural size).
    // On failure `out` is left as it was.
    gfx::Status LoadBitmapFromFile(const std::filesystem::path& path, uint32_t width, uint32_t height,
                                   gfx::Bitmap& out) const;
    gfx::Status LoadBitmapFromFileUnscaled(const std::filesystem::path& path, gfx::Bitmap& out) const;
    gfx::Status LoadBitmapFromResource(const std::wstring& name, uint32_t width, uint32_t height,
                                       gfx::Bitmap& out) const;
    // Natural size, dark parts in the tint colour, light parts towards black.
    gfx::Status LoadTintedBitmapFromFile(const std::filesystem::path& path, gfx::Bitmap& out, uint8_t red,
                                         uint8_t green, uint8_t blue) const;
    // White picture on the accent colour (the theme colour of Button).
    gfx::Status LoadRecoloredBitmapFromFile(const std::filesystem::path& path, uint32_t width, uint32_t height,
                                            gfx::Bitmap& out) const;
    // The picture's shape in the accent colour, at exactly width x height.
    gfx::Status LoadRecoloredBitmapFromResource(const std::wstring& name, uint32_t width, uint32_t height,
                                                gfx::Bitmap& out) const;

    // Geometry builders; each replaces the geometries it makes.
    void BuildFixedHullGeometry();
    void BuildScaledHullGeometry();
    void BuildScaledHullOutline();
    void BuildAisTargetGeometries();
    void BuildArrowHeadGeometries();
    void BuildMarkerTriangle();

    const gfx::Brush& Theme(ThemeSlotId id) const { return ThemeSlots[std::size_t(id)].brush; }
    gfx::Brush& Theme(ThemeSlotId id) { return ThemeSlots[std::size_t(id)].brush; }
    // The accent colour of recoloured icons (0x00BBGGRR).
    uint32_t AccentColour() const { return ThemeSlots[std::size_t(ThemeSlotId::ToolbarsButton)].colour; }

    // --- Device-independent ---
    float DesktopDpiX = 96.0f, DesktopDpiY = 96.0f;
    gfx::StrokeStyle StrokeRound, StrokeTriangle, StrokeDash, StrokeDot;

    // System fonts (the families of the fontconfig file) and their formats.
    gfx::FontCollection SystemFonts;
    gfx::TextFormat TextShell8, TextShell9, TextShell9Bold, TextShell10, TextShell11, TextShell12, TextShell13,
        TextShell14, TextShell15, TextShell16, TextShell16Bold, TextShell17, TextShell18, TextShell19, TextShell20,
        TextShell21, TextShell22, TextShell22Bold, TextShell36Bold, TextShell48Bold;
    gfx::TextFormat TextConsole13, TextConsole13Bold, TextConsole14Bold;
    gfx::FontCollection PrivateFonts;
    gfx::TextFormat TextMono13, TextMono13Bold, TextHand25;

    // Shapes, y down, in DIP unless said otherwise; placed with a transform.
    gfx::PathGeometry WindArrowGeometry;       // 50 long, pointing to -y
    gfx::PathGeometry HullGeometry;            // the boat at a fixed size
    gfx::PathGeometry ScaledHullGeometry;      // metres, centred mid-length
    gfx::PathGeometry ScaledHullOutline;       // metres, about the GPS antenna
    gfx::PathGeometry AisTargetGeometry;       // triangle and heading line
    gfx::PathGeometry AisTargetPlainGeometry;  // triangle only
    gfx::PathGeometry ArrowHeadLeft, ArrowHeadRight, ArrowHeadRightLarge, ArrowBar;
    gfx::PathGeometry MarkerTriangle;
    HullDimensions Hull;  // set by the shell before the scaled hulls are built

    // --- Device-dependent ---
    gfx::Canvas Target;  // the frame; the window's paint handler shows its bitmap
    gfx::Bitmap FrameBitmap, ChartBitmap, OffscreenBitmap;  // client size, opaque
    gfx::Canvas OffscreenTarget;      // draws into OffscreenWicBitmap
    gfx::Bitmap OffscreenWicBitmap;   // client size in pixels at 96 DPI
    gfx::Brush OffscreenWhiteBrush;

    gfx::Brush White, White50, White75, LightSlateGray, Gray, Gainsboro, CornflowerBlue, Red, Red50, Red25, Green,
        Green50, Green25, LightGreen, Blue, DodgerBlue, Black, Orange, Yellow, Cyan, Violet, Purple, Brown, Pink,
        Magenta, Teal;

    std::array<ThemeSlot, kThemeSlotCount> ThemeSlots;
    std::vector<uint32_t> ColourScale;      // 0x00BBGGRR, the wind-speed scale
    std::vector<gfx::Brush> ScaleBrushes;   // one per ColourScale entry
    std::array<gfx::Brush, 9> RampBrushes;  // blue .. purple
    // The tiled patterns of the sensitivity bands, made by their layer on
    // first use (empty until then and after a release).
    std::array<gfx::Brush, 2> BandPatterns;

private:
    void BuildWindArrowGeometry();
    gfx::Status CreateSystemFormats();
    gfx::Status CreatePrivateFormats();
    void CreateStrokeStyles();
    void BuildGeometries();
};

extern RenderContext MainRenderContext;

// The colour ramp of RampBrushes, 0xRRGGBB: routes coloured by a value and
// the current speed classes.
inline constexpr uint32_t RampColours[9] = {0x0000FF, 0x0080FF, 0x00FFFF, 0x00FFA6, 0xA6FF00,
                                            0xFFFF00, 0xFFB400, 0xFF0000, 0x800080};
