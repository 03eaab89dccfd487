// GPX, KML and Objects.xml seeds: the XML texts of the navobjects tests
// (fragments put under the root they belong to) and the files the
// program's own writers make.
#include "fuzz/seeds/Seeds.h"

#include "core/ChartFolderLists.h"
#include "navobjects/BarrierSet.h"
#include "navobjects/GpxFileSets.h"
#include "navobjects/Route.h"
#include "navobjects/ShapeList.h"
#include "navobjects/UserMarks.h"

namespace seeds {

// Seeds come from two sources. The navobjects test literals are tried in turn as GPX, KML and
// Objects.xml, and one literal may enter more than one group. Then a few objects are filled in
// memory, written by their own writers into a scratch folder and read back as bytes. A writer that
// reports failure adds no seed.
void AddNavObjectSeeds(Corpus& corpus)
{
    // The tests' texts as whole files, fragments put under the root they
    // belong to; only documents that hold what the readers read.
    int n = 0;
    // The header declares the corvane prefix, so a fragment that uses it still stands in a
    // document where the prefix is bound.
    const std::string objectsHeader = std::string("<?xml version=\"1.0\"?>\n<Objects creator=\"Corvane\" xmlns:corvane=\"") +
                                      CorvaneXmlNamespace + "\">\n";
    for (const std::string& text : TestFolderLiterals("navobjects", {{"CorvaneXmlNamespace", CorvaneXmlNamespace}})) {
        // The counter moves on for every literal, also for one that enters no group, so seed
        // numbers can have gaps. The same name may appear in all three groups.
        const std::string name = "test_" + std::to_string(n++);
        // A plain substring test on an open tag: "<rte" also matches "<rtept", and "<Object" also
        // matches "<Objects".
        auto has = [&](const char* tag) { return text.find(tag) != std::string::npos; };
        // A text with its own root stays as it is. A bare "<wpt .../>" becomes "<gpx><wpt
        // .../></gpx>".
        const std::string gpx = has("<gpx") || has("<files") ? text : "<gpx>" + text + "</gpx>";
        if ((has("<gpx") || has("<rte") || has("<wpt") || has("<files")) && HoldsXml(gpx, "/gpx/*|/files/*"))
            corpus.Add("gpx", name, gpx);
        const std::string kml = has("<kml") ? text : "<kml><Document><Folder>" + text + "</Folder></Document></kml>";
        // The placemark must sit directly in Document/Folder, so a whole KML file with another
        // nesting is left out.
        if ((has("<kml") || has("<Placemark")) && HoldsXml(kml, "/kml/Document/Folder/Placemark"))
            corpus.Add("kml", name, kml);
        const std::string objects = has("<Objects") ? text : objectsHeader + text + "</Objects>\n";
        if (has("<Object") && HoldsXml(objects, "/Objects/*")) corpus.Add("objects", name, objects);
    }

    const std::filesystem::path dir = corpus.Scratch("navobjects");
    Route route;
    // Points are longitude, then latitude. The last leg, from 178.5 to -179.5, crosses the 180
    // degree meridian: 2 degrees the short way, 358 the other.
    route.Points = {{-4.48f, 48.38f}, {-4.9f, 48.2f}, {-5.1f, 47.9f}, {178.5f, -12.25f}, {-179.5f, -12.0f}};
    if (route.WriteGpx(dir / "route.gpx")) corpus.Add("gpx", "written_route", FileBytes(dir / "route.gpx"));
    if (route.WriteKml(dir / "route.kml")) corpus.Add("kml", "written_route", FileBytes(dir / "route.kml"));

    UserMarks marks;
    // WriteGpx takes no path here, so FilePath has to be set before the call.
    marks.FilePath = dir / "marks.gpx";
    marks.Points = {{-4.5f, 48.3f}, {2.35f, 48.85f}};
    // Names pair with Points by index. The second holds a non-ASCII letter and the characters &, <
    // and >, which XML text must escape or encode.
    marks.Names = {L"Pointe Saint-Mathieu", L"Île & <Cité>"};
    if (marks.WriteGpx()) corpus.Add("gpx", "written_marks", FileBytes(marks.FilePath));

    BarrierSet barriers;
    barriers.Lines = {{{-5.0f, 48.0f}, {-5.2f, 48.1f}}, {{1.0f, 50.9f}, {1.6f, 51.1f}, {1.9f, 51.0f}}};
    // One name for each line, by index: the first line has two points, the second three.
    barriers.LineNames = {L"Raz de Sein", L"Pas de Calais"};
    if (barriers.ExportAllGpx(dir / "barriers.gpx")) corpus.Add("gpx", "written_barriers", FileBytes(dir / "barriers.gpx"));

    GpxFileSet set;
    set.FileNames = {L"Solent", L"fuzz"};
    set.Enabled = {true, true};
    // The file list goes to the gpx group, which also takes the test texts with a "<files" root.
    if (set.WriteFileList(dir / "list.xml", true)) corpus.Add("gpx", "written_file_list", FileBytes(dir / "list.xml"));

    ShapeList shapes(dir / "Objects.xml");
    auto text = std::make_unique<Text>(LonLat{-4.4f, 48.4f});
    text->SetName(L"Brest");
    // Add takes over the object and leaves the local pointer null, so every setter must run before
    // the move.
    shapes.Add(std::move(text));
    auto circle = std::make_unique<Circle>(LonLat{-4.6f, 48.3f});
    circle->SetRange(1852.0f);
    circle->SetUnit(1);
    shapes.Add(std::move(circle));
    auto figure = std::make_unique<Figure>(LonLat{-4.48f, 48.38f});
    figure->AppendPoint({-4.48f, 47.25f});
    figure->AppendPoint({-3.0f, 47.25f});
    shapes.Add(std::move(figure));
    auto rbl = std::make_unique<RangeBearingLine>(LonLat{-4.5f, 48.0f});
    rbl->SetEnd({-4.0f, 48.2f});
    shapes.Add(std::move(rbl));
    auto multi = std::make_unique<MultiRangeBearingLine>(LonLat{-4.5f, 48.0f});
    multi->AppendPoint({-4.4f, 48.1f});
    multi->AppendPoint({-4.2f, 48.1f});
    shapes.Add(std::move(multi));
    shapes.Add(std::make_unique<ElectronicBearingLine>(LonLat{-4.5f, 48.0f}, LonLat{-4.3f, 48.05f}));
    // Save writes to the path given to the constructor, the same file read back here. The one seed
    // mixes six kinds of shape.
    if (shapes.Save()) corpus.Add("objects", "written_every_kind", FileBytes(dir / "Objects.xml"));
}

}  // namespace seeds
