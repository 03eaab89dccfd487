#pragma once
// A record of a chart's rule lists: one object with its look-up record.
#include "platform/gfx/GfxTypes.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

class S57Obj;
struct ChartViewPort;
namespace gfx { class Canvas; }
struct LUPrec;             // look-up record of the presentation library
struct _Rules;             // compiled rule chain
struct SoundingRuleCache;  // the library's per-point rules of a sounding

struct ObjRazRules {
    LUPrec* LUP = nullptr;
    S57Obj* obj = nullptr;
    // The chart's easting and northing of the view centre (projected metres),
    // set before each pass.
    const double* sm_transform_parms = nullptr;
    ObjRazRules* child = nullptr;
    ObjRazRules* next = nullptr;
    // Made and owned by the library (its deleter comes with it).
    std::shared_ptr<SoundingRuleCache> soundingCache;
};

// The locked pixels of the chart's fill bitmap (premultiplied ARGB32, one
// row every `stride` bytes) and the columns that may be written.
struct AreaFillTarget {
    uint8_t* pixels = nullptr;
    int32_t left = 0, right = 0;
    int32_t stride = 0;
    int32_t originX = 0, originY = 0;
    int32_t width = 0, height = 0;
    int32_t depth = 32;
    uint8_t inPlace = 0;
};

// The fields of a look-up record the chart files its objects by.
struct LookupTraits {
    int category = 0;   // DISC
    int priority = 0;   // display priority character, '0'-'9'
    int tableKind = 0;  // 'S', 'L', 'R', 'O', 'N'
};

// What the ingest needs of the presentation library (which sits above this
// folder): the look-up record of
// an object and the compiling of its rules, and the two styles that choose
// the look-up kind.
class S57LookupSource {
public:
    virtual ~S57LookupSource() = default;
    virtual LUPrec* FindLUP(int kind, const S57Obj& nameObj, const S57Obj& attrObj, bool flag) = 0;
    virtual int CompileLUPRules(LUPrec* lup, S57Obj& obj) = 0;
    virtual LookupTraits Traits(const LUPrec& lup) const = 0;
    virtual int SymbolStyle() const = 0;    // 'R' or 'L'
    virtual int BoundaryStyle() const = 0;  // 'N' or 'O'

    // What the chart's opening and drawing need besides.
    virtual bool Loaded() const { return true; }
    virtual uint32_t StateHash() const { return 0; }
    virtual void SetColourScheme(const std::wstring& name) { (void)name; }
    // The display filter with the extent test.
    virtual bool RenderCheckRect(ObjRazRules& rules, const ChartViewPort& vp) { (void)rules, (void)vp; return true; }
    virtual void ClearTextList() {}
    // Records the priority on the edges and connectors of the object's line
    // segments for each of its line-style rules.
    virtual void RenderObjectLines(ObjRazRules& rules, int priority) { (void)rules, (void)priority; }
    // Colour and pattern fills straight into the pixels.
    virtual void RenderAreaToPixels(ObjRazRules& rules, const ChartViewPort& vp, AreaFillTarget& target)
    {
        (void)rules, (void)vp, (void)target;
    }
    // The same for each record in turn.
    virtual void RenderAreasToPixels(std::span<ObjRazRules* const> records, const ChartViewPort& vp,
                                     AreaFillTarget& target)
    {
        for (ObjRazRules* r : records) RenderAreaToPixels(*r, vp, target);
    }
    // Before and after the object pass over the records, on a target with
    // that clip: what it will need of them made ahead.
    virtual void PrepareObjectPass(std::span<ObjRazRules* const> records, const ChartViewPort& vp,
                                   const gfx::RectF& clip)
    {
        (void)records, (void)vp, (void)clip;
    }
    virtual void EndObjectPass() {}
    // Boundaries, lines, symbols and texts.
    virtual void RenderObjectToCanvas(gfx::Canvas& canvas, ObjRazRules& rules, const ChartViewPort& vp)
    {
        (void)canvas, (void)rules, (void)vp;
    }
    // Releases what the library made for a child record (its look-up record
    // and rule chain) before the chart frees the record.
    virtual void ReleaseChildRecord(ObjRazRules& child) { (void)child; }
    // Frees the object's prepared label (its texts and text layout).
    virtual void DropLabel(S57Obj& obj) { (void)obj; }
};
