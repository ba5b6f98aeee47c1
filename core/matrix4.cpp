// Matrix4 products, transpose and the cofactor inverse.
#include "matrix4.h"

Matrix4 Matrix4::identity() {
    Matrix4 r{};
    for (int i = 0; i < 4; ++i) r.m[i][i] = 1.0f;
    return r;
}

Matrix4 Matrix4::translation(float x, float y, float z) {
    Matrix4 r = identity();
    // The offset sits in the last row because vectors multiply from the left: (1, 2, 3, 1) moved
    // by (10, 0, 0) becomes (11, 2, 3, 1).
    r.m[3][0] = x;
    r.m[3][1] = y;
    r.m[3][2] = z;
    return r;
}

// With row vectors, a * b applies a first and then b. The product is built in a local, so
// assigning it to either operand works.
Matrix4 operator*(const Matrix4& a, const Matrix4& b) {
    Matrix4 r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += a.m[i][k] * b.m[k][j];
            r.m[i][j] = s;
        }
    return r;
}

Matrix4 transpose(const Matrix4& a) {
    Matrix4 r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = a.m[j][i];
    return r;
}

namespace {

// Determinant of the 3x3 minor that leaves out row `row` and column `col`.
float minor3(const Matrix4& a, int row, int col) {
    float s[3][3];
    for (int i = 0, si = 0; i < 4; ++i) {
        if (i == row) continue;
        for (int j = 0, sj = 0; j < 4; ++j) {
            if (j == col) continue;
            // si and sj advance only past kept rows and columns, packing the nine remaining
            // elements into s.
            s[si][sj++] = a.m[i][j];
        }
        ++si;
    }
    return s[0][0] * (s[1][1] * s[2][2] - s[1][2] * s[2][1]) -
           s[0][1] * (s[1][0] * s[2][2] - s[1][2] * s[2][0]) +
           s[0][2] * (s[1][0] * s[2][1] - s[1][1] * s[2][0]);
}

}  // namespace

bool invert(const Matrix4& a, Matrix4& out) {
    // All cofactors are computed before out is written, so out may be the same matrix as a.
    float cofactor[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sign = ((i + j) & 1) ? -1.0f : 1.0f;
            cofactor[i][j] = sign * minor3(a, i, j);
        }
    float det = 0.0f;
    // Expanding along row 0 reuses cofactors already at hand. The test below rejects only an exact
    // zero.
    for (int j = 0; j < 4; ++j) det += a.m[0][j] * cofactor[0][j];
    if (det == 0.0f) return false;
    float inv = 1.0f / det;
    // The inverse is the adjugate (transposed cofactors) over the determinant.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) out.m[i][j] = cofactor[j][i] * inv;
    return true;
}
