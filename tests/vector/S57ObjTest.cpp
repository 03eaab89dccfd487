/*
 * Reads S57Obj records from bytes built by SencTestWriter and checks the fields, attributes,
 * geometry and references they yield, as well as damaged input. ReadRecord takes the first line
 * off the stream and the constructor reads the remainder, so the stream must stand at the start of
 * a record. ReadComplete tells whether the record was read whole, and the position left in the
 * stream matters because the next record begins there. Expected positions use the reference 50,
 * -4.
 */
#include "vector/S57Obj.h"
#include "vector/SencStream.h"
#include "vector/SencTestWriter.h"

#include "core/Projections.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The record after its first line, read into an object.
std::unique_ptr<S57Obj> ReadRecord(const std::string& bytes, SencStream* rest = nullptr)
{
    // Static, so the bytes and the stream are still there when the caller reads on from rest. The
    // next call replaces both.
    static std::string keep;
    keep = bytes;
    static SencStream in;
    in = SencStream(keep);
    char first[SencLineBuffer + 1];
    ReadSencLine(first, SencLineMax, in);
    auto obj = std::make_unique<S57Obj>(first, in, 123);
    // Copied after the constructor has run, so rest stands just behind what the object consumed.
    if (rest) *rest = in;
    return obj;
}

// The count includes the stored line end, and 0 means the end of the stream. The cap leaves out
// the terminating NUL: a cap of 4 can store four characters and a NUL, so the buffer needs one
// more than the cap.
TEST(SencLine, EndsAtLfCrEndOrCap)
{
    SencStream in(std::string_view("ab\ncd\ref"));
    char buffer[16];
    EXPECT_EQ(ReadSencLine(buffer, 10, in), 3);
    EXPECT_STREQ(buffer, "ab\n");
    EXPECT_EQ(ReadSencLine(buffer, 10, in), 3);
    EXPECT_STREQ(buffer, "cd\n");  // CR stored as LF
    EXPECT_EQ(ReadSencLine(buffer, 10, in), 2);
    EXPECT_STREQ(buffer, "ef");
    EXPECT_EQ(ReadSencLine(buffer, 10, in), 0);
    EXPECT_STREQ(buffer, "");

    SencStream longLine(std::string_view("abcdef\n"));
    EXPECT_EQ(ReadSencLine(buffer, 4, longLine), 4);
    EXPECT_STREQ(buffer, "abcd");  // the rest is the next line
    EXPECT_EQ(ReadSencLine(buffer, 4, longLine), 3);
    EXPECT_STREQ(buffer, "ef\n");
}

TEST(S57Obj, PointRecordWithAttributes)
{
    SencTestWriter w;
    // Of the seven attributes written, RCID, LNAM and SORDAT are not kept, which leaves four. The
    // number 1 after the index is the primitive, stored one lower in geom_kind: 1, 2, 3 become 0,
    // 1, 2.
    w.Feature("BOYLAT", 42, 1,
              {"RCID (I) = 7", "LNAM (S) = 0226XXXX", "SCAMIN (I) = 22000", "VALSOU (R) = 0.1",
               "OBJNAM (S) = Outer  Ledge buoy ", "SORDAT (S) = 20200101", "CATLAM (I) = 2"},
              "POINT")
        .PointBlob(1000.0f, -500.0f);
    SencStream rest;
    const auto obj = ReadRecord(w.bytes, &rest);
    ASSERT_TRUE(obj->ReadComplete());
    EXPECT_EQ(obj->class_acronym, "BOYLAT");
    EXPECT_EQ(obj->feature_index, 42);
    EXPECT_EQ(obj->class_code, -1);
    EXPECT_EQ(obj->geom_kind, 0);
    // SCAMIN is kept twice, as an attribute and in the scamin field.
    EXPECT_EQ(obj->scamin, 22000);
    ASSERT_EQ(obj->attr_count, 4);
    // Acronyms are packed without separators, six characters each, and the position gives the
    // index: VALSOU starts at character 6, so its value is attr_values[1].
    EXPECT_EQ(obj->attr_acronyms, "SCAMINVALSOUOBJNAMCATLAM");
    // Double and trailing blanks belong to the text and must survive.
    EXPECT_EQ(obj->GetAttrValueAsString("OBJNAM"), L"Outer  Ledge buoy ");
    double real = 0;
    std::memcpy(&real, obj->attr_values[1]->value.data(), sizeof real);
    // The value passes through float before it is stored as a double, so it equals 0.1f and not
    // 0.1.
    EXPECT_EQ(real, double(0.1f));

    EXPECT_EQ(obj->point_count, 1);
    EXPECT_DOUBLE_EQ(obj->pos_x, 1000.0);
    EXPECT_DOUBLE_EQ(obj->pos_y, -500.0);
    double lat = 0, lon = 0;
    SimpleMercatorToLatLon(1000.0, -500.0, 50.0, -4.0, lat, lon);
    EXPECT_DOUBLE_EQ(obj->ref_lat, lat);
    // A point record carries no extent of its own, so it gets a box half a degree on a side and
    // bbox_valid stays 0. The line, multipoint and area records below set it to 1.
    EXPECT_DOUBLE_EQ(obj->bbox.maxLat - obj->bbox.minLat, 0.5);
    EXPECT_DOUBLE_EQ(obj->bbox.maxLon - obj->bbox.minLon, 0.5);
    EXPECT_EQ(obj->bbox_valid, 0);
    char line[16];
    EXPECT_EQ(ReadSencLine(line, 10, rest), 1);  // the LF after the blob is left for the ingest
    EXPECT_TRUE(rest.AtEnd());
}

TEST(S57Obj, AccessorsAnswerFromTheFirstSixCharacters)
{
    S57Obj obj;
    obj.AddAttribute("VALSOU", _S57attVal::Real(12.5));
    obj.AddAttribute("SCAMIN", _S57attVal::Integer(3));
    obj.AddAttribute("OBJNAM", _S57attVal::String("\xc3\x8ele"));
    obj.AddAttribute("SCAMIN", _S57attVal::Integer(9));
    // A type the accessor does not handle gives a fixed text and not an empty string, so it
    // differs from an attribute that is absent.
    auto odd = _S57attVal::Integer(1);
    odd->valType = 1;
    obj.AddAttribute("CATLAM", std::move(odd));
    struct Case {
        const char* acronym;
        int index;
        const wchar_t* text;
    };
    // SCAMINX finds SCAMIN because only six characters count, while SCAM is too short to match.
    // The second SCAMIN still takes index 3, which puts CATLAM at 4. The two UTF-8 bytes of OBJNAM
    // become one wide character.
    const Case cases[] = {
        {"VALSOU", 0, L"12.5"},  {"SCAMIN", 1, L"3"},      // the first of two SCAMIN
        {"SCAMINX", 1, L"3"},    {"OBJNAM", 2, L"\u00cele"},
        {"COLOUR", -1, L""},     {"SCAM", -1, L""},
        {"CATLAM", 4, L"Unknown attribute type"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(obj.GetAttributeIndex(c.acronym), c.index) << c.acronym;
        EXPECT_EQ(obj.GetAttrValueAsString(c.acronym), c.text) << c.acronym;
    }
}

TEST(S57Obj, LineRecordWithoutVertices)
{
    SencTestWriter w;
    // The box is written as greatest and least longitude, then greatest and least latitude. Here
    // it is inside out, with maxima of -1000 and minima of 1000, and the record still counts as
    // complete.
    w.Feature("COALNE", 5, 2, {}, "LINESTRING").LineBlob({}, -1000, 1000, -1000, 1000).References({});
    const auto obj = ReadRecord(w.bytes);
    ASSERT_TRUE(obj->ReadComplete());
    EXPECT_EQ(obj->geom_kind, 1);
    EXPECT_EQ(obj->point_count, 0);
    EXPECT_TRUE(obj->line_points.empty());
    EXPECT_EQ(obj->lsindex_count, 0);
    EXPECT_EQ(obj->bbox_valid, 1);
}

TEST(S57Obj, LineRecordWithReferences)
{
    SencTestWriter w;
    w.Feature("DEPCNT", 9, 2, {"VALDCO (R) = 10"}, "LINESTRING")
        .LineBlob({{0, 0}, {100, 200}}, -3.9f, -4.0f, 50.1f, 50.0f)
        .References({1, 10, 2, -1, 11, -2});
    const auto obj = ReadRecord(w.bytes);
    ASSERT_TRUE(obj->ReadComplete());
    EXPECT_EQ(obj->point_count, 2);
    EXPECT_EQ(obj->line_points, (std::vector<double>{0, 0, 100, 200}));
    EXPECT_FLOAT_EQ(obj->bbox.minLat, 50.0f);
    EXPECT_FLOAT_EQ(obj->bbox.maxLon, -3.9f);
    EXPECT_EQ(obj->lsindex, (std::vector<int32_t>{1, 10, 2, -1, 11, -2}));
    // The position is the middle of the box in chart metres, not the mean of the vertices, which
    // would be (50, 100).
    double e1 = 0, n1 = 0, e2 = 0, n2 = 0;
    LatLonToSimpleMercator(obj->bbox.maxLat, obj->bbox.maxLon, 50.0, -4.0, e1, n1);
    LatLonToSimpleMercator(obj->bbox.minLat, obj->bbox.minLon, 50.0, -4.0, e2, n2);
    EXPECT_DOUBLE_EQ(obj->pos_x, (e1 + e2) / 2);
    EXPECT_DOUBLE_EQ(obj->pos_y, (n1 + n2) / 2);
}

TEST(S57Obj, AClonesChangesAndDeletionLeaveTheSourceIntact)
{
    SencTestWriter w;
    w.Feature("SOUNDG", 3, 1, {"OBJNAM (S) = Bank", "SCAMIN (I) = 22000"}, "MULTIPOINT");
    w.TwoSoundingsBlob();
    const auto source = ReadRecord(w.bytes);
    auto clone = source->Clone();
    EXPECT_EQ(clone->is_clone, 1);
    EXPECT_EQ(source->is_clone, 0);
    EXPECT_EQ(clone->GetAttrValueAsString("OBJNAM"), L"Bank");
    EXPECT_EQ(clone->scamin, 22000);
    EXPECT_EQ(clone->multi_points, source->multi_points);
    // The sounding drawer moves the copy from point to point.
    clone->pos_x = clone->multi_points[3];
    clone->multi_points[2] = 99;
    clone->bbox_valid = 0;
    // The clone is destroyed before the source is checked, so storage shared between the two would
    // show up as damage in the source.
    clone.reset();
    EXPECT_EQ(source->GetAttrValueAsString("OBJNAM"), L"Bank");
    EXPECT_EQ(source->multi_points, (std::vector<double>{10, 20, 4.5, -10, -20, 7.25}));
    EXPECT_EQ(source->bbox_valid, 1);
}

TEST(S57Obj, AreaRecordWithTessellationAndReferences)
{
    // The tessellation record ends with its POLYEND line; the list follows at once.
    const std::string tess = SencTestWriter::SmallTessellation();
    SencTestWriter w;
    // The line states the byte length of the tessellation that follows, and this must match
    // exactly for the reference list to be found behind it.
    w.Feature("DEPARE", 6, 3, {}, "POLYGON").Line("  POLYTESSGEO  " + std::to_string(tess.size()) + " 50 -4");
    w.bytes += tess;
    w.References({1, 10, 2, 2, 11, 1});
    // The first line of a following record, there to show where reading stops.
    w.Line("OGRFeature(LIGHTS):7");
    SencStream rest;
    const auto obj = ReadRecord(w.bytes, &rest);
    ASSERT_TRUE(obj->ReadComplete());
    ASSERT_TRUE(obj->tess);
    EXPECT_EQ(obj->bbox_valid, 1);
    EXPECT_EQ(obj->lsindex, (std::vector<int32_t>{1, 10, 2, 2, 11, 1}));
    char next[SencLineBuffer + 1];
    ReadSencLine(next, SencLineMax, rest);
    EXPECT_STREQ(next, "OGRFeature(LIGHTS):7\n");  // the whole record taken, nothing more
}

TEST(S57Obj, MultipointRecord)
{
    SencTestWriter w;
    w.Feature("SOUNDG", 3, 1, {}, "MULTIPOINT");
    w.TwoSoundingsBlob();
    const auto obj = ReadRecord(w.bytes);
    ASSERT_TRUE(obj->ReadComplete());
    EXPECT_EQ(obj->point_count, 2);
    EXPECT_EQ(obj->multi_points, (std::vector<double>{10, 20, 4.5, -10, -20, 7.25}));
    // Each sounding has three values in multi_points (x, y, depth) but two in multi_lonlat,
    // longitude first.
    ASSERT_EQ(obj->multi_lonlat.size(), 4u);
    double lat = 0, lon = 0;
    SimpleMercatorToLatLon(10, 20, 50.0, -4.0, lat, lon);
    EXPECT_DOUBLE_EQ(obj->multi_lonlat[0], lon);
    EXPECT_DOUBLE_EQ(obj->multi_lonlat[1], lat);
    EXPECT_FLOAT_EQ(obj->bbox.minLat, 49.99f);
    EXPECT_FLOAT_EQ(obj->bbox.minLon, -4.01f);
    EXPECT_EQ(obj->bbox_valid, 1);
}

TEST(S57Obj, AreaWithoutReadableTessellation)
{
    struct Case {
        const char* tessLine;
        bool complete;
    };
    // A length past the bytes left is not read; a line that is no
    // tessellation is pushed back.
    for (const Case c : {Case{"  POLYTESSGEO  00400000 50 -4", false}, Case{"LSINDEXLIST 0", true}}) {
        SencTestWriter w;
        w.Feature("DEPARE", 8, 3, {}, "POLYGON").Line(c.tessLine);
        SencStream rest;
        const auto obj = ReadRecord(w.bytes, &rest);
        EXPECT_EQ(obj->ReadComplete(), c.complete);
        EXPECT_EQ(obj->geom_kind, 2);
        EXPECT_EQ(obj->is_associable, 1);
        EXPECT_FALSE(obj->tess);
        EXPECT_FALSE(obj->bbox.valid) << c.tessLine;
    }
}

TEST(S57Obj, CountsPastTheBytesLeftDropTheRecord)
{
    std::vector<std::string> cases = {
        "OGRFeature(BOYLAT):1\nHDRLEN=999999\n  PRIM (I) = 1\n",
        "OGRFeature(BOYLAT):1\nHDRLEN=-5\n",
    };
    SencTestWriter point;  // blob length past the end
    point.Feature("BOYLAT", 1, 1, {}, "POINT").Line("  400").Put<uint8_t>(1);
    SencTestWriter line;  // vertex count past the blob
    // The blob is whole, 1 + 4 + 4 + 16 = 25 bytes, so only the vertex count is wrong. Multiplied
    // by the size of a vertex it no longer fits 32 bits, so a size check done in 32 bits could
    // wrap and let it pass.
    line.Feature("COALNE", 1, 2, {}, "LINESTRING").Line("  25").Put<uint8_t>(1).Put<uint32_t>(2).Put<int32_t>(
        0x7fffffff);
    line.bytes += std::string(16, '\0');
    SencTestWriter negative;
    // A negative count must be refused too, although it is less than any limit.
    negative.Feature("COALNE", 1, 2, {}, "LINESTRING").Line("  25").Put<uint8_t>(1).Put<uint32_t>(2).Put<int32_t>(-3);
    negative.bytes += std::string(16, '\0');
    SencTestWriter references;  // reference count past the end
    references.Feature("COALNE", 1, 2, {}, "LINESTRING").LineBlob({}, 0, 0, 0, 0).Line("LSINDEXLIST 2000000000");
    SencTestWriter area;  // tessellation length past the end
    area.Feature("DEPARE", 1, 3, {}, "POLYGON").Line("  POLYTESSGEO  00001000 50 -4");
    for (auto* w : {&point, &line, &negative, &references, &area}) cases.push_back(w->bytes);
    // Each damaged record still yields an object, without a throw, and ReadComplete is what tells
    // the caller to drop it.
    for (const auto& bytes : cases) EXPECT_FALSE(ReadRecord(bytes)->ReadComplete()) << bytes;
}

TEST(S57Obj, ShortFirstLineKeepsDefaults)
{
    // The class name has no closing bracket and nothing follows the header length, so the fields
    // keep their initial values.
    const auto obj = ReadRecord("OGRFeature(BOY\nHDRLEN=3\n");
    EXPECT_EQ(obj->class_acronym, "");
    EXPECT_EQ(obj->scamin, 10000000);
    EXPECT_EQ(obj->scale_x, 1.0);
}

}  // namespace
