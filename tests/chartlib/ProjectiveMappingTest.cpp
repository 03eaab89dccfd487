/*
 * Projective mappings between quadrilaterals are compared with an independent solution by numpy,
 * run through the shell. MapPolygon gives a matrix from screen to texture, and Apply carries
 * points through it and through numpy's, so the results can be compared whatever the scale of each
 * matrix. A second test covers the simpler affine result and the shapes that are refused with a
 * printed message.
 */
#include "chartlib/ProjectiveMapping.h"
#include "support/ShellCommand.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Multiplies the row vector (x, y, 1) by the matrix and divides by the third component. A common
// factor in the matrix cancels in that division.
void Apply(const Matrix3& m, double x, double y, double& ox, double& oy)
{
    const double in[3] = {x, y, 1};
    double out[3];
    Matrix3::TransformRow(in, m, out);
    ox = out[0] / out[2];
    oy = out[1] / out[2];
}

// numpy's 8 x 8 solve of the homography taking screen onto texture corners;
// its row-vector matrix, h33 = 1.
Matrix3 NumpyHomography(const Poly& p)
{
    std::ostringstream points;
    for (int i = 0; i < 4; ++i)
        points << p.vert[i].x << "," << p.vert[i].y << "," << p.vert[i].s << "," << p.vert[i].t << ",";
    // Each corner gives two linear equations. From s = (a*x + b*y + c) / (g*x + h*y + 1) follows
    // a*x + b*y + c - g*s*x - h*s*y = s, and likewise for t. The solution is in column-vector
    // form, so it is transposed for Apply. The script stands between double quotes in the shell
    // and may use just single quotes itself.
    const std::string script =
        "import numpy as np\n"
        "v=[" + points.str() + "]\n"
        "A=[];b=[]\n"
        "for i in range(4):\n"
        "  x,y,s,t=v[4*i:4*i+4]\n"
        "  A.append([x,y,1,0,0,0,-s*x,-s*y]);b.append(s)\n"
        "  A.append([0,0,0,x,y,1,-t*x,-t*y]);b.append(t)\n"
        "h=np.linalg.solve(np.array(A,float),np.array(b,float))\n"
        "H=np.append(h,1).reshape(3,3).T\n"
        "print(' '.join('%.17g'%c for c in H.flatten()))\n";
    const std::string out = CommandOutput("/usr/bin/python3 -c \"" + script + "\"");
    std::istringstream in(out);
    Matrix3 m;
    for (auto& row : m.m)
        for (double& c : row)
            in >> c;
    return m;
}

} // namespace

TEST(ProjectiveMapping, HomographiesAgreeWithNumpy)
{
    const Poly cases[] = {
        {4, {{0, 0, 3, 2}, {100, 0, 98, -4}, {100, 80, 110, 85}, {0, 80, -5, 77}}},
        {4, {{0, 0, 1, 1}, {512, 0, 515, -2}, {512, -512, 509, -515}, {0, -512, 2, -508}}},
        {4, {{0, 0, 0, 0}, {10, 0, 12, 1}, {10, 20, 9, 22}, {0, 20, -1, 19}}},
        {4, {{5, 5, 0, 0}, {5, 50, 0, 40}, {60, 50, 30, 40}, {60, 5, 30, 0}}},              // edge 0-1 vertical
        {4, {{-3, 2, 0, 0}, {40, 1, 40, 0}, {44, 30, 40, 30}, {1, 33, 0, 30}}},             // edge 0-1 horizontal
    };
    for (const Poly& p : cases) {
        Matrix3 ours;
        ASSERT_NE(MapPolygon(p, ours), PMAP_BAD);
        const Matrix3 numpy = NumpyHomography(p);
        // Samples lie inside and outside the polygons, away from the corners, where a wrong
        // perspective part would show.
        for (double x : {-7.0, 0.0, 13.5, 60.0})
            for (double y : {-20.0, 0.0, 9.25, 45.0}) {
                double ax, ay, bx, by;
                Apply(ours, x, y, ax, ay);
                Apply(numpy, x, y, bx, by);
                EXPECT_NEAR(ax, bx, 1e-7) << x << " " << y;
                EXPECT_NEAR(ay, by, 1e-7) << x << " " << y;
            }
        // The corners define the mapping, so they are held to a tighter tolerance.
        for (int i = 0; i < 4; ++i) {
            double s, t;
            Apply(ours, p.vert[i].x, p.vert[i].y, s, t);
            EXPECT_NEAR(s, p.vert[i].s, 1e-9);
            EXPECT_NEAR(t, p.vert[i].t, 1e-9);
        }
    }
}

TEST(ProjectiveMapping, AffineIdentityAndRefusals)
{
    const double square[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    Matrix3 m;
    // The unit square onto itself needs no perspective, so the result is the affine kind and the
    // matrix is the identity.
    EXPECT_EQ(pmap_square_quad(square, m), PMAP_AFFINE);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_DOUBLE_EQ(m.m[i][j], i == j ? 1 : 0);

    const Poly same{4, {{0, 0, 0, 0}, {10, 0, 10, 0}, {10, 20, 10, 20}, {0, 20, 0, 20}}};
    ASSERT_EQ(MapPolygon(same, m), PMAP_AFFINE);
    double x, y;
    Apply(m, 3.5, 7.25, x, y);
    EXPECT_NEAR(x, 3.5, 1e-12);
    EXPECT_NEAR(y, 7.25, 1e-12);

    // The refusals print to standard output; it is captured so the texts and their order can be
    // checked.
    testing::internal::CaptureStdout();
    const double collinear[4][2] = {{0, 0}, {10, 0}, {20, 0}, {30, 0}};
    EXPECT_EQ(pmap_square_quad(collinear, m), PMAP_BAD);
    // The rectangle runs from (1, 0) to (1, 5) and has no width.
    EXPECT_EQ(pmap_quad_rect(1, 0, 1, 5, square, m), PMAP_BAD);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "pmap_square_quad: bad mapping\npmap_quad_rect: null rectangle\n");
}
