// Coastline cell files: a level file made of the input's header, a
// directory whose entries all point at the input's cell (the entry of cell
// i, j changed by the input) and that cell, opened by the reader; the
// indexed land and crossing tests must answer as the plain walks do.
//
// Input: cell i (2 bytes), j (1 byte), 4 bytes xored into that cell's
// directory entry, 8 bytes of query positions, the 48-byte header, then
// the cell's ring lists.
#include "fuzz/FuzzSupport.h"
#include "charts/CoastlineReader.h"
#include "core/LittleEndian.h"

#include <vector>

namespace {

float Frame(float lon)
{
    while (lon >= 180.0f) lon -= 360.0f;
    while (lon < -180.0f) lon += 360.0f;
    return lon;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Bytes in(data, size);
    const int i = int(in.Byte() | (in.Byte() << 8)) % CoastlineLonCells;
    const int j = int(in.Byte()) % CoastlineLatCells - 90;
    const std::uint32_t entryXor = in.U32();
    std::uint8_t query[8];
    for (auto& q : query) q = in.Byte();
    std::array<std::uint8_t, CoastlineHeaderSize> headerBytes{};
    for (auto& b : headerBytes) b = in.Byte();

    // The file image: header, directory, cell. The directory is made once;
    // only the entry of the cell read differs from one input to the next.
    static std::vector<std::uint8_t> image = [] {
        std::vector<std::uint8_t> bytes(std::size_t(CoastlineFirstCellOffset), 0);
        for (std::size_t k = 0; k < CoastlineDirectoryEntries; ++k)
            LittleEndianWriter(std::span(bytes).subspan(CoastlineHeaderSize + 4 * k, 4))
                .Put(std::uint32_t(CoastlineFirstCellOffset));
        return bytes;
    }();
    image.resize(std::size_t(CoastlineFirstCellOffset));
    std::copy(headerBytes.begin(), headerBytes.end(), image.begin());
    // The steps the reader goes by: a bad one makes it take 1 by 1.
    CoastlineFileHeader header = DecodeCoastlineHeader(headerBytes);
    if (header.lonStep <= 0 || header.lonStep > 180 || header.latStep <= 0 || header.latStep > 180)
        header.lonStep = header.latStep = 1;
    const std::int64_t entry = CoastlineDirectoryOffset(header, i, j);
    auto putEntry = [&](std::uint32_t offset) {
        if (entry >= 0) LittleEndianWriter(std::span(image).subspan(std::size_t(entry), 4)).Put(offset);
    };
    putEntry(std::uint32_t(CoastlineFirstCellOffset) ^ entryXor);
    image.insert(image.end(), in.Data(), in.Data() + in.Size());

    const std::filesystem::path folder = fuzz::ScratchFolder() / "Gshhs";
    fuzz::WriteScratch("Gshhs/poly-c-1.dat", image.data(), image.size());
    putEntry(std::uint32_t(CoastlineFirstCellOffset));

    // Made once: Init drops the cells and the file of the previous input.
    static CoastlineReader reader;
    reader.Init(folder, {});
    reader.SetResolution(0);
    const CoastlineCell* cell = reader.GetCell(i, j);
    if (!cell) return 0;
    // Positions over the cell and a little around it, in the cell's frame.
    const float stepX = float(reader.Header().lonStep), stepY = float(reader.Header().latStep);
    std::vector<LonLat> points;
    for (int k = 0; k < 8; k += 2) {
        const float u = float(query[k]) / 128.0f - 0.5f, v = float(query[k + 1]) / 128.0f - 0.5f;
        points.push_back({float(i) + u * stepX, float(j) + v * stepY});
    }
    for (float u : {0.0f, 0.25f, 0.5f, 0.999f})
        for (float v : {0.0f, 0.5f, 0.75f}) points.push_back({float(i) + u * stepX, float(j) + v * stepY});
    for (const CoastlineRing& ring : cell->LandRings())
        for (std::size_t k = 0; k < ring.size() && k < 4; ++k) points.push_back(ring[k]);

    for (const LonLat& p : points)
        FUZZ_CHECK(cell->ContainsPoint(p.lon, p.lat) == cell->ContainsPointPlain(p.lon, p.lat));
    for (std::size_t a = 0; a < points.size(); ++a) {
        const LonLat p{Frame(points[a].lon), points[a].lat};
        FUZZ_CHECK(reader.IsLand(p) == reader.IsLandPlain(p));
        for (std::size_t b = a + 1; b < points.size() && b < a + 6; ++b) {
            const LonLat q{Frame(points[b].lon), points[b].lat};
            FUZZ_CHECK(cell->LegCrossesLand(p, q) == cell->SegmentCrossesRings(cell->LandRings(), p, q));
            FUZZ_CHECK(reader.CrossesLeg(p, q) == reader.CrossesLegPlain(p, q));
        }
    }
    return 0;
}
