// Moving matrices between our Matrix4 and the device's D3DMATRIX, which share one layout.
#pragma once

#include "core/matrix4.h"

#include <d3d8.h>

#include <cstring>

inline D3DMATRIX toD3DMatrix(const Matrix4& matrix) {
    static_assert(sizeof(D3DMATRIX) == sizeof(Matrix4), "same 4x4 float layout");
    D3DMATRIX result;
    std::memcpy(&result, &matrix, sizeof result);
    return result;
}

inline Matrix4 fromD3DMatrix(const D3DMATRIX& matrix) {
    Matrix4 result;
    std::memcpy(&result, &matrix, sizeof result);
    return result;
}
