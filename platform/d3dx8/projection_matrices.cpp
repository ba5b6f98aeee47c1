// The left-handed projection matrices, laid out for row vectors (p x M) with depth mapped to
// [0, 1].
#include <d3dx8.h>

#include <cmath>

// Both functions clear the matrix, set the elements that are not zero and return pOut; the
// differences zf - zn, r - l and t - b are divisors, so each pair must differ.
D3DXMATRIX* WINAPI D3DXMatrixPerspectiveFovLH(D3DXMATRIX* pOut, FLOAT fovy, FLOAT Aspect, FLOAT zn,
                                              FLOAT zf) {
  const FLOAT yScale = 1.0f / std::tan(fovy / 2);
  const FLOAT xScale = yScale / Aspect;
  *pOut = D3DXMATRIX{};
  pOut->_11 = xScale;
  pOut->_22 = yScale;
  pOut->_33 = zf / (zf - zn);
  pOut->_34 = 1;
  // With _34 copying z into w, depth is (z * _33 + _43) / z: for zn 1 and zf 5 that is 1.25 - 1.25
  // / z, which gives 0 at 1 and 1 at 5.
  pOut->_43 = -zn * zf / (zf - zn);
  return pOut;
}

D3DXMATRIX* WINAPI D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* pOut, FLOAT l, FLOAT r, FLOAT b, FLOAT t,
                                              FLOAT zn, FLOAT zf) {
  *pOut = D3DXMATRIX{};
  pOut->_11 = 2 / (r - l);
  pOut->_22 = 2 / (t - b);
  pOut->_33 = 1 / (zf - zn);
  // Moves the middle of the box to 0: for l 0 and r 640 this is -1, so x 0 lands on -1 and x 640
  // on 1.
  pOut->_41 = (l + r) / (l - r);
  pOut->_42 = (t + b) / (b - t);
  pOut->_43 = zn / (zn - zf);
  pOut->_44 = 1;
  return pOut;
}
