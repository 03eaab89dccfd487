/*
 * Turns the bytes of tidal-current atlas files into nodes, triangles and per-node triangle lists,
 * keeping the readable start of a damaged node file but refusing a damaged binary grid whole.
 * ReadAtlasFile fetches the bytes and the parsers work on them in memory. In the mesh lists the
 * line number is the index, so a bad line must still take up its place. SanitizeMesh runs after
 * both lists are parsed and before they are used as indices, because it renumbers the triangles
 * and the references to them together.
 */
#include "weather/CurrentAtlasFiles.h"

#include "core/LittleEndian.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

namespace {

constexpr std::uintmax_t kLargestAtlasFile = std::uintmax_t(1) << 30;

// Lines of a text, without their CR LF or LF.
class Lines {
public:
    // Holds a view only, so the text must outlive this object and the lines it hands out.
    explicit Lines(std::string_view text) : text_(text) {}
    bool Next(std::string_view& line)
    {
        // A final line break opens no further line: "a\nb\n" gives a and b, then false. An empty
        // line inside the text is still returned, as an empty view.
        if (at_ >= text_.size())
            return false;
        const std::size_t end = text_.find('\n', at_);
        const std::size_t stop = end == std::string_view::npos ? text_.size() : end;
        line = text_.substr(at_, stop - at_);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        at_ = stop + 1;
        return true;
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

// The cast is needed because toupper is undefined for the negative values a char can hold.
std::string Upper(std::string text)
{
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// 13 integers, one separator, 13 integers; tenths of a knot.
bool ParseTable(std::string_view line, CurrentTable& table)
{
    std::istringstream in{std::string(line)};
    int value = 0;
    // An entry of 12 becomes 1.2 knots. On failure the table stays half filled, so the caller
    // drops the node.
    for (CurrentVector& v : table) {
        if (!(in >> value))
            return false;
        v.east = float(value) * 0.1f;
    }
    char separator = 0;
    if (!(in >> separator))
        return false;
    for (CurrentVector& v : table) {
        if (!(in >> value))
            return false;
        v.north = float(value) * 0.1f;
    }
    return true;
}

bool ParsePosition(std::string_view line, bool shom, float& lat, float& lon)
{
    const std::string text(line);
    double a = 0, b = 0;
    if (std::sscanf(text.c_str(), "%lf %lf", &a, &b) != 2)
        return false;
    if (shom) {
        a = ShomDegrees(a);
        b = ShomDegrees(b);
    }
    lat = float(a);
    lon = float(b);
    // Catches the NaN that ShomDegrees gives for a number it cannot unpack.
    return std::isfinite(lat) && std::isfinite(lon);
}

}  // namespace

bool ReadAtlasFile(const std::filesystem::path& file, std::string& bytes)
{
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size > kLargestAtlasFile)
        return false;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::size_t(size), '\0');
    in.read(bytes.data(), std::streamsize(size));
    // Cuts the buffer to the bytes really read; a short read still counts as success.
    bytes.resize(std::size_t(in.gcount()));
    return true;
}

double ShomDegrees(double packed)
{
    // The bound keeps the cast to long long below in range.
    if (!std::isfinite(packed) || std::fabs(packed) > 1e9)
        return std::nan("");
    const long long n = (long long)packed;  // towards zero
    // % and / keep the sign of n, so minutes and degrees agree in sign: -4823.4 gives n = -4823,
    // minutes -23.4 and degrees -48, together -48.39.
    return (double(n % 100) + (packed - double(n))) / 60.0 + double(n / 100);
}

std::string CleanShomPortLine(std::string_view line, std::uint8_t& highWaterBased)
{
    std::string text;
    for (char c : line) {
        if (c != '\t')
            text += c;
    }
    const std::size_t last = text.find_last_not_of(' ');
    text.erase(last == std::string::npos ? 0 : last + 1);
    text.erase(0, text.find_first_not_of(' ') == std::string::npos ? text.size() : text.find_first_not_of(' '));
    highWaterBased = 1;
    const std::size_t bm = text.size() >= 2 ? text.find("BM") : std::string::npos;
    if (bm != std::string::npos) {
        highWaterBased = 0;
        // "Brest_BM" has bm = 6, so three characters go from index 5 and "Brest" stays; a BM at
        // index 0 has no character before it to take.
        const std::size_t from = bm == 0 ? 0 : bm - 1;
        text.erase(from, bm + 2 - from);
    }
    for (char& c : text) {
        if (c == '_')
            c = ' ';
    }
    return Upper(std::move(text));
}

MeshAtlasFile ParseMeshAtlas(std::string_view text, bool shom)
{
    MeshAtlasFile file;
    Lines lines(text);
    std::string_view line;
    if (!lines.Next(line))
        return file;
    line = line.substr(0, 94);
    file.PortName = shom ? CleanShomPortLine(line, file.HighWaterBased) : Upper(std::string(line));
    std::string_view position, spring, neap;
    while (lines.Next(position) && !position.empty()) {
        CurrentAtlasPoint node;
        // The order of the tests is the order of reading: each Next moves the cursor on, so
        // position, spring and neap cannot be swapped.
        if (!ParsePosition(position, shom, node.Lat, node.Lon) || !lines.Next(spring) ||
            !ParseTable(spring, node.SpringTable) || !lines.Next(neap) || !ParseTable(neap, node.NeapTable))
            break;
        node.PortName = file.PortName;
        node.HighWaterBased = file.HighWaterBased;
        file.Nodes.push_back(std::move(node));
    }
    return file;
}

bool ParseGridAtlas(std::span<const std::uint8_t> bytes, GridAtlasFile& atlas, std::string& error)
{
    atlas = GridAtlasFile();
    LittleEndianReader in(bytes);
    std::uint64_t portCount = 0;
    in.Get(atlas.Nx);
    in.Get(atlas.Ny);
    in.Get(atlas.Dx);
    in.Get(atlas.Dy);
    in.Get(atlas.West);
    in.Get(atlas.South);
    in.Get(portCount);
    if (!in.Ok()) {
        error = "the file is shorter than its header";
        return false;
    }
    if (atlas.Nx < 1 || atlas.Ny < 1) {
        error = "a grid of " + std::to_string(atlas.Nx) + " x " + std::to_string(atlas.Ny) + " nodes";
        return false;
    }
    if (!(atlas.Dx > 0 && atlas.Dx < 360) || !(atlas.Dy > 0 && atlas.Dy < 180) || !std::isfinite(atlas.West) ||
        !std::isfinite(atlas.South)) {
        error = "the grid's spacing or corner is no usable number";
        return false;
    }
    // Dividing the remaining bytes avoids the overflow that portCount * 4 could give for a huge
    // announced count.
    if (portCount > in.Remaining() / 4) {
        error = "the file holds fewer port indices than it announces";
        return false;
    }
    for (std::uint64_t k = 0; k < portCount; ++k) {
        std::int32_t port = 0;
        in.Get(port);
        atlas.Ports.insert(port);
    }
    const std::uint64_t nodes = std::uint64_t(atlas.Nx) * std::uint64_t(atlas.Ny);
    // 12 bytes is the smallest record, a node without a port. One with a port takes 12 + 26 * 8 =
    // 220, so the loop still checks for the end at each node.
    if (nodes > in.Remaining() / 12) {
        error = "the file holds fewer nodes than its grid announces";
        return false;
    }
    atlas.Nodes.reserve(std::size_t(nodes));
    for (std::uint64_t k = 0; k < nodes; ++k) {
        CurrentAtlasPoint node;
        in.Get(node.PortIndex);
        in.Get(node.Lon);
        in.Get(node.Lat);
        if (node.PortIndex != -1) {
            for (CurrentTable* table : {&node.SpringTable, &node.NeapTable}) {
                for (CurrentVector& v : *table) {
                    in.Get(v.east);
                    in.Get(v.north);
                }
            }
        }
        if (!in.Ok()) {
            error = "the file ends inside node " + std::to_string(k);
            atlas.Nodes.clear();
            return false;
        }
        atlas.Nodes.push_back(std::move(node));
    }
    if (!std::isfinite(atlas.Nodes.back().Lon) || !std::isfinite(atlas.Nodes.back().Lat)) {
        error = "the north-east corner is no position";
        atlas.Nodes.clear();
        return false;
    }
    return true;
}

std::vector<MeshTriangle> ParseTriangleList(std::string_view text)
{
    std::vector<MeshTriangle> triangles;
    Lines lines(text);
    std::string_view line;
    while (lines.Next(line)) {
        MeshTriangle t{-1, -1, -1};
        const std::string copy(line);
        // sscanf may have filled some corners before it failed: "5 7" sets a and b, so all three
        // are reset.
        if (std::sscanf(copy.c_str(), "%d %d %d", &t.a, &t.b, &t.c) != 3)
            t = {-1, -1, -1};
        triangles.push_back(t);
    }
    return triangles;
}

std::vector<std::vector<std::int32_t>> ParseVertexList(std::string_view text)
{
    std::vector<std::vector<std::int32_t>> lists;
    Lines lines(text);
    std::string_view line;
    while (lines.Next(line)) {
        // Takes numbers up to the first text that is none or a value beyond 32 bits. An empty line
        // gives an empty list, so list k stays that of node k.
        std::istringstream in{std::string(line)};
        std::vector<std::int32_t> list;
        long long value = 0;
        while (in >> value) {
            if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
                break;
            list.push_back(std::int32_t(value));
        }
        lists.push_back(std::move(list));
    }
    return lists;
}

void SanitizeMesh(std::size_t nodeCount, std::vector<MeshTriangle>& triangles,
                  std::vector<std::vector<std::int32_t>>& nodeTriangles)
{
    const auto corner = [nodeCount](std::int32_t k) { return k >= 0 && std::size_t(k) < nodeCount; };
    // New index of each old triangle, -1 for a dropped one. With the second of three triangles bad
    // it becomes 0, -1, 1, and a node list 0 1 2 turns into 0 1.
    std::vector<std::int32_t> renumbered(triangles.size(), -1);
    std::vector<MeshTriangle> kept;
    for (std::size_t k = 0; k < triangles.size(); ++k) {
        const MeshTriangle& t = triangles[k];
        if (corner(t.a) && corner(t.b) && corner(t.c)) {
            renumbered[k] = std::int32_t(kept.size());
            kept.push_back(t);
        }
    }
    triangles = std::move(kept);
    nodeTriangles.resize(nodeCount);
    for (std::vector<std::int32_t>& list : nodeTriangles) {
        std::vector<std::int32_t> valid;
        for (std::int32_t k : list) {
            // The lists still hold old indices, so they are checked against the old count, which
            // renumbered keeps, not the shortened triangles.
            if (k >= 0 && std::size_t(k) < renumbered.size() && renumbered[std::size_t(k)] >= 0)
                valid.push_back(renumbered[std::size_t(k)]);
        }
        list = std::move(valid);
    }
}
