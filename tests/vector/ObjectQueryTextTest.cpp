#include "QueryFixtures.h"

#include "core/FixedPositionText.h"
#include "core/TextConversions.h"
#include "vector/ObjectQueryText.h"
#include "vector/s57chart.h"

#include <gtest/gtest.h>

namespace {

class ObjectQueryText : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(folder.path() / "charts");
        cell = WriteQueryCell(folder.path() / "charts");
        ASSERT_FALSE(cell.empty()) << "GDAL's S-57 writer failed";
        objects = ReadCellObjects(cell, 50.0, 5.0);
        ASSERT_EQ(objects.size(), 9u);
        chart.fullPath = cell.wstring();
        chart.reference_lat = 50.0;
        chart.reference_lon = 5.0;
        // Latin-1 bytes, not UTF-8: read as ISO 8859-1; the line ends go.
        folder.Write("charts/desc.txt", "Quay \xE9tage\r\nsecond line\n");
        folder.Write("x.txt", "outside the chart's folder");
    }

    std::wstring Query(int latLonFormat)
    {
        RecordingSink sink;
        RecordList list(objects);
        BuildObjectQueryText(chart, sink, list.pointers, {latLonFormat, PlibDepthMetres});
        return sink.text;
    }

    static std::wstring Dm(double lat, double lon)
    {
        return Windows1252ToWide(FormatLatLonDmThousandths(float(lat), float(lon)));
    }

    EncTables enc;
    TempFolder folder{"query"};
    std::filesystem::path cell;
    std::vector<std::unique_ptr<S57Obj>> objects;
    s57chart chart;
};

TEST_F(ObjectQueryText, ObjectsThenLightsGroupedByPosition)
{
    const std::wstring heading = L"</b><10>";
    const std::wstring expected =
        // The buoy with its description file; the one naming "../x.txt"
        // gets nothing after the tab; the buoy without attributes and the
        // sounding write nothing.
        L"<b><12>Buoy, lateral\r\n</b><10><i><10>" + Dm(50.01, 5.01) + L"\r\n</i></b><10>"
        L"COLOUR   \tgreen(4)\r\nOBJNAM   \tgreen one\r\nTXTDSC   \tQuay \u00E9tagesecond line\r\n\r\n"
        L"<b><12>Buoy, lateral\r\n</b><10><i><10>" + Dm(50.011, 5.011) + L"\r\n</i></b><10>"
        L"TXTDSC   \t\r\n\r\n"
        // Areas: no position; DRVAL1 and DRVAL2 on one line, DRVAL1 ended
        // by the next attribute.
        L"<b><12>Depth area\r\n</b><10></b><10> 5 m - 10 m\r\n\r\n"
        L"<b><12>Depth area\r\n</b><10></b><10> 2.5 m\r\nSOUACC   \t 1 m\r\n\r\n"
        // The sector pair at one position, 120 before 240, under one heading.
        L"<b><12>Light\r\n</b><10><i><10>" + Dm(50, 5) +
        L"\r\nSector angles are True Bearings from Seaward\r\n</i>"
        L"</b><10><#00FF00>\u2B1B<#000000> flashing (120\u00B0 - 240\u00B0) \r\n"
        L"</b><10><#0000FF>\u2B1B<#000000> flashing (1)  5s 12 m  8 Nm (240\u00B0 - 300\u00B0) "
        L"(directional function(1)North light\r\n"
        // A colour list draws no swatch.
        L"<b><12>Light\r\n</b><10><i><10>" + Dm(50.02, 5.02) + L"\r\n</i></b><10>fixed (fog light(3)\r\n";
    EXPECT_EQ(Query(0), expected);
}

TEST_F(ObjectQueryText, PositionFormats)
{
    const std::wstring decimal = Query(2);
    EXPECT_NE(decimal.find(L"<i><10>" + Windows1252ToWide(FormatLatLonDecimal(50.02f, 5.02f)) + L"\r\n"),
              std::wstring::npos);
    EXPECT_NE(Query(1).find(L"<i><10>" + Windows1252ToWide(FormatLatLonDms(50.02f, 5.02f)) + L"\r\n"),
              std::wstring::npos);

    // No position text: no position lines and, as every light shares the
    // empty text, no heading; all lights in one group.
    const std::wstring none = Query(3);
    EXPECT_EQ(none.find(L"<i>"), std::wstring::npos);
    EXPECT_EQ(none.find(L"Light\r\n"), std::wstring::npos);
    const std::size_t at120 = none.find(L"(120\u00B0"), at240 = none.find(L"(240\u00B0"),
                      fog = none.find(L"(fog light");
    ASSERT_NE(fog, std::wstring::npos);
    EXPECT_LT(at120, at240);
    EXPECT_LT(at240, fog);
}

TEST_F(ObjectQueryText, LightWithoutAttributesAndSkippedKinds)
{
    S57Obj light, text, mark;
    light.class_acronym = "LIGHTS";
    text.class_acronym = "_texto";
    text.AddAttribute("OBJNAM", _S57attVal::String("x"));
    mark.class_acronym = "BOYLAT";
    mark.geom_kind = 3;
    mark.AddAttribute("OBJNAM", _S57attVal::String("x"));
    std::vector<ObjRazRules> records(3);
    records[0].obj = &text;
    records[1].obj = &mark;
    records[2].obj = &light;
    RecordingSink sink;
    BuildObjectQueryText(chart, sink, {&records[0], &records[1], &records[2]}, {0, PlibDepthMetres});
    // The light at the chart's reference point: its heading and an empty line.
    EXPECT_EQ(sink.text, L"<b><12>Light\r\n</b><10><i><10>" + Dm(50, 5) + L"\r\n</i></b><10>\r\n");
}

TEST_F(ObjectQueryText, DescriptionFileEncodings)
{
    struct Case {
        const char* name;
        std::string bytes;
        const wchar_t* text;
    };
    const Case cases[] = {
        {"UTF-8", "Quai \xC3\xA9tag\xC3\xA9\r\n2", L"Quai \u00E9tag\u00E92"},
        {"UTF-8 with its mark", "\xEF\xBB\xBFQuai \xC3\xA9\n", L"Quai \u00E9"},
        {"ISO 8859-1", "Quai \xE9\n\n", L"Quai \u00E9"},
        {"UTF-16LE", std::string("\xFF\xFEQ\0\xE9\0\r\0\n\0\x3D\xD8\x00\xDE\x00\xD8", 16),
         L"Q\u00E9\U0001F600\uFFFD"},
        {"UTF-16BE", std::string("\xFE\xFF\0Q\0\xE9", 6), L"Q\u00E9"},
    };
    S57Obj buoy;
    buoy.class_acronym = "BOYLAT";
    buoy.geom_kind = 1;  // no position line
    buoy.AddAttribute("TXTDSC", _S57attVal::String("desc.txt"));
    ObjRazRules record;
    record.obj = &buoy;
    // A name beyond ASCII (the path is made from its UTF-8).
    folder.Write("charts/d\xC3\xA9j\xC3\xA0.txt", "vu");
    buoy.AddAttribute("TXTDSC", _S57attVal::String("d\xC3\xA9j\xC3\xA0.txt"));
    for (const Case& c : cases) {
        folder.Write("charts/desc.txt", c.bytes);
        RecordingSink sink;
        BuildObjectQueryText(chart, sink, {&record}, {0, PlibDepthMetres});
        EXPECT_EQ(sink.text, L"<b><12>Buoy, lateral\r\n</b><10></b><10>TXTDSC   \t" + std::wstring(c.text) +
                                 L"\r\nTXTDSC   \tvu\r\n\r\n")
            << c.name;
    }
}

}  // namespace
