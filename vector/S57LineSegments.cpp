// The chart's line geometry: one vertex array of every edge and connector,
// and each line or area object's list of pieces of it.
#include "core/Projections.h"
#include "vector/s57chart.h"

#include <algorithm>
#include <functional>

namespace {

constexpr std::size_t VertexBytes = 2 * sizeof(float);

// One triple of an object's lsindex with its ids looked up: s is the start node, e the edge, t the
// end node. A pointer is null when its id is 0 or not in the table, so the passes below test
// pointers and not ids.
struct Reference {
    const VC_Element* start = nullptr;
    const VE_Element* edge = nullptr;
    const VC_Element* end = nullptr;
    int32_t s = 0, e = 0, t = 0;
    bool EdgeHasPoints() const { return edge && edge->nCount != 0; }
};

template <class Table>
auto* Find(const Table& table, int32_t id)
{
    const auto it = id == 0 ? table.end() : table.find(id);  // id 0 never names an element
    return it == table.end() ? nullptr : it->second.get();
}

// Makes the two-vertex piece for a connector. The ends come in as chart metres and are converted
// one by one, since the piece's box is kept in degrees; min and max make the box independent of
// the drawing direction. private0 points at the link itself, so the piece is good only while
// connector_table keeps that link.
LineSegItem ConnectorPiece(const NodeLink& link, LineSegKind kind, double e0, double n0, double e1, double n1,
                           double refLat, double refLon)
{
    double lat0 = 0, lon0 = 0, lat1 = 0, lon1 = 0;
    SimpleMercatorToLatLon(e0, n0, refLat, refLon, lat0, lon0);
    SimpleMercatorToLatLon(e1, n1, refLat, refLon, lat1, lon1);
    LineSegItem piece;
    piece.vbo_offset = uint64_t(link.vbo_offset);
    piece.point_count = 2;
    piece.latMax = float(std::max(lat0, lat1));
    piece.latMin = float(std::min(lat0, lat1));
    piece.lonMax = float(std::max(lon0, lon1));
    piece.lonMin = float(std::min(lon0, lon1));
    piece.private0 = const_cast<NodeLink*>(&link);
    piece.ls_type = kind;
    return piece;
}

}  // namespace

// Works in passes whose order matters: count the edge points, create the connectors and count
// theirs, fill the vertex array and record byte offsets, then write each object's pieces, which
// copy those offsets.
void s57chart::BuildLineSegments()
{
    const auto eachReference = [this](const std::function<void(S57Obj&, const Reference&)>& visit,
                                      const std::function<void(S57Obj&)>& startObject) {
        for (auto& lists : rule_lists)
            for (ObjRazRules* head : lists)
                for (ObjRazRules* record = head; record; record = record->next) {
                    S57Obj& obj = *record->obj;
                    startObject(obj);
                    // The bound i + 2 drops an incomplete triple at the end of the list.
                    for (std::size_t i = 0; i + 2 < obj.lsindex.size(); i += 3) {
                        Reference r;
                        r.s = obj.lsindex[i];
                        r.e = obj.lsindex[i + 1];
                        r.t = obj.lsindex[i + 2];
                        r.start = Find(node_table, r.s);
                        r.edge = Find(edge_table, r.e);
                        r.end = Find(node_table, r.t);
                        visit(obj, r);
                    }
                }
    };

    // The array is sized from nCount but filled from pPoints, so each edge must hold exactly two
    // values per counted point.
    std::size_t points = 0;
    for (const auto& [id, edge] : edge_table) points += edge->nCount;

    // Frees the links that pieces of an earlier run point to through private0; the last pass
    // rebuilds the lists of the objects it visits.
    connector_table.clear();
    const auto makeLink = [this, &points](ConnectorKey key, const void* from, const void* to) {
        // Objects that share a border share its connectors, so a key met again adds no vertices.
        if (connector_table.contains(key)) return;
        auto link = std::make_unique<NodeLink>();
        link->from = from;
        link->to = to;
        link->kind = key.kind;
        connector_table.emplace(key, std::move(link));
        points += 2;
    };
    eachReference(
        [&](S57Obj&, const Reference& r) {
            // Triple (5, 9, 7) gives connectors 5 to 9 and 9 to 7 when edge 9 has points. With a
            // missing or empty edge it gives the single connector 5 to 7.
            if (r.start && r.EdgeHasPoints()) makeLink({NodeToEdge, r.s, r.e}, r.start, r.edge);
            if (r.end && r.start) {
                if (r.EdgeHasPoints())
                    makeLink({EdgeToNode, r.e, r.t}, r.edge, r.end);
                else
                    makeLink({NodeToNode, r.s, r.t}, r.start, r.end);
            }
        },
        [](S57Obj&) {});

    // Offsets are in bytes. With edges of 3 and 2 points, the second edge starts at 3 * 2 * 4 = 24
    // and the first connector at 40.
    line_vertices.assign(points * 2, 0.0f);
    std::size_t at = 0;  // floats written
    for (auto& [id, edge] : edge_table) {
        edge->vbo_offset = at * sizeof(float);
        for (double v : edge->pPoints) line_vertices[at++] = float(v);
    }
    for (auto& [key, link] : connector_table) {
        link->vbo_offset = int32_t(at * sizeof(float));
        const double* first = nullptr;
        const double* second = nullptr;
        switch (link->kind) {
        case NodeToEdge:
            first = static_cast<const VC_Element*>(link->from)->pPoint;
            second = static_cast<const VE_Element*>(link->to)->pPoints.data();
            break;
        case NodeToNode:
            first = static_cast<const VC_Element*>(link->from)->pPoint;
            second = static_cast<const VC_Element*>(link->to)->pPoint;
            break;
        default: {
            const auto* edge = static_cast<const VE_Element*>(link->from);
            // The connector leaves from the edge's last vertex, the final two values of pPoints.
            first = edge->pPoints.data() + edge->pPoints.size() - 2;
            second = static_cast<const VC_Element*>(link->to)->pPoint;
            break;
        }
        }
        for (const double* p : {first, second}) {
            line_vertices[at++] = float(p[0]);
            line_vertices[at++] = float(p[1]);
        }
    }

    const auto link = [this](ConnectorKey key) -> const NodeLink* {
        const auto it = connector_table.find(key);
        return it == connector_table.end() ? nullptr : it->second.get();
    };
    // An object's list is cleared at each record that names it, so one that stands in several rule
    // lists ends with a single set of pieces. The conditions here must match those that created
    // the links.
    eachReference(
        [&](S57Obj& obj, const Reference& r) {
            // The end of the path so far: the start node, then the edge's last point. It supplies
            // the near corner of the closing connector's box.
            double px = 0, py = 0;
            if (r.start) {
                px = r.start->pPoint[0];
                py = r.start->pPoint[1];
                if (r.EdgeHasPoints())
                    if (const NodeLink* ce = link({NodeToEdge, r.s, r.e}))
                        obj.segments.push_back(ConnectorPiece(*ce, SegCE, px, py, r.edge->pPoints[0],
                                                              r.edge->pPoints[1], reference_lat, reference_lon));
            }
            // An edge is listed even when its nodes are not found; only the connectors depend on
            // them.
            if (r.EdgeHasPoints()) {
                LineSegItem piece;
                piece.vbo_offset = r.edge->vbo_offset;
                piece.point_count = r.edge->nCount;
                piece.latMax = float(r.edge->edgeBBox.maxLat);
                piece.latMin = float(r.edge->edgeBBox.minLat);
                piece.lonMax = float(r.edge->edgeBBox.maxLon);
                piece.lonMin = float(r.edge->edgeBBox.minLon);
                piece.private0 = const_cast<VE_Element*>(r.edge);
                piece.ls_type = SegEdge;
                obj.segments.push_back(piece);
                px = r.edge->pPoints[r.edge->pPoints.size() - 2];
                py = r.edge->pPoints[r.edge->pPoints.size() - 1];
            }
            if (r.end && r.start) {
                const bool viaEdge = r.EdgeHasPoints();
                if (const NodeLink* l = viaEdge ? link({EdgeToNode, r.e, r.t}) : link({NodeToNode, r.s, r.t}))
                    obj.segments.push_back(ConnectorPiece(*l, viaEdge ? SegEC : SegCC, px, py, r.end->pPoint[0],
                                                          r.end->pPoint[1], reference_lat, reference_lon));
            }
        },
        [](S57Obj& obj) { obj.segments.clear(); });
}
