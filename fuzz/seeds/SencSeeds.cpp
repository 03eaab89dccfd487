// SENC seeds: a small cell written by the vector tests' record writer, and
// tessellation records; the TXT files that name cells.
#include "fuzz/seeds/Seeds.h"

#include "vector/SencTestWriter.h"

namespace seeds {

void AddSencSeeds(Corpus& corpus)
{
    SencTestWriter w;
    w.Header().Line("NAME=Seed cell").Line("DATE000=20190305").Line("SCALE=22000").Line("DATEUPD=20210714");
    w.Feature("LIGHTS", 1, 1, {"VALNMR (R) = 12.5", "OBJNAM (S) = Seed  light", "SCAMIN (I) = 22000"}, "POINT")
        .PointBlob(1, 1);
    w.Feature("BOYLAT", 2, 1, {}, "POINT").PointBlob(2, 2);
    // The references come in threes of node, edge, node: 1-10-2 goes out along edge 10 and 2-11-1
    // comes back along edge 11. The numbers must match the edge and node tables written below.
    w.Feature("COALNE", 5, 2, {}, "LINESTRING")
        .LineBlob({{0, 0}, {100, 0}}, -3.9f, -4.0f, 50.1f, 50.0f)
        .References({1, 10, 2, 2, 11, 1});
    // The record line states the payload's byte count and the raw bytes follow it, so both must
    // come from this one string.
    const std::string tess = SencTestWriter::SmallTessellation();
    w.Feature("DEPARE", 6, 3, {}, "POLYGON").Line("  POLYTESSGEO  " + std::to_string(tess.size()) + " 50 -4");
    w.bytes += tess;
    w.References({1, 10, 2});
    // Edge 10 has three points of its own, while edge 11 has none and is left with just its two
    // end nodes.
    w.EdgeTable({{10, {0, 0, 50, 50, 100, 0}}, {11, {}}});
    w.NodeTable({{1, -10, 0}, {2, 110, 0}});
    corpus.Add("senc", "small_cell", w.bytes);
    corpus.Add("senc", "tessellation_payload", tess);

    corpus.Add("cell_names", "plain", "OTHER000 - Elsewhere\r\nGB5X01N1 - Plymouth Sound\n");
    corpus.Add("cell_names", "utf8_bom", "\xEF\xBB\xBFgb5x01ne - R\xC3\xBCgen\n");
    // The literal is split wherever a digit follows \0, because "\05" would be read as a single
    // octal escape.
    static const char utf16[] = "\xFF\xFEG\0B\0" "5\0X\0" "0\0" "1\0N\0E\0 \0-\0 \0T\0";
    // The explicit length keeps the embedded zero bytes, and the minus one drops only the
    // terminator, not the high byte of the final T.
    corpus.Add("cell_names", "utf16_bom", std::string(utf16, sizeof utf16 - 1));

    SencTestWriter lights;
    lights.Header().Line("NAME=Query cell");
    lights.Feature("LIGHTS", 1, 1, {"COLOUR (S) = 1,3", "SECTR1 (R) = 300", "SECTR2 (R) = 60", "VALNMR (R) = 8"}, "POINT")
        .PointBlob(0, 0);
    lights.Feature("LIGHTS", 2, 1, {"EXCLIT (I) = 3", "LITVIS (S) = 7", "TXTDSC (S) = desc.txt"}, "POINT")
        .PointBlob(0, 0);
    lights.Feature("BOYLAT", 3, 1, {"TXTDSC (S) = desc.txt", "OBJNAM (S) = x"}, "POINT").PointBlob(1, 1);
    corpus.Add("object_query", "lights_and_description", lights.bytes);
}

}  // namespace seeds
