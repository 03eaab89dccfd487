// Current-atlas seeds: synthetic atlases made the way the tests make
// theirs (node files with their mesh lists, grid-atlas files), and the
// literals of the current tests.
#include "fixtures/CurrentAtlasFixtures.h"
#include "fuzz/seeds/Seeds.h"

namespace seeds {

void AddCurrentSeeds(Corpus& corpus)
{
    for (float step : {0.5f, 0.25f}) {
        const std::filesystem::path folder = corpus.Scratch("atlas" + std::to_string(int(step * 100)));
        std::vector<CurrentAtlasPoint> nodes = fixtures::JitteredNodes(-5.0f, 47.0f, -4.0f, 47.5f, step);
        fixtures::WriteDefaultAtlas(folder, nodes, {"BREST"});
        corpus.Add("current_atlas", "default" + std::to_string(nodes.size()),
                   FileBytes(folder / "Default" / "zone10.cur") + "\f" + FileBytes(folder / "dListTri") + "\f" +
                       FileBytes(folder / "dListVert"));
    }
    corpus.Add("grid_atlas", "low", fixtures::GridAtlasBytes(4, 3, 0.5, 0.25, -5, 47, 1, {4}));
    corpus.Add("grid_atlas", "one_cell", fixtures::GridAtlasBytes(2, 2, 1.0, 1.0, 179.5f, -1, 0));
    int n = 0;
    for (const std::string& text : TestFolderLiterals("weather"))
        if (text.find("\r\n") != std::string::npos || text.find("\n0 ") != std::string::npos)
            corpus.Add("current_atlas", "test_" + std::to_string(n++), text);
}

}  // namespace seeds
