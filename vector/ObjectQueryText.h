#pragma once
// The description of the objects found under the cursor: for each object
// its class name, position and attributes, then the lights grouped by
// position with a colour swatch and a one-line description each.
#include "vector/ObjRazRules.h"
#include "vector/RichTextSink.h"

#include <cstdint>
#include <vector>

class s57chart;

struct ObjectQueryStyle {
    int latLonFormat = 0;   // [Map] FormatLatLon: 0 d m thousandths, 1 d m s, 2 decimal, else none
    int32_t depthUnit = 1;  // S57DepthUnit of the presentation library
};

// `chart` gave the records (its file's folder holds the TXTDSC files, its
// reference point places the points); the records stay the caller's.
void BuildObjectQueryText(const s57chart& chart, RichTextSink& out, const std::vector<ObjRazRules*>& objects,
                          const ObjectQueryStyle& style);
