#pragma once
// The fill of a CM93 area: horizontal trapezoids inside its contours, made
// on first use.
#include <memory>
#include <vector>

struct CM93_Geometry;

// One inside trapezoid: the band loy <= y <= hiy between the edge from
// point ileft to ileft + 1 and the edge from point iright to iright + 1.
struct TrapezoidSpan {
    int ileft = 0, iright = 0;
    double loy = 0.0, hiy = 0.0;
};

struct TrapezoidGroup {
    int nContours = 0;
    std::vector<int> pn_vertex;       // points per contour, closing repeat included
    std::vector<double> ptrapgroup_geom;  // (x, y) pairs from pair 1, contour after contour
    int ntrap_count = 0;
    std::vector<TrapezoidSpan> trap_array;
};

class TrapezoidGeo {
public:
    // Takes over the geometry's contours and vertices; the rest of it goes.
    explicit TrapezoidGeo(std::unique_ptr<CM93_Geometry> geometry);
    ~TrapezoidGeo();

    // Decomposes the area into spans; once per object (the contours are
    // reversed in place for it).
    void Tessellate();
    bool IsOk() const { return m_bOK; }

    bool m_bOK = false;  // tessellated
    std::unique_ptr<TrapezoidGroup> m_trapgroup;
    int m_nvertex = 0;   // of the geometry, pair 0 included
};
