#pragma once
// A record of a chart's rule lists: one object with its look-up record.
#include <memory>

class S57Obj;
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
};
