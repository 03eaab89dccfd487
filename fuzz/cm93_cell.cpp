// A CM93 cell file as it reads after the byte table (the identity), then
// converted as a chart converts it: edges, objects with every class looked
// up, and the coverage objects of the outline path.
#include "fuzz/FuzzSupport.h"
#include "vector/TestLookups.h"
#include "vector/cm93chart.h"

namespace {

// Class and attribute numbers of every kind the reader and conversion tell
// apart.
CM93Dictionary FuzzDictionary()
{
    CM93Dictionary d;
    d.class_names = {"NULLNM", "_m_sor", "DEPARE", "BOYLAT", "LIGHTS", "SOUNDG", "$AREAS", "BCNCAR", "COALNE"};
    d.class_geom = {-1, 3, 3, 1, 1, 1, 3, 1, 2};
    d.max_class_index = int(d.class_names.size()) - 1;
    d.attr_names = {"NULLNM", "RECDAT", "_wgsox", "_wgsoy", "COLMAR", "INFORM", "OBJNAM", "VALSOU", "CATLIT", "_texta", "LONGVL", "$SCODE"};
    d.attr_types = {'?', 'S', 'R', 'R', 'B', 'S', 'S', 'W', 'L', 'C', 'G', 'S'};
    d.max_attr_index = int(d.attr_names.size()) - 1;
    d.ok = 1;
    return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CM93Dictionary dict = FuzzDictionary();
    AnyLookups lookups;
    cm93chart chart;
    chart.dict = &dict;
    chart.lookups = &lookups;
    chart.nativeScale = 100000;
    if (ReadCM93CellBytes(std::span<const std::uint8_t>(data, size), chart.cell)) return 0;
    chart.ProcessVectorEdges();
    chart.ProcessMCOVRObjects(4201074, '0');
    chart.CreateObjChain(4201074, '0', 0.01);
    chart.UnloadCell();
    return 0;
}
