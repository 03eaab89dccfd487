/*
 * Creates, resizes and drops what the map is drawn with. Initialize loads the fonts, builds their
 * text formats and the stroke styles, and makes the shapes; CreateDeviceResources then makes the
 * surfaces and turns the theme, scale and ramp colours into brushes. Those colours are plain data
 * kept apart from the brushes, so they survive ReleaseDeviceResources and feed the next build.
 * Resize replaces the surfaces alone and leaves the brushes in place. Static tables of member
 * pointers drive both creation and release, so an entry added to a table is covered by both.
 */
#include "render/RenderContext.h"

#include "render/PrivateFonts.h"

RenderContext MainRenderContext;

namespace {

// One row of the brush table. The member pointer lets one loop reach a different brush of the
// context for each row.
struct NamedBrush {
    gfx::Brush RenderContext::*brush;
    uint32_t rgb;  // 0xRRGGBB
    float opacity;
};

// The fixed brushes, in creation order.
constexpr NamedBrush FixedBrushes[] = {
    {&RenderContext::White, 0xFFFFFF, 1.0f},        {&RenderContext::White50, 0xFFFFFF, 0.5f},
    {&RenderContext::White75, 0xFFFFFF, 0.75f},     {&RenderContext::LightSlateGray, 0x778899, 1.0f},
    {&RenderContext::Gray, 0x808080, 1.0f},         {&RenderContext::Gainsboro, 0xDCDCDC, 1.0f},
    {&RenderContext::CornflowerBlue, 0x6495ED, 1.0f}, {&RenderContext::Red, 0xFF0000, 1.0f},
    {&RenderContext::Red50, 0xFF0000, 0.5f},        {&RenderContext::Red25, 0xFF0000, 0.25f},
    {&RenderContext::Green, 0x008000, 1.0f},        {&RenderContext::Green50, 0x008000, 0.5f},
    {&RenderContext::Green25, 0x008000, 0.25f},     {&RenderContext::LightGreen, 0x90EE90, 1.0f},
    {&RenderContext::Blue, 0x0000FF, 1.0f},         {&RenderContext::DodgerBlue, 0x1E90FF, 1.0f},
    {&RenderContext::Black, 0x000000, 1.0f},        {&RenderContext::Orange, 0xFFA500, 1.0f},
    {&RenderContext::Yellow, 0xFFFF00, 1.0f},       {&RenderContext::Cyan, 0x00FFFF, 1.0f},
    {&RenderContext::Violet, 0xEE82EE, 1.0f},       {&RenderContext::Purple, 0x800080, 1.0f},
    {&RenderContext::Brown, 0xA52A2A, 1.0f},        {&RenderContext::Pink, 0xFFC0CB, 1.0f},
    {&RenderContext::Magenta, 0xFF00FF, 1.0f},      {&RenderContext::Teal, 0x008080, 1.0f},
};


// One row of a format table: the member to fill and the family, weight and size to fill it with.
// The font collection is not part of the row; it depends on which table is being walked.
struct NamedFormat {
    gfx::TextFormat RenderContext::*format;
    const char* family;
    int weight;
    float size;
};

constexpr NamedFormat SystemFormats[] = {
    {&RenderContext::TextShell8, "MS Shell Dlg 2", 400, 8},
    {&RenderContext::TextShell9, "MS Shell Dlg 2", 400, 9},
    {&RenderContext::TextShell9Bold, "MS Shell Dlg 2", 700, 9},
    {&RenderContext::TextShell10, "MS Shell Dlg 2", 400, 10},
    {&RenderContext::TextShell11, "MS Shell Dlg 2", 400, 11},
    {&RenderContext::TextShell12, "MS Shell Dlg 2", 400, 12},
    {&RenderContext::TextShell13, "MS Shell Dlg 2", 400, 13},
    {&RenderContext::TextShell14, "MS Shell Dlg 2", 400, 14},
    {&RenderContext::TextShell15, "MS Shell Dlg 2", 400, 15},
    {&RenderContext::TextShell16, "MS Shell Dlg 2", 400, 16},
    {&RenderContext::TextShell16Bold, "MS Shell Dlg 2", 700, 16},
    {&RenderContext::TextShell17, "MS Shell Dlg 2", 400, 17},
    {&RenderContext::TextShell18, "MS Shell Dlg 2", 400, 18},
    {&RenderContext::TextShell19, "MS Shell Dlg 2", 400, 19},
    {&RenderContext::TextShell20, "MS Shell Dlg 2", 400, 20},
    {&RenderContext::TextShell21, "MS Shell Dlg 2", 400, 21},
    {&RenderContext::TextShell22, "MS Shell Dlg 2", 400, 22},
    {&RenderContext::TextShell22Bold, "MS Shell Dlg 2", 700, 22},
    {&RenderContext::TextShell36Bold, "MS Shell Dlg 2", 700, 36},
    {&RenderContext::TextShell48Bold, "MS Shell Dlg 2", 700, 48},
    {&RenderContext::TextConsole13, "Lucida Console", 400, 13},
    {&RenderContext::TextConsole13Bold, "Lucida Console", 700, 13},
    {&RenderContext::TextConsole14Bold, "Lucida Console", 700, 14},
};

// The families here must also stand in PrivateFontFamilies, since Initialize checks that list
// before it creates these formats.
constexpr NamedFormat PrivateFormats[] = {
    {&RenderContext::TextMono13, "Droid Sans Mono", 400, 13},
    {&RenderContext::TextMono13Bold, "Droid Sans Mono", 700, 13},
    {&RenderContext::TextHand25, "Caveat", 400, 25},
};

constexpr const char* kLocale = "en-us";

std::filesystem::path FontsFolder(const std::filesystem::path& programFolder)
{
    return programFolder / "Data" / "Fonts";
}

} // namespace

// The current folder is read at the moment of the call, so a change of folder before it moves the
// place where the fonts are looked for.
gfx::Status RenderContext::Initialize() { return Initialize(std::filesystem::current_path()); }

gfx::Status RenderContext::Initialize(const std::filesystem::path& programFolder)
{
    const gfx::Dpi dpi = gfx::DesktopDpi();
    DesktopDpiX = dpi.x;
    DesktopDpiY = dpi.y;

    // First chain: the system fonts and their formats. A failure here leaves
    // those formats empty without failing the whole.
    const std::filesystem::path config = FontsFolder(programFolder) / "fonts.conf";
    const std::filesystem::path configs[] = {config};
    // The result of CreateSystemFormats is dropped on purpose of the rule above: only the state of
    // SystemFonts decides whether the second chain runs.
    if (gfx::Succeeded(gfx::FontCollection::Load(configs, SystemFonts)))
        CreateSystemFormats();

    // Second chain: private fonts, their formats, the stroke styles. The
    // font files of the program's own families are used when shipped.
    gfx::Status second = gfx::Status::Ok;
    if (!SystemFonts) {
        second = gfx::Status::NotFound;
    } else {
        // Collects just the font files that exist, because CreateFontCollection needs every path
        // to be present. With neither file there the list is empty, and the families have to come
        // from the configuration itself.
        std::vector<std::filesystem::path> shipped;
        for (const char* name : {"DroidSansMono.ttf", "Caveat.ttf"}) {
            // With an error code the check reports a missing or unreadable path as false instead
            // of throwing.
            std::error_code ec;
            if (std::filesystem::is_regular_file(FontsFolder(programFolder) / name, ec))
                shipped.push_back(FontsFolder(programFolder) / name);
        }
        PrivateFontContext context(config);
        second = context.CreateFontCollection(shipped, PrivateFonts);
        // A collection can load and still lack a family, so each one is checked by name. One
        // missing family is enough to turn the result into NotFound and skip the private formats
        // and stroke styles.
        if (gfx::Succeeded(second))
            for (const char* family : PrivateFontFamilies)
                if (!PrivateFonts.Provides(family))
                    second = gfx::Status::NotFound;
        if (gfx::Succeeded(second))
            second = CreatePrivateFormats();
        if (gfx::Succeeded(second))
            CreateStrokeStyles();
        else
            PrivateFonts = gfx::FontCollection();
    }
    // Runs whatever the font chains gave. The scaled hulls use the values Hull holds now, so it
    // must be set before this call or they must be built again afterwards.
    BuildGeometries();
    return second;
}

gfx::Status RenderContext::CreateSystemFormats()
{
    gfx::Status first = gfx::Status::Ok;
    for (const NamedFormat& f : SystemFormats) {
        const gfx::Status s = gfx::TextFormat::Create(SystemFonts, f.family, f.weight, gfx::FontStyle::Normal,
                                                      gfx::kFontStretchNormal, f.size, kLocale, this->*f.format);
        // Stops at the first failure: formats created before it stay usable, and the rows after it
        // are not attempted.
        if (!gfx::Succeeded(s)) {
            first = s;
            break;
        }
    }
    return first;
}

gfx::Status RenderContext::CreatePrivateFormats()
{
    for (const NamedFormat& f : PrivateFormats) {
        const gfx::Status s = gfx::TextFormat::Create(PrivateFonts, f.family, f.weight, gfx::FontStyle::Normal,
                                                      gfx::kFontStretchNormal, f.size, kLocale, this->*f.format);
        // Unlike the system formats, a failure here reaches the caller of Initialize, which then
        // drops the private collection.
        if (!gfx::Succeeded(s))
            return s;
    }
    return gfx::Status::Ok;
}

void RenderContext::CreateStrokeStyles()
{
    using gfx::CapStyle;
    using gfx::DashStyle;
    using gfx::LineJoin;
    StrokeRound = gfx::StrokeStyle({CapStyle::Round, CapStyle::Round, CapStyle::Flat, LineJoin::Round, 2.0f,
                                    DashStyle::Solid, 0, {}});
    StrokeTriangle = gfx::StrokeStyle({CapStyle::Triangle, CapStyle::Triangle, CapStyle::Flat, LineJoin::Round, 2.0f,
                                       DashStyle::Solid, 0, {}});
    StrokeDash = gfx::StrokeStyle({CapStyle::Flat, CapStyle::Flat, CapStyle::Round, LineJoin::Miter, 10.0f,
                                   DashStyle::Dash, 0, {}});
    StrokeDot = gfx::StrokeStyle({CapStyle::Flat, CapStyle::Flat, CapStyle::Round, LineJoin::Round, 10.0f,
                                  DashStyle::Dot, 0, {}});
}

gfx::Status RenderContext::CreateDeviceResources(const gfx::Window& window)
{
    // Both canvases must exist to skip the work. If one is absent, everything is built again, the
    // other canvas included. Changed theme or scale colours therefore reach the brushes only after
    // ReleaseDeviceResources has cleared the canvases.
    if (Target && OffscreenTarget)
        return gfx::Status::Ok;
    const gfx::SizeU size = window.ClientPixelSize();
    const gfx::Dpi dpi = gfx::DesktopDpi();
    DesktopDpiX = dpi.x;
    DesktopDpiY = dpi.y;
    // 96 DPI counts as scale 1, so 144 DPI gives 1.5 pixels per DIP. Only the horizontal DPI is
    // used.
    const float scale = DesktopDpiX / 96.0f;

    // Keeps the first failure; the later steps set it only while it still holds success.
    gfx::Status result = gfx::Status::Ok;
    gfx::Bitmap frame = gfx::Bitmap::Create(size, scale);
    if (!frame) {
        result = gfx::Status::TooLarge;
    } else {
        Target = gfx::Canvas(frame);
        // A cache bitmap that cannot be made does not stop the loop or the brushes; it only
        // changes the result.
        for (gfx::Bitmap* b : {&FrameBitmap, &ChartBitmap, &OffscreenBitmap}) {
            *b = gfx::Bitmap::Create(size, scale, gfx::AlphaMode::Ignore);
            if (!*b && gfx::Succeeded(result))
                result = gfx::Status::OutOfMemory;
        }
        for (const NamedBrush& b : FixedBrushes)
            this->*b.brush = gfx::Brush::Solid(gfx::Color::FromRgb(b.rgb), b.opacity);
        // A first-slot opacity of 128 becomes 128 / 256 = 0.5, and 256 is fully opaque. The
        // opacity stored in the other slots has no effect on their brushes.
        for (std::size_t i = 0; i < ThemeSlots.size(); ++i) {
            ThemeSlot& slot = ThemeSlots[i];
            // Only the first slot carries an opacity, out of 256.
            slot.brush = gfx::Brush::Solid(gfx::Color::FromColorRef(slot.colour),
                                           i == 0 ? float(slot.opacity) * (1.0f / 256.0f) : 1.0f);
        }
        // Cleared first so that index i of ScaleBrushes matches index i of ColourScale even when
        // this runs again.
        ScaleBrushes.clear();
        for (uint32_t c : ColourScale)
            ScaleBrushes.push_back(gfx::Brush::Solid(gfx::Color::FromColorRef(c)));
        for (std::size_t i = 0; i < RampBrushes.size(); ++i)
            RampBrushes[i] = gfx::Brush::Solid(gfx::Color::FromRgb(RampColours[i]));
    }

    // The land-mask target is made even when the frame could not be.
    OffscreenWicBitmap = gfx::Bitmap::Create(size, 1.0f);
    if (OffscreenWicBitmap) {
        OffscreenTarget = gfx::Canvas(OffscreenWicBitmap);
        OffscreenWhiteBrush = gfx::Brush::Solid(gfx::Color::FromRgb(0xFFFFFF));
    } else if (gfx::Succeeded(result)) {
        result = gfx::Status::TooLarge;
    }
    return result;
}

void RenderContext::ReleaseDeviceResources()
{
    // The geometries are not tied to a device here and stay, so that no
    // layer ever finds one empty after a loss.
    for (const NamedBrush& b : FixedBrushes)
        (this->*b.brush).Reset();
    for (ThemeSlot& slot : ThemeSlots)
        slot.brush.Reset();
    ScaleBrushes.clear();
    for (gfx::Brush& b : RampBrushes)
        b.Reset();
    // Emptied here but not refilled by CreateDeviceResources.
    for (gfx::Brush& b : BandPatterns)
        b.Reset();
    FrameBitmap.Reset();
    ChartBitmap.Reset();
    OffscreenBitmap.Reset();
    OffscreenWhiteBrush.Reset();
    OffscreenTarget.Reset();
    OffscreenWicBitmap.Reset();
    // With Target and OffscreenTarget both empty, the next CreateDeviceResources does a full
    // build, and Resize does nothing until then.
    Target.Reset();
}

void RenderContext::Resize(uint32_t width, uint32_t height)
{
    // Without a frame there is nothing to resize; CreateDeviceResources will take the window's
    // size itself.
    if (!Target)
        return;
    const gfx::Dpi dpi = gfx::DesktopDpi();
    const float scale = dpi.x / 96.0f;
    // A window manager's configure of the same size keeps the frame shown.
    const gfx::Bitmap& now = Target.TargetBitmap();
    // The scale and DPI are compared too, so a move from 96 to 144 DPI at an unchanged pixel size
    // still makes new surfaces.
    if (now && now.PixelSize().width == width && now.PixelSize().height == height && now.DeviceScale() == scale &&
        DesktopDpiX == dpi.x && DesktopDpiY == dpi.y)
        return;
    // The new frame is made before anything is replaced. If that fails, the old frame, the caches
    // and the stored DPI all stay consistent with one another.
    gfx::Bitmap frame = gfx::Bitmap::Create({width, height}, scale);
    if (!frame)
        return;
    Target = gfx::Canvas(frame);
    DesktopDpiX = dpi.x;
    DesktopDpiY = dpi.y;
    // Only caches that exist are replaced. The new bitmaps do not carry over the old contents, so
    // whatever was drawn in them must be drawn again.
    for (gfx::Bitmap* b : {&FrameBitmap, &ChartBitmap, &OffscreenBitmap})
        if (*b)
            *b = gfx::Bitmap::Create({width, height}, scale, gfx::AlphaMode::Ignore);
    gfx::Bitmap offscreen = gfx::Bitmap::Create({width, height}, 1.0f);
    // The bitmap and the canvas drawing into it change together, so the canvas never points at a
    // bitmap of another size.
    if (offscreen) {
        OffscreenWicBitmap = offscreen;
        OffscreenTarget = gfx::Canvas(offscreen);
    }
}

// Drops the fonts, formats, stroke styles, colour scale and device resources. The geometries, the
// hull settings and the theme colours are left as they are.
void RenderContext::Release()
{
    for (const NamedFormat& f : SystemFormats)
        (this->*f.format).Reset();
    for (const NamedFormat& f : PrivateFormats)
        (this->*f.format).Reset();
    SystemFonts = gfx::FontCollection();
    PrivateFonts = gfx::FontCollection();
    for (gfx::StrokeStyle* s : {&StrokeRound, &StrokeTriangle, &StrokeDash, &StrokeDot})
        s->Reset();
    ColourScale.clear();
    ReleaseDeviceResources();
    // ReleaseDeviceResources has already emptied the vector, so this gives back its remaining
    // storage as well.
    ScaleBrushes.shrink_to_fit();
}

void RenderContext::SetColorScale(std::span<const uint32_t> colours)
{
    // Copies the colours, so the caller's span need not outlive the call. The brushes made from
    // the previous scale stay until the next full build.
    ColourScale.assign(colours.begin(), colours.end());
}
