#pragma once
// A record of a chart's rule lists: one object with its look-up record.
#include "s52/S52Records.h"

class S57Obj;

struct ObjRazRules {
    LUPrec* LUP = nullptr;
    S57Obj* obj = nullptr;
    void* sm_transform_parms = nullptr;  // set by the chart before each draw
    ObjRazRules* child = nullptr;
    ObjRazRules* next = nullptr;
    _Rules* mps = nullptr;  // conditional-symbology rule chain
};

// What the ingest needs of the presentation library: the look-up record of
// an object and the compiling of its rules, and the two styles that choose
// the look-up kind.
class S57LookupSource {
public:
    virtual ~S57LookupSource() = default;
    virtual LUPrec* FindLUP(int kind, const S57Obj& nameObj, const S57Obj& attrObj, bool flag) = 0;
    virtual int CompileLUPRules(LUPrec* lup, S57Obj& obj) = 0;
    virtual int SymbolStyle() const = 0;    // 'R' or 'L'
    virtual int BoundaryStyle() const = 0;  // 'N' or 'O'
};
