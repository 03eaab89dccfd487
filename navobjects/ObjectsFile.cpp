// The drawing objects' file: one Object element per object, its children in
// a fixed order per kind.
#include "navobjects/ShapeList.h"

#include "core/ChartFolderLists.h"
#include "core/FileNames.h"
#include "core/TextConversions.h"
#include "navobjects/XmlText.h"

#include <pugixml.hpp>

#include <cstring>
#include <string>

namespace {

// --- Writing ---

void Child(pugi::xml_node parent, const char* name, const std::string& text)
{
    // Always a text child, so an empty value gives <Name></Name>.
    parent.append_child(name).append_child(pugi::node_pcdata).set_value(text.c_str());
}
// pugixml's char interface works in UTF-8, so wide text is converted before it is stored.
void Child(pugi::xml_node parent, const char* name, const std::wstring& text) { Child(parent, name, WideToUtf8(text)); }
void Int(pugi::xml_node parent, const char* name, long long value) { Child(parent, name, IntText(value)); }
void Real(pugi::xml_node parent, const char* name, float value) { Child(parent, name, FixedText(value)); }

void WritePoints(pugi::xml_node object, const Shape& s)
{
    // Starts at 1 because WriteObject has already stored point 0 as Lon0 and Lat0; a figure of
    // four points gets three Point children.
    for (size_t i = 1; i < s.Points.size(); ++i) {
        pugi::xml_node point = object.append_child("Point");
        // The temporary string lives until the end of the statement, and pugixml has copied its
        // text by then.
        point.append_attribute("lon") = FloatAttributeText(s.Points[i].lon).c_str();
        point.append_attribute("lat") = FloatAttributeText(s.Points[i].lat).c_str();
    }
}

// Writes the fields shared by all kinds first, then those of the object's own kind. ReadObject
// looks children up by name, so a renamed element has to be changed on both sides.
void WriteObject(pugi::xml_node root, const Shape& s)
{
    if (s.Points.empty()) return;  // nothing left to place it by
    pugi::xml_node o = root.append_child("Object");
    Child(o, "Type", s.TypeName);
    Real(o, "Lon0", s.Points[0].lon);
    Real(o, "Lat0", s.Points[0].lat);
    Child(o, "Name", s.Name);
    Int(o, "bShowName", s.bShowName);
    Int(o, "ColorBorder", s.ColorBorder);
    Int(o, "ColorBackgrd", s.ColorBackgrd);
    Real(o, "Opacity", s.Opacity);
    Child(o, "NameBitmap", s.NameBitmap);
    Int(o, "bLocked", s.bLocked);
    Child(o, "Note", s.Note);
    // Shared by the cases below, which call it first so that thickness and line style directly
    // follow the note.
    auto style = [&] {
        Real(o, "Thickness", s.Thickness);
        Int(o, "LineStyle", s.LineStyle);
    };
    switch (s.TypeNumber) {
    case ShapeCircle:
        style();
        // A circle is saved as its first point and a range, so the range is what gives its size
        // back on loading.
        Real(o, "Range", s.GetRange());
        Int(o, "Unit", s.GetUnit());
        Int(o, "bClosed", s.bClosed);
        break;
    case ShapeFigure:
        style();
        Int(o, "bClosed", s.bClosed);
        WritePoints(o, s);
        break;
    case ShapeRbl:
        // A line whose end is not placed keeps its style and unit too.
        style();
        // The range is written for the file alone: ReadObject rebuilds the line from Lon1 and
        // Lat1. The test for two points appears twice because Unit, written in either case, stands
        // between Range and the end position.
        if (s.Points.size() == 2) Real(o, "Range", s.GetRange());
        Int(o, "Unit", s.GetUnit());
        if (s.Points.size() == 2) {
            Real(o, "Lon1", s.Points[1].lon);
            Real(o, "Lat1", s.Points[1].lat);
        }
        break;
    case ShapeMultiRbl:
        style();
        WritePoints(o, s);
        break;
    case ShapeErbl:
        // The origin (the boat when saved) and the style, so it comes back.
        style();
        // Here Points[0], already stored as Lon0 and Lat0, is the target, and Points[1] is the
        // origin. ReadObject relies on this order.
        if (s.Points.size() >= 2) {
            Real(o, "Lon1", s.Points[1].lon);
            Real(o, "Lat1", s.Points[1].lat);
        }
        break;
    // A kind without a case of its own ends with the shared fields.
    default: break;
    }
}

// --- Reading ---

struct ObjectReader {
    // A node is only a handle into its document, so a reader must not outlive the document that
    // Load holds.
    pugi::xml_node o;
    // Tests for text, not just for the element: an empty Lon1 element counts as absent.
    bool Has(const char* name) const { return bool(o.child(name).text()); }
    const char* Text(const char* name) const { return o.child(name).text().get(); }
    float Real(const char* name) const { return float(ParseRealText(Text(name))); }
    int Int(const char* name) const { return o.child(name).text().as_int(0); }
    // pugixml judges a bool by its first character and takes 1, t, T, y or Y as true, so a flag
    // saved as 1 comes back set.
    bool Flag(const char* name) const { return o.child(name).text().as_bool(false); }
    std::wstring Wide(const char* name) const { return Utf8ToWide(Text(name)); }
    LonLat Origin() const { return {Real("Lon0"), Real("Lat0")}; }

    // Point children; one without a usable lon or lat is skipped.
    template <class F>
    void Points(F append) const
    {
        for (pugi::xml_node p : o.children("Point")) {
            const auto lon = ParseCoordinateText(p.attribute("lon").value());
            const auto lat = ParseCoordinateText(p.attribute("lat").value());
            if (lon && lat) append(LonLat{*lon, *lat});
        }
    }
    void Common(Shape& s) const
    {
        s.Name = Wide("Name");
        s.bShowName = Flag("bShowName");
        s.SetBorderColour(Int("ColorBorder"));
        s.SetBackgroundColour(Int("ColorBackgrd"));
    }
    // Kept apart from Common because text objects are read without thickness and line style.
    void Style(Shape& s) const
    {
        s.SetThickness(Real("Thickness"));
        s.SetLineStyle(Int("LineStyle"));
    }
    // Only a bare file name can name an icon in the icon folder.
    std::wstring Icon() const
    {
        // A name that fails the test becomes empty; the object itself still loads.
        const std::wstring name = Wide("NameBitmap");
        return IsBareFileName(name) ? name : std::wstring();
    }
    // With icon false, NameBitmap stays as it was before the call.
    void Tail(Shape& s, bool icon) const
    {
        if (icon) s.NameBitmap = Icon();
        s.bLocked = Flag("bLocked");
        s.Note = Wide("Note");
    }
};

std::unique_ptr<Shape> ReadObject(pugi::xml_node node)
{
    const ObjectReader r{node};
    // Held as std::string so that == compares characters and not pointers. An object whose type
    // matches no branch gives null, which Load skips.
    const std::string type = r.Text("Type");
    if (type == "circle") {
        auto c = std::make_unique<Circle>();
        // The position is assigned, not appended, so the constructor must already have made the
        // first point. The other kinds that assign Points[0] depend on the same.
        c->Points[0] = r.Origin();
        c->SetRange(r.Real("Range"));
        c->SetUnit(r.Int("Unit"));
        r.Common(*c);
        r.Style(*c);
        c->SetOpacity(r.Real("Opacity"));
        r.Tail(*c, true);
        return c;
    }
    if (type == "text") {
        auto t = std::make_unique<Text>();
        t->Points[0] = r.Origin();
        r.Common(*t);
        t->SetOpacity(r.Real("Opacity"));
        r.Tail(*t, true);
        return t;
    }
    if (type == "figure") {
        auto f = std::make_unique<Figure>();
        f->Points[0] = r.Origin();
        // The first point was written straight into Points, so the box is brought up to date
        // before AppendPoint adds the rest.
        f->UpdateBoundingBox();
        r.Points([&](LonLat p) { f->AppendPoint(p); });
        r.Common(*f);
        r.Style(*f);
        f->SetOpacity(r.Real("Opacity"));
        f->NameBitmap = r.Icon();
        f->bClosed = r.Flag("bClosed");
        // False because the icon has already been read above.
        r.Tail(*f, false);
        return f;
    }
    if (type == "rbl") {
        auto l = std::make_unique<RangeBearingLine>();
        l->Points[0] = r.Origin();
        l->UpdateBoundingBox();
        // Without its end the line comes back with its origin only.
        if (r.Has("Lon1") && r.Has("Lat1")) l->SetEnd({r.Real("Lon1"), r.Real("Lat1")});
        l->SetUnit(r.Int("Unit"));
        r.Common(*l);
        r.Style(*l);
        l->SetOpacity(r.Real("Opacity"));
        r.Tail(*l, false);
        return l;
    }
    if (type == "multirbl") {
        auto m = std::make_unique<MultiRangeBearingLine>();
        m->Points[0] = r.Origin();
        // As the origin was assigned directly, the legs are updated before further points are
        // appended.
        m->UpdateLegs();
        r.Points([&](LonLat p) { m->AppendPoint(p); });
        r.Common(*m);
        r.Style(*m);
        m->SetOpacity(r.Real("Opacity"));
        r.Tail(*m, true);
        return m;
    }
    if (type == "erbl") {
        // The origin as saved (or the target) until the next boat position.
        const LonLat target = r.Origin();
        // Both coordinates are needed for a saved origin; with one missing the line starts with
        // its origin on the target.
        const LonLat origin = r.Has("Lon1") && r.Has("Lat1") ? LonLat{r.Real("Lon1"), r.Real("Lat1")} : target;
        auto e = std::make_unique<ElectronicBearingLine>(origin, target);
        r.Common(*e);
        // Without a Thickness element both style fields keep what the constructor gave them,
        // rather than being set from absent text.
        if (r.Has("Thickness")) r.Style(*e);
        e->SetOpacity(r.Real("Opacity"));
        r.Tail(*e, true);
        return e;
    }
    return nullptr;  // the type's spelling counts
}

} // namespace

// Adds the file's objects to the end of Shapes without emptying it first. A missing file counts as
// success with no objects; false means that a file is there but does not parse or has another
// root.
bool ShapeList::Load()
{
    pugi::xml_document doc;
    if (!doc.load_file(FilePath.c_str()) || std::strcmp(doc.document_element().name(), "Objects") != 0) {
        std::error_code ec;
        return !std::filesystem::exists(FilePath, ec);
    }
    // Objects of unknown type are dropped here, so a later Save, which writes the whole file from
    // Shapes, leaves them out.
    for (pugi::xml_node node : doc.child("Objects").children("Object"))
        if (auto shape = ReadObject(node)) Shapes.push_back(std::move(shape));
    return true;
}

// Builds the complete document in memory before anything goes to disk, and passes on the result of
// the write.
bool ShapeList::Save() const
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Objects");
    root.append_attribute("creator") = "Corvane";
    root.append_attribute("xmlns:corvane") = CorvaneXmlNamespace;
    // List order becomes file order, and Load appends in file order, so the sequence of the
    // objects survives a round trip.
    for (const auto& s : Shapes) WriteObject(root, *s);
    return SaveXmlDocument(doc, FilePath);
}
