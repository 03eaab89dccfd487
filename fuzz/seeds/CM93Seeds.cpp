// CM93 seeds: cells written by the tests' generator (identity byte table)
// and a dictionary in both attribute layouts.
#include "fuzz/seeds/Seeds.h"

#include "fixtures/CM93TreeWriter.h"
#include "vector/CM93CoverageSet.h"

namespace seeds {

// Builds seeds for three targets and adds them to the corpus: one cell with objects of several
// geometry types, a coverage cache of two records, and a dictionary in two layouts. The cell is
// filled in as a structure and turned into bytes by Plain, so all its parts must be set before
// that call.
void AddCM93Seeds(Corpus& corpus)
{
    using namespace cm93test;
    Cell c;
    // The first two edges join into a closed square over the full 16-bit range: edge 0 ends at
    // (65535, 65535), where edge 1 starts, and edge 1 returns to (0, 0). The third is an open
    // line.
    c.vectors = {{{0, 0}, {65535, 0}, {65535, 65535}}, {{65535, 65535}, {0, 65535}, {0, 0}}, {{5, 5}, {9, 9}}};
    c.records3d = {{{100, 200, 125}, {300, 400, 12035}}};
    c.points2d = {{1000, 2000}, {3000, 4000}};
    auto make = [](std::uint8_t otype, std::uint8_t geotype, std::uint16_t point, std::vector<std::uint16_t> edges) {
        Object o;
        o.otype = otype, o.geotype = geotype, o.point = point, o.edges = std::move(edges);
        return o;
    };
    c.objects = {
        make(1, 4, 0, {0, 1}).Text(1, "19951231").Real(2, 0.5f).Real(3, 40.0f),
        make(2, 4, 0, {0, 0x8001}),
        make(3, 1, 0, {}).Text(5, "Buoy").Byte(4, 8),
        make(4, 1, 1, {}).Text(6, "Light").List(8, {1, 3}).Long(10, -7),
        make(5, 8, 0, {}),
        make(8, 2, 0, {2}).Word(7, 125).Text(9, "cx", true),
        make(6, 4 | 0x20, 0, {1, 0}).Text(11, "II25"),
    };
    c.objects[2].related = {0, 1};
    const std::vector<std::uint8_t> cell = c.Plain();
    corpus.Add("cm93_cell", "cell_of_every_kind", std::string(cell.begin(), cell.end()));

    std::string covr;
    // The first record has 3 vertices, thus 6 floats; the second has none, which covers an empty
    // outline.
    for (int n : {3, 0}) {
        M_COVR_Desc d;
        d.cell_index = 3300060, d.object_id = n, d.subcell = '0';
        d.vertices.assign(std::size_t(2) * n, 50.5f);
        d.vertex_count = n;
        d.lat_min = 50, d.lat_max = 51, d.lon_min = 1, d.lon_max = 2, d.user_offset_x = 3;
        d.AppendRecord(covr);
    }
    corpus.Add("cm93_coverage_cache", "two_records", covr);

    const std::string classes = "DEPARE|3|A|x\r\nCOALNE|1|L\nLIGHTS|4|P\nEMPTY0|5|\n";
    // The layout is a raw byte, 1 or 0, not a digit. The length of the class text follows, low
    // byte first: 46 characters give the bytes 46 and 0, so the attributes start at offset 49.
    auto dictionary = [&](char layout, const std::string& attrs) {
        std::string s(1, layout);
        s += char(classes.size() & 0xff);
        s += char(classes.size() >> 8);
        return s + classes + attrs;
    };
    // Here the type, such as aFLOAT, is the sixth field; in the other layout it is the third.
    corpus.Add("cm93_dictionary", "attrlut", dictionary(1, ";c\nDRVAL1|7|a|b|c|aFLOAT  \nOBJNAM|2|a|b|c|aSTRING\n"));
    corpus.Add("cm93_dictionary", "cm93attr", dictionary(0, "; c\nDRVAL1|7|aFLOAT\nTWOFLD|9\nVALSOU|3|aWORD10\r\n"));
}

}  // namespace seeds
