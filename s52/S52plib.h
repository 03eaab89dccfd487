#pragma once
// The presentation library: the symbol library and the state that decides
// what a chart shows, with the hash by which charts notice a change.
#include "s52/LightMemory.h"
#include "s52/S52Rules.h"
#include "s52/S52SymbolStore.h"
#include "charts/ChartViewPort.h"
#include "s52/PixelBuffer.h"
#include "s52/S52RenderGeometry.h"
#include "s52/S52Text.h"
#include "vector/ObjRazRules.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <tuple>
#include <unordered_map>
#include <memory>
#include <string>
#include <vector>

struct ObjectClassEntry {
    std::array<char, 7> acronym{};  // six characters and a zero
    int32_t visibility = 0;
};

struct noshow_element {
    std::array<char, 7> acronym{};
};

// Shared by the whole subsystem; index 3 safety contour, 4 safety depth,
// 5 shallow, 6 deep contour (metres), 2 two shades, 12 symbolized
// boundaries, 13 simplified points.
extern double MarinerParams[16];
int SetMarinerParam(int index, double value);
double GetMarinerParam(int index);

// The 176 class acronyms of the settings' visibility keys, in order.
const std::vector<std::string>& S57SettingClasses();

class S52plib;
class S57Obj;
class RenderFromHPGL;
struct ChartViewPort;
struct PixelBuffer;

// The chart's view of the library's look-ups (the library's own style
// fields stand where the interface has its style getters).
class S52LookupSource final : public S57LookupSource {
public:
    explicit S52LookupSource(S52plib& lib) : lib_(lib) {}
    LUPrec* FindLUP(int kind, const S57Obj& nameObj, const S57Obj& attrObj, bool flag) override;
    int CompileLUPRules(LUPrec* lup, S57Obj& obj) override;
    LookupTraits Traits(const LUPrec& lup) const override;
    int SymbolStyle() const override;
    int BoundaryStyle() const override;
    bool Loaded() const override;
    uint32_t StateHash() const override;
    void SetColourScheme(const std::wstring& name) override;
    bool RenderCheckRect(ObjRazRules& rules, const ChartViewPort& vp) override;
    void ClearTextList() override;
    void RenderObjectLines(ObjRazRules& rules, int priority) override;
    void RenderAreaToPixels(ObjRazRules& rules, const ChartViewPort& vp, AreaFillTarget& target) override;
    void RenderAreasToPixels(std::span<ObjRazRules* const> records, const ChartViewPort& vp,
                             AreaFillTarget& target) override;
    void PrepareObjectPass(std::span<ObjRazRules* const> records, const ChartViewPort& vp,
                           const gfx::RectF& clip) override;
    void EndObjectPass() override;
    void RenderObjectToCanvas(gfx::Canvas& canvas, ObjRazRules& rules, const ChartViewPort& vp) override;

private:
    S52plib& lib_;
};

class S52plib : public S52LibraryTables {
public:
    // `path` is the DAI file in the Enc folder; the folder also holds
    // chartsymbols.xml, the raster sheets and s57objectclasses.csv.
    S52plib(const std::filesystem::path& path, bool useDai);
    ~S52plib();
    S52plib(const S52plib&) = delete;
    S52plib& operator=(const S52plib&) = delete;

    bool LoadSymbolLibrary(const std::filesystem::path& path, bool useDai);
    bool LoadObjectClassList(const std::filesystem::path& path);
    bool ClearSymbolLibrary();

    void SetDisplayCategory(int32_t category);
    void AddToNoShowList(std::string_view acronym);
    void RemoveFromNoShowList(std::string_view acronym);
    bool IsInNoShowList(std::string_view acronym) const;
    void SetAnchorInfoShown(bool shown);
    void SyncStyleParams();
    void UpdateStateHash();
    void SetColourScheme(const std::wstring& name);
    S52Colour GetColour(const std::wstring& token) { return store.GetColour(token, ColourTableIndex); }
    // The position of the class in ObjectClassList, appended visible when new.
    int GetObjectClassIndex(std::string_view acronym);
    // The 512 bytes (at most) the state hash covers, for a given time.
    std::vector<uint8_t> StateHashInput(uint32_t seconds) const;
    // Before every redraw: forgets the texts placed and the last light.
    void ClearPlacedTexts();

    int32_t SymbolStyle = 'R';
    int32_t BoundaryStyle = 'N';
    bool loaded = false;
    bool ShowSoundg = true;
    bool ShowMeta = false;
    bool ShowS57Text = false;
    bool UseSCAMIN = false;
    bool ShowAtonText = true;
    bool ShowLightDescription = true;
    uint8_t fixedFlag = 1;
    bool ShowS57ImportantTextOnly = false;
    bool DeClutterText = false;
    bool nationalNames = false;
    int32_t versionMajor = 3, versionMinor = 2;
    int32_t depthUnits = 1;
    std::vector<ObjectClassEntry> ObjectClassList;
    std::vector<std::wstring> ObjectClassDescriptions;
    S52SymbolStore store;
    std::filesystem::path libraryPath;
    float PixelsPerMillimetre = 3.0f;
    S52Colour KeyColour{255, 0, 0, 255, true};
    bool daiLoaded = false;
    int32_t ColourTableIndex = 0;
    std::wstring ColourSchemeName;
    uint32_t StateHash = 0;
    int32_t DisplayCategory = 'O';
    std::vector<noshow_element> noShowList;
    // Look-ups and rules.
    // The entry of the class for the object's attributes; null for an
    // unknown kind or class.
    LUPrec* FindLUP(int32_t kind, const char* className, const S57Obj& obj);
    // -1 without an entry, 0 when compiled before or without text, else 1.
    int CompileLUPRules(LUPrec* lup, const S57Obj* obj = nullptr);
    S57LookupSource& Lookups() { return lookupSource_; }
    // Procedure name (eight characters) -> procedure; "QUESMRK1" holds none.
    std::map<std::string, ConditionalProcedure> ConditionalSymbology;
    // Look-ups made from conditional-symbology results, sorted by CompareLUPrec.
    std::vector<LUPrec*> DynamicLookups;

    // Render checks: the display filter of meta objects, category, class
    // visibility, soundings and minimum scale; then with the extent test.
    bool PassesDisplayFilter(ObjRazRules* rules, const ChartViewPort& view);
    bool IsDrawnInRect(ObjRazRules* rules, const ChartViewPort& view);

    // The RGBA raster an area pattern is tiled with (power-of-two sizes on
    // request); null when its size is beyond reason.
    std::unique_ptr<PixelBuffer> CreatePatternRaster(const S52Pattern& pattern, bool powerOfTwo);
    // A DAI bitmap's rows in its colour references (pens below 'A' clear).
    gfx::Bitmap BuildImageFromRows(const S52Symbol& record);
    // The interpreter drawing definitions on canvases (pattern rasters).
    std::unique_ptr<RenderFromHPGL> hpglRenderer;

    LightMemory lightMemory;
    // Seconds since 1970 for the state hash; tests set their own clock.
    std::function<std::time_t()> clock = [] { return std::time(nullptr); };

    // Rendering of chart objects. Pixels are the chart view's: projected
    // metres about the view transform of the rules, scaled and centred.
    S52Pixel GeoToPixel(const ObjRazRules& rules, double y, double x, const ChartViewPort& vp) const;
    // `points` holds `count` (easting, northing) pairs.
    void GeoToPixels(const ObjRazRules& rules, const double* points, S52Pixel* out, int count,
                     const ChartViewPort& vp) const;
    void PixelToGeo(int x, int y, const ChartViewPort& vp, double& lat, double& lon) const;
    int StampEdgePriority(ObjRazRules& rules, int priority);
    // The object's extent widened by a pixel rectangle.
    void WidenExtent(S57Obj& obj, int32_t x, int32_t y, int32_t width, int32_t height, const ChartViewPort& vp);
    double EmphasisFactor(const ChartViewPort& vp) const;

    // Area fills into the locked buffer of a render rectangle.
    int FillAreaColour(ObjRazRules& rules, std::string_view token, const ChartViewPort& vp, PixelBuffer& buffer);
    // The raster tiles from 2,000,000 pixels above and left of the anchor.
    bool FillAreaPatternRaster(ObjRazRules& rules, PixelBuffer& raster, const ChartViewPort& vp,
                               PixelBuffer& buffer);
    // `xShift` moves the object east in projected metres (its copy one turn on).
    // A CM93 area without triangles: its trapezoids, made on first use.
    void FillAreaTrapezoids(ObjRazRules& rules, const S52RgbColour* colour, PixelBuffer& buffer,
                            const PixelBuffer* pattern, const ChartViewPort& vp, double xShift);
    void FillAreaPolygon(ObjRazRules& rules, const S52RgbColour* colour, const LatLonBox& viewBox,
                         PixelBuffer& buffer, const PixelBuffer* pattern, const ChartViewPort& vp, double xShift);
    int FillTriangle(S52Pixel a, S52Pixel b, S52Pixel c, const S52RgbColour* colour, PixelBuffer& buffer,
                     const PixelBuffer* pattern);
    // Rows top to bottom - 1 between segment `leftSegment` (vertices k and
    // k + 1) and segment `rightSegment` of the pixel vertices.
    void FillTrapezoid(const S52Pixel* vertices, int count, int leftSegment, int rightSegment, int32_t top,
                       int32_t bottom, const S52RgbColour* colour, PixelBuffer& buffer, const PixelBuffer* pattern);
    void FillSpan(PixelBuffer& buffer, int32_t y, int32_t x0, int32_t x1, const S52RgbColour* colour,
                  const PixelBuffer* pattern);

    // Texts of TX (`tx` true) and TE rules; `args` is the rule's argument text.
    bool IsTextShown(const ObjRazRules& rules) const;
    std::optional<std::string> NextInstructionParam(const S57Obj* obj, std::string_view args, std::size_t& pos);
    void ParseTextParams(S52Text& text, std::string_view args, std::size_t& pos);
    std::unique_ptr<S52Text> BuildAttributeText(const S57Obj* obj, std::string_view args);
    std::unique_ptr<S52Text> BuildFormattedText(const S57Obj* obj, std::string_view args);
    int DrawText(gfx::Canvas& target, ObjRazRules& rules, std::string_view args, uint32_t ruleIdentity,
                 const ChartViewPort& vp, bool tx);
    bool DrawTextAt(gfx::Canvas& target, S52Text& text, S52Pixel anchor, int32_t rect[4], bool declutter);
    // Rectangles x, y, width, height.
    bool TextOverlapsPlaced(const int32_t rect[4], const S52Text* text) const;
    std::string DecodeAttributeList(std::string_view acronym, const std::string& codes);
    // The map window's fonts, else those of Data/Fonts beside the library
    // folder; tests give their own.
    const gfx::FontCollection& TextFonts();
    void SetTextFonts(const gfx::FontCollection& fonts) { textFonts_ = fonts; }

    // Lines: LS takes its argument text, LC its line style.
    bool DrawSimpleLine(gfx::Canvas& target, ObjRazRules& rules, std::string_view args, const ChartViewPort& vp);
    int DrawComplexLine(gfx::Canvas& target, ObjRazRules& rules, const S52LineStyle& style, const ChartViewPort& vp);
    // The symbols placed.
    int DrawSymbolizedPolyline(gfx::Canvas& target, const S52RgbColour& colour, const S52Pixel* points, int count,
                               float symbolLength, float factor, const S52LineStyle& style, const ChartViewPort& vp);
    // Each line of the object's geometry as pixels.
    struct LinePoints {
        std::vector<S52Pixel> points;
        std::vector<std::size_t> starts;  // each line's first point
        std::size_t End(std::size_t k) const { return k + 1 < starts.size() ? starts[k + 1] : points.size(); }
    };
    // The same into one list of points, its lines where starts say.
    void ObjectLinePoints(const ObjRazRules& rules, const ChartViewPort& vp, bool& plainList, LinePoints& lines) const;
    std::vector<std::vector<S52Pixel>> ObjectLinePoints(const ObjRazRules& rules, const ChartViewPort& vp,
                                                        bool& plainList) const;
    // The points of the records with a simple line, made ahead of the
    // object pass on the drawing threads; DrawSimpleLine takes a record's
    // from there until they are dropped.
    // The segments of a solid hairline are made too, for the target's clip.
    void PrepareObjectLines(std::span<ObjRazRules* const> records, const ChartViewPort& vp, const gfx::RectF& clip);
    // A simple line's segments from its points, each point met widening
    // `extent`.
    void MakeLineEnds(const LinePoints& points, bool plain, bool solid, int width, const gfx::RectF& clip,
                      const ChartViewPort& vp, std::vector<gfx::PointF>& ends, DrawnExtentBox& extent) const;
    void DropPreparedLines() { PreparedLineIndex.clear(); }

    // Light sector arc and legs; `record` keeps the arc bitmap.
    int DrawLightSector(gfx::Canvas& target, ObjRazRules& rules, std::string_view args, S52Symbol& record,
                        const ChartViewPort& vp);

    // Point symbols.
    void DrawPointSymbol(gfx::Canvas& target, ObjRazRules& rules, std::string_view args, S52Symbol* symbol,
                         const ChartViewPort& vp);
    bool DrawVectorSymbol(gfx::Canvas& target, ObjRazRules& rules, S52Symbol& symbol, S52Pixel anchor,
                          const ChartViewPort& vp, float rotation);
    bool DrawRasterSymbol(gfx::Canvas& target, ObjRazRules& rules, S52Symbol& symbol, S52Pixel anchor,
                          const ChartViewPort& vp);

    // Passes over the rule chains (the chart calls them per priority).
    int AssignLinePriority(ObjRazRules& rules, int priority);
    int DrawAreaFills(ObjRazRules& rules, const ChartViewPort& vp, PixelBuffer& buffer);
    // The fills of every record, in order, as DrawAreaFills gives them: the
    // buffer's rows cut into bands filled on worker threads.
    void DrawAreaFillsInBands(std::span<ObjRazRules* const> records, const ChartViewPort& vp, PixelBuffer& buffer);
    // Calls fill with each AC and AP rule of the object that shows; false
    // when it does not.
    bool ForEachAreaFill(ObjRazRules& rules, const ChartViewPort& vp, const std::function<void(const _Rules&)>& fill);
    // A pattern's raster for the colour table, made on first use.
    PixelBuffer* PatternRaster(S52Pattern& pattern);
    // Whether a small-scale view shows the area a second time a turn east.
    bool ShowsAreaTwice(const ObjRazRules& rules, const ChartViewPort& vp) const;
    int DrawObject(gfx::Canvas& target, ObjRazRules& rules, const ChartViewPort& vp);
    int DrawObjectRules(gfx::Canvas& target, ObjRazRules& rules, const ChartViewPort& vp);
    void DrawRule(gfx::Canvas& target, ObjRazRules& rules, const _Rules& rule, const ChartViewPort& vp);
    void ExpandConditionalRules(ObjRazRules& rules, const _Rules* cs);
    // Extent, no-show list (point, line and text pass only) and display filter.
    bool PassesPreamble(ObjRazRules& rules, const ChartViewPort& vp, bool checkNoShow);
    bool FillAreaPattern(ObjRazRules& rules, const _Rules& rule, const ChartViewPort& vp, PixelBuffer& buffer);
    int DrawSoundings(gfx::Canvas& target, ObjRazRules& rules, const ChartViewPort& vp);

    // A pattern's raster for one colour table, cached on the pattern.
    struct PatternRasterCache {
        std::unique_ptr<PixelBuffer> raster;
        int colourTable = -1;
    };
    // DynamicLookups by class, DISC and instruction text.
    std::map<std::tuple<std::string, int32_t, std::wstring>, LUPrec*> DynamicLookupIndex;

    EdgeRows EdgeTables;
    std::vector<gfx::PointF> LineEnds;  // a simple line's segments, stroked at once
    LinePoints LinePixels;              // a simple line's points
    struct PreparedLines {
        const S57Obj* obj = nullptr;
        int priority = 0;  // the one its edges were chosen by
        bool plain = false;
        LinePoints lines;
        gfx::RectF clip;                  // the ends' solid hairline in it
        std::vector<gfx::PointF> ends;
        DrawnExtentBox extent;
    };
    std::vector<PreparedLines> PreparedLineList;  // kept from pass to pass, for their room
    std::unordered_map<const ObjRazRules*, std::size_t> PreparedLineIndex;
    std::vector<S52Text*> TextObjList;  // placed this redraw, not owned
    std::map<int32_t, std::string> AttributeDecodeCache;
    float ViewOpacity = 1.0f;
    double ReferenceScale = 0.0;  // of the chart; 0 gives emphasis 1

private:
    gfx::FontCollection textFonts_;
    bool textFontsTried_ = false;
    S52LookupSource lookupSource_{*this};
};

// Hides LIGHTS through the no-show list when it is shown, else makes its
// class visible and takes it off the list; then the state hash.
void ToggleLightsShown(S52plib& lib);
// LIGHTS visible in the class list and not in the no-show list.
bool LightsShown(const S52plib& lib);

// The one library of the program; null before the chart start-up made it.
extern std::unique_ptr<S52plib> TheS52plib;

// The colour of a token in the current table; mid grey without the
// library or for a token it does not know.
S52Colour LookupS52Colour(const std::wstring& token);
void SetS52TableColour(const std::wstring& token, int table, S52Colour colour);
