/*
 * Sets up and tears down the drawing resources of one dialog control in two layers. Initialize
 * makes what does not depend on the control's size: fonts, the text format and the stroke styles.
 * CreateDeviceResources then makes the surface, the second bitmap and the brushes, and Resize
 * replaces only the two size-dependent ones. Target doubles as the flag that the second layer
 * exists.
 */
#include "render/DialogRenderContext.h"

DialogRenderContext TideCurveContext;

namespace {

// Pairs a brush member with its colour through a member pointer, so that creation and release loop
// over the same table. A brush added to the class needs a row here, or it is neither made nor
// reset.
struct NamedBrush {
    gfx::Brush DialogRenderContext::*brush;
    uint32_t rgb;  // 0xRRGGBB
};

constexpr NamedBrush DialogBrushes[] = {
    {&DialogRenderContext::White, 0xFFFFFF},  {&DialogRenderContext::LightSlateGray, 0x778899},
    {&DialogRenderContext::Red, 0xFF0000},    {&DialogRenderContext::Green, 0x008000},
    {&DialogRenderContext::Blue, 0x0000FF},   {&DialogRenderContext::Black, 0x000000},
    {&DialogRenderContext::Orange, 0xFFA500}, {&DialogRenderContext::Yellow, 0xFFFF00},
    {&DialogRenderContext::Cyan, 0x00FFFF},   {&DialogRenderContext::Violet, 0xEE82EE},
    {&DialogRenderContext::Purple, 0x800080}, {&DialogRenderContext::Brown, 0xA52A2A},
    {&DialogRenderContext::Pink, 0xFFC0CB},   {&DialogRenderContext::Magenta, 0xFF00FF},
};

} // namespace

gfx::Status DialogRenderContext::Initialize() { return Initialize(std::filesystem::current_path()); }

gfx::Status DialogRenderContext::Initialize(const std::filesystem::path& programFolder)
{
    const gfx::Dpi dpi = gfx::DesktopDpi();
    DpiX = dpi.x;
    DpiY = dpi.y;
    const std::filesystem::path config[] = {programFolder / "Data" / "Fonts" / "fonts.conf"};
    gfx::Status s = gfx::FontCollection::Load(config, Fonts);
    // The text format is looked up in Fonts, so it is created only after the collection has
    // loaded; s then carries the first failure out, before the stroke styles are set.
    if (gfx::Succeeded(s))
        s = gfx::TextFormat::Create(Fonts, "MS Shell Dlg", gfx::kFontWeightNormal, gfx::FontStyle::Normal,
                                    gfx::kFontStretchNormal, 11, "en-us", DialogText);
    if (!gfx::Succeeded(s))
        return s;
    using gfx::CapStyle;
    StrokeDash = gfx::StrokeStyle({CapStyle::Flat, CapStyle::Flat, CapStyle::Round, gfx::LineJoin::Miter, 10.0f,
                                   gfx::DashStyle::Dash, 0, {}});
    StrokeDot = gfx::StrokeStyle({CapStyle::Flat, CapStyle::Flat, CapStyle::Round, gfx::LineJoin::Round, 10.0f,
                                  gfx::DashStyle::Dot, 0, {}});
    return gfx::Status::Ok;
}

gfx::Status DialogRenderContext::CreateDeviceResources(const gfx::Window& control)
{
    if (Target)
        return gfx::Status::Ok;
    const gfx::SizeU size = control.ClientPixelSize();
    const gfx::Dpi dpi = gfx::DesktopDpi();
    DpiX = dpi.x;
    DpiY = dpi.y;
    // The scale is pixels per DIP: a desktop DPI of 144 gives 1.5.
    gfx::Bitmap frame = gfx::Bitmap::Create(size, DpiX / 96.0f);
    if (!frame)
        return gfx::Status::TooLarge;
    Target = gfx::Canvas(frame);
    Bitmap = gfx::Bitmap::Create(size, DpiX / 96.0f, gfx::AlphaMode::Ignore);
    if (!Bitmap)
        return gfx::Status::TooLarge;
    for (const NamedBrush& b : DialogBrushes)
        this->*b.brush = gfx::Brush::Solid(gfx::Color::FromRgb(b.rgb));
    return gfx::Status::Ok;
}

// Fonts, text format and stroke styles stay, so CreateDeviceResources can follow without another
// Initialize.
void DialogRenderContext::ReleaseDeviceResources()
{
    Target.Reset();
    Bitmap.Reset();
    for (const NamedBrush& b : DialogBrushes)
        (this->*b.brush).Reset();
}

gfx::Status DialogRenderContext::Resize(const gfx::Window& control)
{
    if (!Target)
        return gfx::Status::Ok;
    const gfx::SizeU size = control.ClientPixelSize();
    const gfx::Dpi dpi = gfx::DesktopDpi();
    gfx::Bitmap frame = gfx::Bitmap::Create(size, dpi.x / 96.0f);
    if (!frame)
        return gfx::Status::TooLarge;
    // Replaced only once the new frame exists: if that allocation fails, the old target and the
    // old DPI values remain in use. The brushes are kept as they are.
    Target = gfx::Canvas(frame);
    DpiX = dpi.x;
    DpiY = dpi.y;
    if (Bitmap) {
        Bitmap = gfx::Bitmap::Create(size, DpiX / 96.0f, gfx::AlphaMode::Ignore);
        if (!Bitmap)
            return gfx::Status::TooLarge;
    }
    return gfx::Status::Ok;
}

// Undoes both layers; Initialize must run again before text or dashed strokes can be drawn.
void DialogRenderContext::Release()
{
    DialogText.Reset();
    StrokeDash.Reset();
    StrokeDot.Reset();
    Fonts = gfx::FontCollection();
    ReleaseDeviceResources();
}
