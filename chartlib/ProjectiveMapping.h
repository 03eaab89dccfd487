#pragma once
// Plane homographies taking four points onto four others (Heckbert's
// square-to-quadrilateral construction). Points are row vectors [x y w].

struct Matrix3 {
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    static double Adjoint(const Matrix3& a, Matrix3& out); // returns det(a)
    static void Multiply(const Matrix3& a, const Matrix3& b, Matrix3& out);
    static void TransformRow(const double in[3], const Matrix3& a, double out[3]);
};

enum PmapType { PMAP_BAD = -1, PMAP_AFFINE = 0, PMAP_PROJECTIVE = 1 };

struct PolyVertex {
    double s, t; // texture
    double x, y; // screen
};
struct Poly {
    int n;
    PolyVertex vert[8];
};

int pmap_square_quad(const double quad[4][2], Matrix3& sq);
int pmap_quad_rect(double s0, double t0, double s1, double t1, const double quad[4][2], Matrix3& qr);
int MapQuadToQuad(const Poly& p, Matrix3& st);
int MapPolygon(const Poly& p, Matrix3& st);
