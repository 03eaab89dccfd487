#pragma once
// A record of a chart's rule lists: one object with its look-up record.
class S57Obj;
struct LUPrec;  // look-up record of the presentation library
struct _Rules;  // compiled rule chain

struct ObjRazRules {
    LUPrec* LUP = nullptr;
    S57Obj* obj = nullptr;
    void* sm_transform_parms = nullptr;  // set by the chart before each draw
    ObjRazRules* child = nullptr;
    ObjRazRules* next = nullptr;
    _Rules* mps = nullptr;  // conditional-symbology rule chain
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
