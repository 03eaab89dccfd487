#include "S57CellFixtures.h"
#include "support/RealData.h"
#include "core/Projections.h"
#include "core/TextConversions.h"
#include "vector/S57CellSource.h"
#include "vector/SencStream.h"
#include "vector/TestLookups.h"
#include "vector/s57chart.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

constexpr double RefLat = 50.0, RefLon = -4.0;

// A chart of the cell in `folder` with its header read, as the chart's open
// path prepares it before building the SENC file.
std::unique_ptr<s57chart> CellChart(const fs::path& cell)
{
    auto chart = std::make_unique<s57chart>();
    chart->fullPath = cell.wstring();
    if (!chart->ReadBaseCellHeader(cell) || !chart->BuildHeaderFromCell()) return nullptr;
    chart->reference_lat = RefLat;
    chart->reference_lon = RefLon;
    return chart;
}

std::vector<std::string> HeaderLines(const std::string& senc)
{
    std::vector<std::string> lines;
    std::istringstream in(senc);
    for (std::string line; std::getline(in, line) && line.rfind("OGRF", 0) != 0;) lines.push_back(line);
    return lines;
}

// The object of the record "OGRFeature(<acronym>):<fid>", read straight from the file.
std::unique_ptr<S57Obj> RecordObject(const std::string& senc, const std::string& firstLine)
{
    const std::size_t at = senc.find(firstLine + "\n");
    if (at == std::string::npos) return nullptr;
    SencStream in(std::string_view(senc).substr(at + firstLine.size() + 1));
    return std::make_unique<S57Obj>(firstLine.c_str(), in, 123);
}

// Simple Mercator metres about the reference, from PROJ.
std::pair<double, double> ProjMetres(double lon, double lat)
{
    char command[256];
    std::snprintf(command, sizeof command,
                  "printf -- '%.9f %.9f\\n%.9f %.9f\\n' | proj -f %%.6f +proj=merc +R=6375585.7452 +lon_0=%g", lon, lat,
                  RefLon, RefLat, RefLon);
    double e = 0, n = 0, e0 = 0, n0 = 0;
    std::sscanf(CommandOutput(command).c_str(), "%lf %lf %lf %lf", &e, &n, &e0, &n0);
    return {e - e0, n - n0};
}

std::vector<S57Obj*> Listed(const s57chart& chart)
{
    std::vector<S57Obj*> objects;
    for (const auto& lists : chart.rule_lists)
        for (ObjRazRules* head : lists)
            for (ObjRazRules* r = head; r; r = r->next) objects.push_back(r->obj);
    std::sort(objects.begin(), objects.end(), [](auto* a, auto* b) { return a->feature_index < b->feature_index; });
    return objects;
}

class SencCreation : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(GeneratedCells().empty());
        CopyCells(cells.path(), {"HARBOR01.000", "HARBOR01.001", "HARBOR01.002", "HARBOR01.003"});
        cells.Write("CATALOG.TXT", "HARBOR01 - Harbour approaches\n");
    }
    std::string Build(s57chart& chart)
    {
        EXPECT_EQ(chart.WriteSENC(cells / "HARBOR01.000", senc / "HARBOR01.S57"), 0);
        return senc.Read("HARBOR01.S57");
    }
    // The SENC file of the cell with its header read; empty when that failed.
    std::string BuiltFile()
    {
        auto chart = CellChart(cells / "HARBOR01.000");
        return chart ? Build(*chart) : std::string();
    }
    TempFolder cells{"cells"}, senc{"senc"};
};

}  // namespace

TEST_F(SencCreation, HeaderLinesFromTheCellAndItsUpdates)
{
    auto chart = CellChart(cells / "HARBOR01.000");
    ASSERT_TRUE(chart);
    const std::string file = Build(*chart);

    struct stat st {};
    ASSERT_EQ(::stat((cells / "HARBOR01.000").c_str(), &st), 0);
    char modified[16];
    std::tm local {};
    ::localtime_r(&st.st_mtime, &local);
    std::strftime(modified, sizeof modified, "%Y%m%d", &local);
    EXPECT_EQ(HeaderLines(file), (std::vector<std::string>{
                                     "SENC Version= 123", "NAME=Harbour approaches", "DATE000=20240115",
                                     "EDTN000=3", std::string("FILEMOD000=") + modified,
                                     "FILESIZE000=0" + std::to_string(st.st_size), "NOGR=12", "SCALE=80000",
                                     "UPDT=3", "DATEUPD=20240203"}));
    EXPECT_DOUBLE_EQ(chart->lod_metres, 5.0);  // 1:80000
    // No work copies stay behind.
    std::vector<std::string> left;
    for (const auto& e : fs::recursive_directory_iterator(senc.path())) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"HARBOR01.S57"});
}

TEST_F(SencCreation, FeaturesInFileOrderAsGdalReadsThemWithTheUpdates)
{
    const std::string file = BuiltFile();
    ASSERT_FALSE(file.empty());

    // ogrinfo reads the same cell with the updates applied.
    const std::string listing = CommandOutput("OGR_S57_OPTIONS=UPDATES=APPLY S57_CSV='" + kCatalogue.string() +
                                              "' ogrinfo -ro -al -q '" + (cells / "HARBOR01.000").string() +
                                              "' 2>/dev/null");
    std::map<long, std::string> withGeometry;  // FID to class
    const std::regex feature(R"(OGRFeature\((\w+)\):(\d+))");
    std::string current;
    long fid = -1;
    std::istringstream in(listing);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_search(line, m, feature)) {
            current = m[1];
            fid = std::stol(m[2]);
        } else if (fid >= 0 && std::regex_search(line, std::regex(R"(^  (POINT|MULTIPOINT|LINESTRING|POLYGON))"))) {
            withGeometry[fid] = current;
        }
    }
    ASSERT_FALSE(withGeometry.empty());
    std::string expected;
    for (const auto& [id, acronym] : withGeometry) expected += "OGRFeature(" + acronym + "):" + std::to_string(id) + "\n";
    std::string written;
    std::istringstream records(file);
    for (std::string line; std::getline(records, line);)
        if (line.rfind("OGRFeature(", 0) == 0) written += line + "\n";
    EXPECT_EQ(written, expected);
    EXPECT_EQ(written.find("M_QUAL"), std::string::npos);  // no geometry
}

TEST_F(SencCreation, ObjectsReadBackWithTheirAttributesAndPositions)
{
    ASSERT_FALSE(BuiltFile().empty());
    TestLookups lookups;
    for (const char* c : {"LIGHTS", "BOYLAT", "BCNCAR", "SOUNDG", "COALNE", "DEPARE", "M_COVR"}) lookups.Add(c);
    s57chart loaded;
    loaded.lookups = &lookups;
    loaded.reference_lat = RefLat;
    loaded.reference_lon = RefLon;
    ASSERT_EQ(loaded.IngestSENC(senc / "HARBOR01.S57"), 0);
    EXPECT_EQ(loaded.name, L"Harbour approaches");
    EXPECT_EQ(loaded.nativeScale, 80000);
    EXPECT_EQ(loaded.publicationYear, L"2024");

    std::map<std::string, std::vector<S57Obj*>> byClass;
    for (S57Obj* o : Listed(loaded)) byClass[o->class_acronym].push_back(o);
    ASSERT_EQ(byClass["LIGHTS"].size(), 4u);
    const S57Obj& light = *byClass["LIGHTS"][0];
    EXPECT_EQ(light.GetAttrValueAsString("OBJNAM"), L"Harbour light");
    EXPECT_EQ(light.GetAttrValueAsString("VALNMR"), L"12.5");
    EXPECT_EQ(light.GetAttrValueAsString("COLOUR"), L"1,3");
    EXPECT_EQ(light.GetAttrValueAsString("INFORM"), L"Two  blanks");
    EXPECT_EQ(light.GetAttrValueAsString("QUALTY"), L"4");  // QUAPOS of its node
    EXPECT_EQ(light.scamin, 50000);
    const int height = light.GetAttributeIndex("HEIGHT");
    ASSERT_GE(height, 0);
    double value = 0;
    std::memcpy(&value, light.attr_values[std::size_t(height)]->value.data(), sizeof value);
    EXPECT_EQ(value, double(0.1f));
    const auto [e, n] = ProjMetres(-3.95, 50.05);
    EXPECT_NEAR(light.pos_x, e, 0.01);
    EXPECT_NEAR(light.pos_y, n, 0.01);
    EXPECT_EQ(byClass["LIGHTS"][3]->GetAttrValueAsString("OBJNAM"), L"Update 3");

    ASSERT_EQ(byClass["BOYLAT"].size(), 1u);
    EXPECT_EQ(byClass["BOYLAT"][0]->GetAttrValueAsString("NOBJNM"), L"Nord|Hafen");  // UCS-2, line break kept as |
    EXPECT_EQ(byClass["BOYLAT"][0]->GetAttributeIndex("QUALTY"), -1);             // its node has no QUAPOS
    ASSERT_EQ(byClass["BCNCAR"].size(), 1u);
    EXPECT_EQ(byClass["BCNCAR"][0]->GetAttributeIndex("QUALTY"), -1);  // QUAPOS 10 is not written
    EXPECT_EQ(loaded.beacons.size(), 1u);
    EXPECT_EQ(loaded.floating_aids.size(), 1u);  // the buoy

    ASSERT_EQ(byClass["SOUNDG"].size(), 1u);
    const S57Obj& soundings = *byClass["SOUNDG"][0];
    ASSERT_EQ(soundings.point_count, 2);
    const auto [e1, n1] = ProjMetres(-3.94, 50.06);
    EXPECT_NEAR(soundings.multi_points[3], e1, 0.01);
    EXPECT_NEAR(soundings.multi_points[4], n1, 0.01);
    EXPECT_DOUBLE_EQ(soundings.multi_points[2], 12.5);
    EXPECT_DOUBLE_EQ(soundings.multi_points[5], 3.5);
    ASSERT_EQ(byClass["COALNE"].size(), 2u);
    // The coastline over edge 20 is drawn from node 10, the edge, to node 11.
    std::vector<int32_t> kinds;
    for (const LineSegItem& piece : byClass["COALNE"][0]->segments) kinds.push_back(piece.ls_type);
    EXPECT_EQ(kinds, (std::vector<int32_t>{SegCE, SegEdge, SegEC}));

    // The edge of six vertices is reduced at 5 m, the one of five is not.
    ASSERT_TRUE(loaded.edge_table.contains(22) && loaded.edge_table.contains(23));
    EXPECT_EQ(loaded.edge_table[22]->nCount, 2u);
    EXPECT_EQ(loaded.edge_table[23]->nCount, 5u);
    EXPECT_EQ(loaded.edge_table[20]->nCount, 3u);
    ASSERT_TRUE(loaded.node_table.contains(12));
    const auto [e12, n12] = ProjMetres(-3.9, 50.1);
    EXPECT_NEAR(loaded.node_table[12]->pPoint[0], e12, 0.001);
    EXPECT_NEAR(loaded.node_table[12]->pPoint[1], n12, 0.001);
}

TEST_F(SencCreation, EdgesAreReducedOnlyAboveACentimetre)
{
    struct Case { int scale; uint32_t sixVertexEdge; };
    const Case cases[] = {{80000, 2}, {16000, 2}, {160, 6}};  // lod_metres 5, 1, 0.01
    for (const auto& c : cases) {
        auto chart = CellChart(cells / "HARBOR01.000");
        ASSERT_TRUE(chart);
        chart->nativeScale = c.scale;
        Build(*chart);
        s57chart loaded;
        ASSERT_EQ(loaded.IngestSENC(senc / "HARBOR01.S57"), 0);
        ASSERT_TRUE(loaded.edge_table.contains(22));
        EXPECT_EQ(loaded.edge_table[22]->nCount, c.sixVertexEdge) << c.scale;
        EXPECT_EQ(loaded.edge_table[23]->nCount, 5u) << c.scale;
    }
}

TEST_F(SencCreation, LineReferencesCarryTheEdgesNodes)
{
    const std::string file = BuiltFile();
    ASSERT_FALSE(file.empty());
    auto coast = RecordObject(file, "OGRFeature(COALNE):6");
    ASSERT_TRUE(coast);
    EXPECT_EQ(coast->lsindex, (std::vector<int32_t>{10, 20, 11}));
    // An edge the cell lacks is unreadable: its nodes are not edge 0's.
    auto broken = RecordObject(file, "OGRFeature(COALNE):7");
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->lsindex, (std::vector<int32_t>{11, 21, 12, -1, 99, -2}));
    // Vertices are rounded to float degrees before the projection.
    const auto [e, n] = ProjMetres(double(-4.0f), double(50.1f));
    ASSERT_GE(broken->point_count, 1);
    EXPECT_NEAR(broken->line_points[0], e, 0.01);
    EXPECT_NEAR(broken->line_points[1], n, 0.01);
}

TEST_F(SencCreation, AFailedBuildLeavesTheOldFile)
{
    senc.Write("HARBOR01.S57", "old SENC");
    s57chart chart;
    EXPECT_EQ(chart.WriteSENC(cells / "MISSING1.000", senc / "HARBOR01.S57"), 1);
    EXPECT_EQ(senc.Read("HARBOR01.S57"), "old SENC");
    // A SENC folder that cannot be made.
    cells.Write("plainfile", "");
    EXPECT_EQ(chart.WriteSENC(cells / "HARBOR01.000", cells / "plainfile/sub/HARBOR01.S57"), 1);
}

TEST_F(SencCreation, CopiesLeftByAnInterruptedBuildAreNotApplied)
{
    // A stale update beside where an older build put its work copies.
    ASSERT_TRUE(WriteUpdateCell(senc / "HARBOR01.004", "3", 4, "20240301"));
    const std::string file = BuiltFile();
    ASSERT_FALSE(file.empty());
    EXPECT_NE(file.find("Update 3"), std::string::npos);
    EXPECT_EQ(file.find("Update 4"), std::string::npos);
    EXPECT_NE(file.find("UPDT=3\n"), std::string::npos);
}

TEST_F(SencCreation, AFileCutAnywhereKeepsTheCompleteRecordsBeforeTheCut)
{
    const std::string file = BuiltFile();
    ASSERT_FALSE(file.empty());
    TestLookups lookups;
    for (const char* c : {"LIGHTS", "BOYLAT", "SOUNDG", "COALNE", "DEPARE", "M_COVR"}) lookups.Add(c);
    // Where each record ends: at the next record or at the edge table.
    std::map<int, std::size_t> recordEnd;
    for (std::size_t at = file.find("OGRFeature("); at != std::string::npos;) {
        const std::size_t next = std::min(file.find("\nOGRFeature(", at), file.find("\nVETableStart", at));
        recordEnd[std::atoi(file.c_str() + file.find("):", at) + 2)] = next + 1;
        at = file.find("OGRFeature(", next);
    }
    auto load = [&](std::size_t size) {
        s57chart loaded;
        loaded.lookups = &lookups;
        SencStream in(std::string_view(file).substr(0, size));
        loaded.IngestSENC(in, L"HARBOR01");
        std::set<int> kept;
        for (const S57Obj* o : Listed(loaded)) kept.insert(o->feature_index);
        return kept;
    };
    const std::set<int> whole = load(file.size());
    ASSERT_GE(whole.size(), 8u);
    for (std::size_t cut = 0; cut < file.size(); ++cut) {
        const std::set<int> part = load(cut);
        for (int feature : whole)
            if (recordEnd.at(feature) <= cut) {
                EXPECT_TRUE(part.contains(feature)) << feature << " cut at " << cut;
            }
    }
}

TEST_F(SencCreation, AreasCarryTheirTessellationAndTheEdgesNodesAsTheyAre)
{
    const std::string file = BuiltFile();
    ASSERT_FALSE(file.empty());
    auto depth = RecordObject(file, "OGRFeature(DEPARE):2");
    ASSERT_TRUE(depth);
    if (!depth->tess) GTEST_SKIP() << "areas are not tessellated in this build";
    EXPECT_EQ(depth->bbox_valid, 1);
    EXPECT_EQ(depth->is_associable, 1);
    EXPECT_NEAR(depth->bbox.minLat, 50.0, 1e-6);
    EXPECT_NEAR(depth->bbox.maxLat, 50.101, 1e-6);
    EXPECT_EQ(depth->lsindex, (std::vector<int32_t>{10, 20, 11, 11, 21, 12, 12, 22, 13, 13, 23, 10}));
    auto hole = RecordObject(file, "OGRFeature(M_COVR):1");
    ASSERT_TRUE(hole && hole->tess);
    EXPECT_EQ(hole->lsindex, (std::vector<int32_t>{14, 26, 14}));
}

TEST_F(SencCreation, NationalNamesOfLexicalLevelOneAreWrittenAsUtf8)
{
    CopyCells(cells.path(), {"NOCOVR01.000"});
    auto chart = CellChart(cells / "NOCOVR01.000");
    ASSERT_TRUE(chart);
    ASSERT_EQ(chart->WriteSENC(cells / "NOCOVR01.000", senc / "NOCOVR01.S57"), 0);
    EXPECT_NE(senc.Read("NOCOVR01.S57").find("  NOBJNM (S) = R\xC3\xBCgen\n"), std::string::npos);
}

// The producer's cell US4MD81M with its three updates and its text files.
class SencCreationRealCell : public ::testing::Test {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_REAL_DATA("s57/US4MD81M/US4MD81M.003");
        ASSERT_FALSE(GeneratedCells().empty());  // loads the S-57 catalogue
        for (const auto& entry : fs::directory_iterator(RealDataFile("s57/US4MD81M")))
            fs::copy_file(entry.path(), cells / entry.path().filename());
    }
    // Its SENC file; empty when the build failed.
    std::string Build()
    {
        auto chart = CellChart(cells / "US4MD81M.000");
        if (!chart || chart->WriteSENC(cells / "US4MD81M.000", senc / "US4MD81M.S57") != 0) return "";
        return senc.Read("US4MD81M.S57");
    }
    TempFolder cells{"cells"}, senc{"senc"};
};

// Areas tessellated on every core give the file that one area at a time
// gives, byte for byte.
TEST_F(SencCreationRealCell, AreasTessellatedAheadGiveTheSameFile)
{
    std::string built[2];
    for (unsigned threads : {1u, 0u}) {
        SetSencBuildThreads(threads);
        built[threads == 0] = Build();
    }
    SetSencBuildThreads(0);
    ASSERT_GT(built[0].size(), 100000u);
    EXPECT_EQ(built[0].find("UPDT=3\n") != std::string::npos, true);
    EXPECT_TRUE(built[0] == built[1]) << "sizes " << built[0].size() << " and " << built[1].size();
}

// Every record of the cell reads back into an object whose attributes are
// OGR's fields as the record's types give them and whose position or
// vertices are OGR's in chart metres.
TEST_F(SencCreationRealCell, EveryRecordReadsBackWithOgrsAttributesAndGeometry)
{
    const std::string file = Build();
    ASSERT_FALSE(file.empty());

    S57CellSource source;
    ASSERT_TRUE(source.Open(cells / "US4MD81M.000", true));
    int records = 0, points = 0, lines = 0;
    for (const auto& f : source.FeaturesInFileOrder()) {
        const OGRGeometry* g = f->GetGeometryRef();
        if (!g) continue;
        const std::string first = std::string("OGRFeature(") + f->GetDefnRef()->GetName() + "):" +
                                  std::to_string(f->GetFID());
        const auto obj = RecordObject(file, first);
        ASSERT_TRUE(obj) << first;
        ++records;
        std::vector<std::pair<std::string, std::wstring>> wanted;
        for (int i = 8; i < f->GetFieldCount(); ++i) {
            const OGRFieldDefn* d = f->GetFieldDefnRef(i);
            const std::string name = d->GetNameRef(), text = f->GetFieldAsString(i);
            const char type = OGRFieldDefn::GetFieldTypeName(d->GetType())[0];
            if (!f->IsFieldSetAndNotNull(i) || text.empty() || name.size() != 6 || name == "SORDAT" ||
                name == "SORIND" || (type != 'I' && type != 'R' && type != 'S'))
                continue;
            char value[64];
            if (type == 'I') std::snprintf(value, sizeof value, "%d", std::atoi(text.c_str()));
            if (type == 'R') std::snprintf(value, sizeof value, "%g", double(std::strtof(text.c_str(), nullptr)));
            wanted.emplace_back(name, type == 'S' ? Utf8ToWide(text) : Utf8ToWide(value));
        }
        if (wkbFlatten(g->getGeometryType()) == wkbPoint && obj->GetAttributeIndex("QUALTY") >= 0)
            wanted.emplace_back("QUALTY", obj->GetAttrValueAsString("QUALTY"));
        ASSERT_EQ(obj->attr_count, int32_t(wanted.size())) << first;
        for (std::size_t k = 0; k < wanted.size(); ++k) {
            EXPECT_EQ(obj->attr_acronyms.substr(k * 6, 6), wanted[k].first) << first;
            EXPECT_EQ(obj->GetAttrValueAsString(wanted[k].first), wanted[k].second) << first << " " << wanted[k].first;
        }
        double e = 0, n = 0;
        if (g->getGeometryType() == wkbPoint) {
            ++points;
            LatLonToSimpleMercator(g->toPoint()->getY(), g->toPoint()->getX(), RefLat, RefLon, e, n);
            EXPECT_EQ(obj->pos_x, double(float(e))) << first;
            EXPECT_EQ(obj->pos_y, double(float(n))) << first;
            EXPECT_EQ(obj->bbox_valid, 0) << first;
        } else if (g->getGeometryType() == wkbLineString) {
            ++lines;
            const auto* line = g->toLineString();
            ASSERT_EQ(obj->point_count, line->getNumPoints()) << first;
            for (int i = 0; i < line->getNumPoints(); ++i) {
                LatLonToSimpleMercator(float(line->getY(i)), float(line->getX(i)), RefLat, RefLon, e, n);
                EXPECT_EQ(obj->line_points[2 * std::size_t(i)], double(float(e))) << first;
                EXPECT_EQ(obj->line_points[2 * std::size_t(i) + 1], double(float(n))) << first;
            }
            int references = 0;
            if (f->IsFieldSetAndNotNull(f->GetFieldIndex("NAME_RCID")))
                f->GetFieldAsIntegerList("NAME_RCID", &references);
            EXPECT_EQ(obj->lsindex_count, references) << first;
        }
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_GT(records, 7000);
    EXPECT_GT(points, 500);
    EXPECT_GT(lines, 1000);
}
