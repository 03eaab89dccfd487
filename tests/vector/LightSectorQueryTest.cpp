/*
 * Checks how the lights near a cursor become a list of sectors, first through CollectLightSectors
 * on hand-made objects, then through LightSectorQuery on objects read back from a written cell.
 * MakeLight turns a compact table entry into an S57Obj, and FakeChart takes the chart's place so
 * that the number of questions and the search radius can be seen. The query remembers its last
 * position, so the calls in the second test depend on their order.
 */
#include "QueryFixtures.h"

#include "vector/LightSectorQuery.h"

#include <gtest/gtest.h>

#include <variant>

// Exact: the sectors are copies of the stored values.
bool operator==(const LightSector& a, const LightSector& b)
{
    return a.lon == b.lon && a.lat == b.lat && a.start == b.start && a.end == b.end && a.range == b.range &&
           a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// Stands in the global namespace like operator== above, so that argument-dependent lookup finds
// both from inside the templates of std::vector and gtest. The casts make the colours print as
// numbers even when they are stored in character types.
std::ostream& operator<<(std::ostream& os, const LightSector& s)
{
    return os << "{" << s.lon << ", " << s.lat << ", " << s.start << "-" << s.end << ", " << s.range << " NM, "
              << int(s.red) << "/" << int(s.green) << "/" << int(s.blue) << "}";
}

namespace {

using Value = std::variant<int, double, const char*>;
// The C++ type of the value picks the stored kind: 300.0 becomes a Real, 3 an Integer and "3" a
// String. A sector angle written without its decimal point would be stored as an Integer.
struct Attribute {
    const char* acronym;
    Value value;
};
struct Light {
    double lat, lon;
    std::vector<Attribute> attributes;
};

std::unique_ptr<S57Obj> MakeLight(const Light& l)
{
    auto obj = std::make_unique<S57Obj>();
    obj->class_acronym = "LIGHTS";
    obj->ref_lat = l.lat;
    obj->ref_lon = l.lon;
    // Added in the listed order, on which the case of range against fog light depends.
    for (const Attribute& a : l.attributes) {
        if (auto* i = std::get_if<int>(&a.value)) obj->AddAttribute(a.acronym, _S57attVal::Integer(*i));
        else if (auto* d = std::get_if<double>(&a.value)) obj->AddAttribute(a.acronym, _S57attVal::Real(*d));
        else obj->AddAttribute(a.acronym, _S57attVal::String(std::get<const char*>(a.value)));
    }
    return obj;
}

// 20 m further north than the light at 50 N.
const double further = 50.0 + 20.0 / 111195.0;

TEST(LightSectors, SectorsOfTheLightsAtTheNearestPosition)
{
    EncTables enc;
    struct Case {
        const char* name;
        std::vector<Light> lights;
        std::vector<LightSector> expected;
    };
    // Lights give latitude first, expected sectors longitude first, then start, end, range and
    // colour. In the first case the end 60 lies below the start 300 and becomes 60 + 360 = 420.
    // Without VALNMR the range is 2.5. EXCLIT 3 sets it to 1, but a VALNMR of 8 listed after it
    // makes it 8 again.
    const Case cases[] = {
        {"an end below the start gets 360",
         {{50, 5, {{"COLOUR", "3"}, {"SECTR1", 300.0}, {"SECTR2", 60.0}}}},
         {{5, 50, 300, 420, 2.5, 255, 0, 0}}},
        {"a full visible sector adds nothing", {{50, 5, {{"SECTR1", 0.0}, {"SECTR2", 360.0}}}}, {}},
        {"no sector: a circle", {{50, 5, {{"COLOUR", "4"}}}}, {{5, 50, 0, 0, 2.5, 0, 255, 0}}},
        {"an obscured light without sector is still a circle",
         {{50, 5, {{"LITVIS", "7"}, {"VALNMR", 6.0}}}},
         {{5, 50, 0, 0, 6, 255, 255, 0}}},
        {"an obscured sector adds nothing", {{50, 5, {{"LITVIS", "7"}, {"SECTR1", 10.0}, {"SECTR2", 20.0}}}}, {}},
        {"equal sectors keep the larger range",
         {{50, 5, {{"SECTR1", 10.0}, {"SECTR2", 20.0}, {"VALNMR", 8.0}}},
          {50, 5, {{"SECTR1", 10.0}, {"SECTR2", 20.0}, {"VALNMR", 12.0}}}},
         {{5, 50, 10, 20, 12, 255, 255, 0}}},
        {"white, a colour list and no colour are yellow",
         {{50, 5, {{"COLOUR", "1"}, {"SECTR1", 1.0}, {"SECTR2", 2.0}}},
          {50, 5, {{"COLOUR", "1,3"}, {"SECTR1", 3.0}, {"SECTR2", 4.0}}}},
         {{5, 50, 1, 2, 2.5, 255, 255, 0}, {5, 50, 3, 4, 2.5, 255, 255, 0}}},
        {"the later of range and fog light wins",
         {{50, 5, {{"EXCLIT", 3}, {"SECTR1", 1.0}, {"SECTR2", 2.0}}},
          {50, 5, {{"VALNMR", 8.0}, {"EXCLIT", 3}, {"SECTR1", 3.0}, {"SECTR2", 4.0}}},
          {50, 5, {{"EXCLIT", 3}, {"VALNMR", 8.0}, {"SECTR1", 5.0}, {"SECTR2", 6.0}}}},
         {{5, 50, 1, 2, 1, 255, 255, 0}, {5, 50, 3, 4, 1, 255, 255, 0}, {5, 50, 5, 6, 8, 255, 255, 0}}},
        {"a light 20 m further at another position adds nothing",
         {{further, 5, {{"COLOUR", "3"}}}, {50, 5, {{"COLOUR", "4"}}}},
         {{5, 50, 0, 0, 2.5, 0, 255, 0}}},
        {"two equally near lights: the first",
         {{50.001, 5, {{"COLOUR", "3"}}}, {49.999, 5, {{"COLOUR", "4"}}}},
         {{5, 50.001, 0, 0, 2.5, 255, 0, 0}}},
        {"all-round lights are never merged",
         {{50, 5, {{"VALNMR", 3.0}}}, {50, 5, {{"VALNMR", 3.0}}}, {50, 5, {}}},
         {{5, 50, 0, 0, 3, 255, 255, 0}, {5, 50, 0, 0, 3, 255, 255, 0}}},
    };
    for (const Case& c : cases) {
        std::vector<std::unique_ptr<S57Obj>> objects;
        for (const Light& l : c.lights) objects.push_back(MakeLight(l));
        S57Obj buoy;  // not a light, nearer than all of them
        buoy.class_acronym = "BOYLAT";
        buoy.ref_lat = 50;
        buoy.ref_lon = 5;
        RecordList list(objects);
        ObjRazRules buoyRecord;
        buoyRecord.obj = &buoy;
        // The buoy lies exactly at the cursor and comes first. If it counted towards the nearest
        // distance, the case with lights at 50.001 and 49.999 would come out empty.
        list.pointers.insert(list.pointers.begin(), &buoyRecord);
        std::vector<LightSector> sectors{{1, 1, 1, 1, 1, 1, 1, 1}};  // emptied first
        CollectLightSectors(list.pointers, 50.0f, 5.0f, sectors);
        EXPECT_EQ(sectors, c.expected) << c.name;
    }
}

// A chart that answers from a list of objects and counts the questions.
class FakeChart : public ObjectsAtPositionSource {
public:
    std::vector<ObjRazRules*> records;
    int asked = 0;
    float radius = 0;
    std::vector<ObjRazRules*> ObjectsAtPosition(float, float, float r) override
    {
        ++asked;
        radius = r;
        return records;
    }
};

TEST(LightSectors, CursorQueryOverAGdalWrittenCell)
{
    EncTables enc;
    TempFolder folder("sectors");
    const auto cell = WriteQueryCell(folder.path());
    ASSERT_FALSE(cell.empty());
    const auto objects = ReadCellObjects(cell, 50.0, 5.0);
    RecordList list(objects);
    FakeChart chart;
    chart.records = list.pointers;
    LightSectorQuery query;
    std::vector<LightSector> sectors;

    const double scale = 0.01;  // pixels per metre
    EXPECT_TRUE(query.GetLightSectorsAtCursor(&chart, 50.0001f, 5.0001f, scale, sectors));
    // 16 pixels at 0.01 pixels per metre are 1600 m; divided by 1852 * 60 = 111120 m per degree,
    // this is about 0.0144 degrees.
    EXPECT_FLOAT_EQ(chart.radius, float(16 / (scale * 1852 * 60)));
    const std::vector<LightSector> pair = {{5, 50, 240, 300, 8, 255, 0, 0}, {5, 50, 120, 240, 2.5, 0, 255, 0}};
    EXPECT_EQ(sectors, pair);

    // The same cursor position: nothing asked, the list kept, whatever the
    // chart now holds; no chart: nothing at all.
    chart.records.clear();
    EXPECT_FALSE(query.GetLightSectorsAtCursor(&chart, 50.0001f, 5.0001f, scale, sectors));
    EXPECT_FALSE(query.GetLightSectorsAtCursor(nullptr, 50.02f, 5.02f, scale, sectors));
    EXPECT_EQ(chart.asked, 1);
    EXPECT_EQ(sectors, pair);

    // The fog light, all round with its colour list: a yellow circle of 1 NM.
    chart.records = list.pointers;
    // The call without a chart used this same position. It must not have been remembered there, or
    // this call would count as a repeat and return false.
    EXPECT_TRUE(query.GetLightSectorsAtCursor(&chart, 50.02f, 5.02f, scale, sectors));
    EXPECT_EQ(sectors, (std::vector<LightSector>{{5.02, 50.02, 0, 0, 1, 255, 255, 0}}));

    // No light among the objects: emptied.
    chart.records = {list.pointers.back()};
    // True although the result is empty: the return value tells that the list was renewed, not
    // that a light was found.
    EXPECT_TRUE(query.GetLightSectorsAtCursor(&chart, 50.0f, 5.0f, scale, sectors));
    EXPECT_TRUE(sectors.empty());
}

}  // namespace
