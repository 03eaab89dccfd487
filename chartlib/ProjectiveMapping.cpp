/*
 * Computes the 3x3 matrix that takes four screen points (x, y) to four texture points (s, t).
 * MapPolygon picks the route: a texture rectangle aligned with the axes goes through
 * pmap_quad_rect, other shapes through MapQuadToQuad. Both build on pmap_square_quad, which maps
 * the unit square to a quadrilateral, and turn that mapping round with Matrix3::Adjoint.
 */
#include "chartlib/ProjectiveMapping.h"

#include <cmath>
#include <cstdio>

double Matrix3::Adjoint(const Matrix3& a, Matrix3& out)
{
    const auto& m = a.m;
    auto& r = out.m;
    r[0][0] = m[1][1] * m[2][2] - m[2][1] * m[1][2];
    r[1][0] = m[2][0] * m[1][2] - m[1][0] * m[2][2];
    r[2][0] = m[2][1] * m[1][0] - m[2][0] * m[1][1];
    r[0][1] = m[2][1] * m[0][2] - m[0][1] * m[2][2];
    r[1][1] = m[0][0] * m[2][2] - m[0][2] * m[2][0];
    r[2][1] = m[0][1] * m[2][0] - m[2][1] * m[0][0];
    r[0][2] = m[0][1] * m[1][2] - m[0][2] * m[1][1];
    r[1][2] = m[0][2] * m[1][0] - m[0][0] * m[1][2];
    r[2][2] = m[1][1] * m[0][0] - m[0][1] * m[1][0];
    return m[0][0] * r[0][0] + m[0][1] * r[1][0] + m[0][2] * r[2][0];
}

void Matrix3::Multiply(const Matrix3& a, const Matrix3& b, Matrix3& out)
{
    // Built aside so that out may be the same object as a or b.
    Matrix3 p;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            p.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    out = p;
}

// out[2] is the homogeneous w: the caller divides out[0] and out[1] by it. in and out may be the
// same array.
void Matrix3::TransformRow(const double in[3], const Matrix3& a, double out[3])
{
    double r[3];
    for (int j = 0; j < 3; ++j)
        r[j] = in[0] * a.m[0][j] + in[1] * a.m[1][j] + in[2] * a.m[2][j];
    out[0] = r[0];
    out[1] = r[1];
    out[2] = r[2];
}

int pmap_square_quad(const double quad[4][2], Matrix3& sq)
{
    const double x0 = quad[0][0], y0 = quad[0][1], x1 = quad[1][0], y1 = quad[1][1];
    const double x2 = quad[2][0], y2 = quad[2][1], x3 = quad[3][0], y3 = quad[3][1];
    // Both are 0 for a parallelogram: x of 0, 2, 2, 0 gives 0 - 2 + 2 - 0. No perspective terms
    // are needed then.
    const double px = x0 - x1 + x2 - x3, py = y0 - y1 + y2 - y3;
    auto& m = sq.m;
    if (std::fabs(px) < 1e-13 && std::fabs(py) < 1e-13) {
        m[0][0] = x1 - x0; m[0][1] = y1 - y0; m[0][2] = 0;
        m[1][0] = x2 - x1; m[1][1] = y2 - y1; m[1][2] = 0;
        m[2][0] = x0;      m[2][1] = y0;      m[2][2] = 1;
        return PMAP_AFFINE;
    }
    const double dx1 = x1 - x2, dx2 = x3 - x2, dy1 = y1 - y2, dy2 = y3 - y2;
    // Zero when corners 1, 2 and 3 lie in line; sq is then left as it was.
    const double del = dx1 * dy2 - dx2 * dy1;
    if (del == 0) {
        std::printf("pmap_square_quad: bad mapping\n");
        return PMAP_BAD;
    }
    // For corners (0,0), (1,0), (2,2), (0,1): px = py = 1, del = -3 and g = h = -1/3, so square
    // point (1,1) gets w = 1/3 and x = (2/3) / (1/3) = 2.
    const double g = (px * dy2 - dx2 * py) / del;
    const double h = (dx1 * py - px * dy1) / del;
    m[0][0] = x1 - x0 + g * x1; m[0][1] = y1 - y0 + g * y1; m[0][2] = g;
    m[1][0] = x3 - x0 + h * x3; m[1][1] = y3 - y0 + h * y3; m[1][2] = h;
    m[2][0] = x0;               m[2][1] = y0;               m[2][2] = 1;
    return PMAP_PROJECTIVE;
}

int pmap_quad_rect(double s0, double t0, double s1, double t1, const double quad[4][2], Matrix3& qr)
{
    const double ds = s1 - s0, dt = t1 - t0;
    if (ds == 0 || dt == 0) {
        std::printf("pmap_quad_rect: null rectangle\n");
        return PMAP_BAD;
    }
    Matrix3 rq;
    const int type = pmap_square_quad(quad, rq);
    if (type == PMAP_BAD)
        return PMAP_BAD;
    for (int j = 0; j < 3; ++j) {
        rq.m[0][j] /= ds;
        rq.m[1][j] /= dt;
        // Puts u = (s - s0) / ds and v = (t - t0) / dt into the matrix. Row 2 needs rows 0 and 1
        // already divided.
        rq.m[2][j] -= rq.m[0][j] * s0 + rq.m[1][j] * t0;
    }
    if (Matrix3::Adjoint(rq, qr) == 0)
        std::printf("pmap_quad_rect: warning: determinant=0\n");
    return type;
}

int MapQuadToQuad(const Poly& p, Matrix3& st)
{
    double screen[4][2], texture[4][2];
    for (int i = 0; i < 4; ++i) {
        screen[i][0] = p.vert[i].x;
        screen[i][1] = p.vert[i].y;
        texture[i][0] = p.vert[i].s;
        texture[i][1] = p.vert[i].t;
    }
    Matrix3 ms, sm, mt;
    const int type1 = pmap_square_quad(screen, ms);
    if (Matrix3::Adjoint(ms, sm) == 0)
        std::printf("pmap_square_quad: warning: determinant=0\n");
    const int type2 = pmap_square_quad(texture, mt);
    if (type1 == PMAP_BAD || type2 == PMAP_BAD)
        return PMAP_BAD;
    Matrix3::Multiply(sm, mt, st);
    return type1 | type2;
}

int MapPolygon(const Poly& p, Matrix3& st)
{
    if (p.n != 4)
        std::printf("only do quadilateral at the moment\n");
    const PolyVertex* v = p.vert;
    auto corners = [&](int a, int b, int c, int d, double quad[4][2]) {
        const int order[4] = {a, b, c, d};
        for (int i = 0; i < 4; ++i) {
            quad[i][0] = v[order[i]].x;
            quad[i][1] = v[order[i]].y;
        }
    };
    double quad[4][2];
    if (v[0].t == v[1].t && v[2].t == v[3].t && v[1].s == v[2].s && v[3].s == v[0].s) {
        corners(0, 1, 2, 3, quad);
        return pmap_quad_rect(v[0].s, v[0].t, v[2].s, v[2].t, quad, st);
    }
    if (v[0].s == v[1].s && v[2].s == v[3].s && v[1].t == v[2].t && v[3].t == v[0].t) {
        // Here s changes along the edge from vertex 1 to 2, so the order starts at 1 to keep the
        // corner sequence (s0,t0), (s1,t0), (s1,t1), (s0,t1) that pmap_quad_rect expects.
        corners(1, 2, 3, 0, quad);
        return pmap_quad_rect(v[1].s, v[1].t, v[3].s, v[3].t, quad, st);
    }
    return MapQuadToQuad(p, st);
}
