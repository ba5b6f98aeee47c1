// The two projection matrices against values worked out by hand, and where they send points.
#include <gtest/gtest.h>

#include <d3dx8.h>

#include <cmath>

namespace {

struct Point {
  float x, y, z, w;
};

// Row vector times matrix, as the device transforms points.
Point transform(const D3DXMATRIX& m, float x, float y, float z) {
  Point p{};
  p.x = x * m._11 + y * m._21 + z * m._31 + m._41;
  p.y = x * m._12 + y * m._22 + z * m._32 + m._42;
  p.z = x * m._13 + y * m._23 + z * m._33 + m._43;
  p.w = x * m._14 + y * m._24 + z * m._34 + m._44;
  return p;
}

void expectMatrix(const D3DXMATRIX& m, const float (&expected)[16]) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(m.m[i / 4][i % 4], expected[i], 1e-5f) << "element " << i;
}

TEST(PerspectiveFovLH, MatchesTheHandWorkedWindowProjection) {
  D3DXMATRIX m;
  // Vertical field of view pi/4 for an 800 x 600 client area, near 0.1, far 100:
  // yScale = cot(pi/8) = 2.4142136, xScale = yScale * 600/800 = 1.8106602,
  // zf/(zf - zn) = 100/99.9 = 1.001001, -zn*zf/(zf - zn) = -0.1001001.
  EXPECT_EQ(D3DXMatrixPerspectiveFovLH(&m, 3.14159265f / 4, 800.0f / 600.0f, 0.1f, 100.0f), &m);
  expectMatrix(m, {1.8106602f, 0, 0, 0, 0, 2.4142136f, 0, 0, 0, 0, 1.001001f, 1, 0, 0,
                   -0.1001001f, 0});
}

TEST(PerspectiveFovLH, MapsNearAndFarPlanesToDepthZeroAndOne) {
  D3DXMATRIX m;
  D3DXMatrixPerspectiveFovLH(&m, 1.0f, 2.0f, 0.5f, 40.0f);
  const Point near = transform(m, 0.3f, -0.2f, 0.5f);
  const Point far = transform(m, 5.0f, 3.0f, 40.0f);
  EXPECT_NEAR(near.z / near.w, 0.0f, 1e-6f);
  EXPECT_NEAR(far.z / far.w, 1.0f, 1e-6f);
  // A point on the upper edge of the field of view lands on y = 1.
  const Point top = transform(m, 0, 10 * std::tan(0.5f), 10);
  EXPECT_NEAR(top.y / top.w, 1.0f, 1e-5f);
}

TEST(OrthoOffCenterLH, MatchesTheHandWorkedTextProjection) {
  D3DXMATRIX m;
  // 0..800 by 0..600, depth -1..1: 2/800, 2/600, 1/2, and offsets -1, -1, 1/2.
  EXPECT_EQ(D3DXMatrixOrthoOffCenterLH(&m, 0, 800, 0, 600, -1, 1), &m);
  expectMatrix(m, {0.0025f, 0, 0, 0, 0, 1.0f / 300, 0, 0, 0, 0, 0.5f, 0, -1, -1, 0.5f, 1});
  const Point corner = transform(m, 800, 600, 1);
  EXPECT_FLOAT_EQ(corner.x, 1);
  EXPECT_FLOAT_EQ(corner.y, 1);
  EXPECT_FLOAT_EQ(corner.z, 1);
  const Point centre = transform(m, 400, 300, -1);
  EXPECT_NEAR(centre.x, 0, 1e-6f);
  EXPECT_NEAR(centre.y, 0, 1e-6f);
  EXPECT_NEAR(centre.z, 0, 1e-6f);
}

TEST(OrthoOffCenterLH, OffCentreVolumeMapsItsOwnCorners) {
  D3DXMATRIX m;
  D3DXMatrixOrthoOffCenterLH(&m, -30, 10, 5, 25, 2, 6);
  const Point low = transform(m, -30, 5, 2);
  const Point high = transform(m, 10, 25, 6);
  EXPECT_FLOAT_EQ(low.x, -1);
  EXPECT_FLOAT_EQ(low.y, -1);
  EXPECT_NEAR(low.z, 0, 1e-6f);
  EXPECT_FLOAT_EQ(high.x, 1);
  EXPECT_FLOAT_EQ(high.y, 1);
  EXPECT_FLOAT_EQ(high.z, 1);
}

}  // namespace
