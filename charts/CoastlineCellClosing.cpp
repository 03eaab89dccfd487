// Closing the open pieces of each cell into land rings along the cell
// border, and filling the cells that lie inside land.

#include "charts/CoastlineBuilder.h"

#include "charts/CoastlineFile.h"

#include <algorithm>
#include <ostream>

namespace {

// Degrees either side of a border within which an end still counts as lying on it, both limits
// included. The test only assigns the end to a border; the vertex itself is not moved.
constexpr float BorderTolerance = 0.0005f;

}  // namespace

void CoastlineBuilder::CloseCells(std::ostream& console)
{
    console << "CloseCells\n";
    // The null test matters here, since CloseCell dereferences the cell's list without looking.
    // Each call touches its own cell only, so the order of the cells is free.
    for (int i = 0; i < CoastlineLonCells; ++i)
        for (int j = -90; j < 90; ++j)
            if (Cell(i, j)) CloseCell(i, j);
}

// Sorts the ends of the open pieces clockwise round the cell, then joins each piece's end, by way
// of the corners passed, to the start met next, until the way leads back to the first piece.
// BorderEnd entries refer to pieces by index, so no piece may be removed from the list during the
// work: absorbed ones are left empty for RemoveEmptyContour.
void CoastlineBuilder::CloseCell(int i, int j)
{
    CoastCellList& list = *Cell(i, j);
    const float W = float(i), E = float(i + 1), S = float(j), N = float(j + 1);

    // 1. The ends of the open pieces; rings closed inside the cell lose
    // their repeated vertex.
    std::vector<BorderEnd> ends;
    for (std::size_t k = 0; k < list.size(); ++k) {
        CoastPolyline& piece = list[k];
        if (piece.size() < 2) continue;
        if (SamePosition(piece.front(), piece.back())) {
            // Rings are closed implicitly, from last vertex to first. The closed piece adds no
            // ends and so takes no part in the walk.
            piece.pop_back();
            continue;
        }
        ends.push_back({piece.front().lon, piece.front().lat, std::int32_t(k), BorderEnd::Start, false});
        ends.push_back({piece.back().lon, piece.back().lat, std::int32_t(k), BorderEnd::End, false});
    }
    if (ends.empty()) return;

    // 2. Onto the borders, exactly first, then within the tolerance.
    std::vector<BorderEnd> north, east, south, west;
    for (const BorderEnd& e : ends) {
        if (e.y == N)
            north.push_back(e);
        else if (e.x == E)
            east.push_back(e);
        else if (e.y == S)
            south.push_back(e);
        else if (e.x == W)
            west.push_back(e);
        else if (e.y >= N - BorderTolerance && e.y <= N + BorderTolerance)
            north.push_back(e);
        else if (e.x >= E - BorderTolerance && e.x <= E + BorderTolerance)
            east.push_back(e);
        else if (e.y >= S - BorderTolerance && e.y <= S + BorderTolerance)
            south.push_back(e);
        else if (e.x >= W - BorderTolerance && e.x <= W + BorderTolerance)
            west.push_back(e);
        // else on no border: its piece stays open
    }

    // 3. Clockwise order along each border.
    std::stable_sort(north.begin(), north.end(), [](const BorderEnd& a, const BorderEnd& b) { return a.x < b.x; });
    std::stable_sort(east.begin(), east.end(), [](const BorderEnd& a, const BorderEnd& b) { return a.y > b.y; });
    std::stable_sort(south.begin(), south.end(), [](const BorderEnd& a, const BorderEnd& b) { return a.x > b.x; });
    std::stable_sort(west.begin(), west.end(), [](const BorderEnd& a, const BorderEnd& b) { return a.y < b.y; });

    // 4. The walk round the border, with the corners passed after an end.
    std::vector<BorderEnd> walk;
    // Carried over from border to border: an empty border leaves it unchanged, so after an end on
    // the north with nothing on the east, both (E, N) and (E, S) are added before the south is
    // looked at.
    int lastKind = -1;
    auto appendBorder = [&](const std::vector<BorderEnd>& border) {
        for (const BorderEnd& e : border) {
            walk.push_back(e);
            lastKind = e.kind;
        }
    };
    auto corner = [&](float x, float y) { walk.push_back({x, y, -1, BorderEnd::Corner, false}); };
    appendBorder(north);
    if (lastKind == BorderEnd::End) corner(E, N);
    appendBorder(east);
    if (lastKind == BorderEnd::End) corner(E, S);
    appendBorder(south);
    if (lastKind == BorderEnd::End) corner(W, S);
    appendBorder(west);
    if (lastKind == BorderEnd::End) {
        corner(W, N);
        // The walk wraps round to its beginning, so corners go on being added across empty borders
        // until the first one that holds an end.
        if (north.empty()) {
            corner(E, N);
            if (east.empty()) {
                corner(E, S);
                if (south.empty()) corner(W, S);
            }
        }
    }

    // 5. The walk starts with an end.
    if (walk.size() > 1 && walk.front().kind == BorderEnd::Start) {
        // The walk is a circle, so moving its first entry to the back keeps the neighbours;
        // corners added after the last end now stand before this start, where they belong.
        const BorderEnd first = walk.front();
        walk.erase(walk.begin());
        walk.push_back(first);
        if (walk.front().polyline >= 0) walk.front().kind = BorderEnd::End;
    }

    // 6. Ends and starts alternate.
    for (std::size_t p = 0; p + 2 < walk.size(); ++p) {
        const int k0 = walk[p].kind, k1 = walk[p + 1].kind, k2 = walk[p + 2].kind;
        if ((k0 == BorderEnd::End && k1 == BorderEnd::End && k2 == BorderEnd::Start) ||
            (k0 == BorderEnd::Start && k1 == BorderEnd::Start && k2 == BorderEnd::End))
            std::swap(walk[p + 1], walk[p + 2]);
    }

    // 7. A piece whose end is followed by its own start closes by itself.
    for (std::size_t p = 0; p + 1 < walk.size();) {
        // Only direct neighbours count. With a corner between them the pair stays in the walk, and
        // the corner is added to the piece through a chain.
        if (walk[p].kind == BorderEnd::End && walk[p + 1].kind == BorderEnd::Start &&
            walk[p].polyline == walk[p + 1].polyline) {
            walk[p].done = walk[p + 1].done = true;
            p += 2;
        } else {
            ++p;
        }
    }
    std::erase_if(walk, [](const BorderEnd& e) { return e.done; });

    // 8. Chains: from an end to the start of the same piece.
    std::vector<std::vector<BorderEnd>> chains;
    for (;;) {
        std::ptrdiff_t H = -1, last = -1;
        // H is the latest end whose piece has not appeared before it, and the scan stops at the
        // start of that same piece. For end 0, start 1, end 1, start 0, H stays at end 0, because
        // piece 1 was first met by its start, and the chain takes all four. Every round marks at
        // least H and last as done, so the loop comes to an end.
        for (std::size_t q = 0; q < walk.size(); ++q) {
            const BorderEnd& e = walk[q];
            if (e.done || e.kind == BorderEnd::Corner) continue;
            const bool earlier = std::any_of(walk.begin(), walk.begin() + std::ptrdiff_t(q),
                                             [&](const BorderEnd& o) { return o.polyline == e.polyline; });
            if (e.kind == BorderEnd::End && !earlier) {
                H = std::ptrdiff_t(q);
            } else if (e.kind == BorderEnd::Start && earlier && H >= 0 && walk[std::size_t(H)].polyline == e.polyline) {
                last = std::ptrdiff_t(q);
                break;
            }
        }
        if (last < 0) break;
        std::vector<BorderEnd> chain;
        for (std::ptrdiff_t q = H; q <= last; ++q)
            if (!walk[std::size_t(q)].done) {
                chain.push_back(walk[std::size_t(q)]);
                walk[std::size_t(q)].done = true;
            }
        if (!chain.empty()) chains.push_back(std::move(chain));
    }

    // 9. The rings: corners and the pieces met on the way join the chain's
    // first piece.
    for (const std::vector<BorderEnd>& chain : chains) {
        const std::int32_t P = chain.front().polyline;
        if (P < 0) continue;
        // The first and last entries are the chain piece's own end and start, so only those
        // between add vertices. In the chain end 0, start 1, end 1, start 0, piece 1 is appended
        // to piece 0, and the implicit closing edge leads back to the start of piece 0.
        for (std::size_t q = 1; q + 1 < chain.size(); ++q) {
            const BorderEnd& e = chain[q];
            if (e.kind == BorderEnd::Corner) {
                list[std::size_t(P)].push_back({e.x, e.y});
            } else if (e.polyline != P) {
                CoastPolyline& Q = list[std::size_t(e.polyline)];
                list[std::size_t(P)].insert(list[std::size_t(P)].end(), Q.begin(), Q.end());
                Q.clear();
                ++q;  // Q's other end
            }
        }
    }
}

int CoastlineBuilder::RemoveEmptyContour(std::ostream& console)
{
    console << "RemoveEmptyContour";
    std::size_t removed = 0;
    for (int i = 0; i < CoastlineLonCells; ++i)
        for (int j = -90; j < 90; ++j)
            if (CoastCellList* list = Cell(i, j))
                removed += std::erase_if(*list, [](const CoastPolyline& p) { return p.empty(); });
    console << " ... " << removed << "\n";
    return int(removed);
}

// An edge running down the whole east border, corner to corner, means land reaches that border
// along its full height; a neighbour without a cell is then taken as all land.
bool CoastlineBuilder::FillVoidCell(int i, int j)
{
    // The cell east of 359 is cell 0, whose ring is written with longitudes 0 and 1.
    const int n = i == 359 ? 0 : i + 1;
    CoastCellList* list = Cell(i, j);
    if (!list || list->empty() || Cell(n, j)) return false;
    const LonLat top{float(i + 1), float(j + 1)}, bottom{float(i + 1), float(j)};
    bool downEast = false;
    for (const CoastPolyline& line : *list) {
        for (std::size_t k = 0; k + 1 < line.size() && !downEast; ++k)
            downEast = SamePosition(line[k], top) && SamePosition(line[k + 1], bottom);
        if (downEast) break;
    }
    if (!downEast) return false;
    // The new square begins with its own edge down the east border, so a call for cell n can carry
    // the fill one cell further east.
    MakeCell(n, j).push_back({{float(n + 1), float(j + 1)},
                              {float(n + 1), float(j)},
                              {float(n), float(j)},
                              {float(n), float(j + 1)}});
    return true;
}

int CoastlineBuilder::FillVoidCells(std::ostream& console)
{
    console << "FillVoidCells";
    int filled = 0;
    for (int j = -90; j < 90; ++j) {
        // Filling moves east only, within one row. Starting at 180 lets a fill pass from 359 to 0
        // and be carried on by the second loop, which also visits 180 to 359 again for fills that
        // come from below 180.
        for (int i = 180; i < CoastlineLonCells; ++i) filled += FillVoidCell(i, j);
        for (int i = 0; i < CoastlineLonCells; ++i) filled += FillVoidCell(i, j);
    }
    console << " ... " << filled << "\n";
    return filled;
}
