// Matrix4: 4x4 floats, row-major, row vectors (p' = p x M), left-handed, +y up.
// The layout matches D3DMATRIX, so a Matrix4 can be handed to SetTransform as it is.
#pragma once

struct Matrix4 {
    float m[4][4];

    static Matrix4 identity();
    static Matrix4 translation(float x, float y, float z);
};

Matrix4 operator*(const Matrix4& a, const Matrix4& b);
Matrix4 transpose(const Matrix4& a);
// General inverse by cofactors divided by the determinant; false (and `out` untouched)
// when the determinant is 0.
bool invert(const Matrix4& a, Matrix4& out);
