/*
 * Converts the cell file's header to and from its 48 bytes, and works out directory offsets and
 * file names. Both directions walk the fields in one order, which alone fixes their places, so
 * they must change together. The offset and name functions depend only on their arguments.
 */
#include "charts/CoastlineFile.h"

#include "core/LittleEndian.h"

void EncodeCoastlineHeader(const CoastlineFileHeader& header, std::span<std::uint8_t, CoastlineHeaderSize> out)
{
    LittleEndianWriter w(out);
    w.Put(header.word0);
    w.Put(header.lonStep);
    w.Put(header.latStep);
    w.Put(header.west);
    w.Put(header.south);
    w.Put(header.east);
    w.Put(header.north);
    for (std::int32_t v : header.words7to11) w.Put(v);
}

CoastlineFileHeader DecodeCoastlineHeader(std::span<const std::uint8_t, CoastlineHeaderSize> in)
{
    CoastlineFileHeader h;
    LittleEndianReader r(in);
    r.Get(h.word0);
    r.Get(h.lonStep);
    r.Get(h.latStep);
    r.Get(h.west);
    r.Get(h.south);
    r.Get(h.east);
    r.Get(h.north);
    for (std::int32_t& v : h.words7to11) r.Get(v);
    return h;
}

std::int64_t CoastlineDirectoryOffset(const CoastlineFileHeader& header, int i, int j)
{
    if (header.lonStep <= 0 || header.latStep <= 0) return -1;
    // Longitude columns follow one another, each running south to north: with one-degree steps
    // cell (10, 45) has index 10 * 180 + 135 = 1935 and offset 48 + 4 * 1935 = 7788.
    const std::int64_t index =
        std::int64_t(i / header.lonStep) * (180 / header.latStep) + (j + 90) / header.latStep;
    if (index < 0 || index >= std::int64_t(CoastlineDirectoryEntries)) return -1;
    return std::int64_t(CoastlineHeaderSize) + 4 * index;
}

char CoastlineLevelLetter(int level, bool importedLevel)
{
    switch (level) {
    case 0: return 'c';
    case 1: return 'l';
    case 2: return 'i';
    case 3: return 'h';
    case 4: return 'f';
    case 5: return importedLevel ? 'o' : 'f';
    default: return ' ';
    }
}

std::string CoastlineFileName(int level, bool importedLevel)
{
    return std::string("poly-") + CoastlineLevelLetter(level, importedLevel) + "-1.dat";
}
