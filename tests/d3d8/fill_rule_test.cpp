// Which pixels a rectangle covers when its edges run exactly through pixel centres: the
// platform's centres lie on integer coordinates and its top-left rule keeps the top and left
// edges, drops the bottom and right ones.
#include <gtest/gtest.h>

#include <ostream>

#include "device_fixture.h"

namespace {

// The edges are positions in pixels, while the column and row ranges include both ends. An edge at
// right = 5 therefore goes with lastColumn = 4.
struct RectangleCase {
  const char* name;
  bool preTransformed;  // XYZRHW in pixels, or XYZ through the screen-space transforms
  float left, top, right, bottom;
  int firstColumn, lastColumn, firstRow, lastRow;  // worked by hand from the rule
};

void PrintTo(const RectangleCase& c, std::ostream* out) { *out << c.name; }

// The field order is fixed by D3DFVF_XYZRHW | D3DFVF_DIFFUSE: position, rhw, then colour.
struct ScreenVertex {
  float x, y, z, rhw;
  D3DCOLOR color;
};

constexpr D3DCOLOR white = 0xFFFFFFFF;

class FillRule : public ::testing::TestWithParam<RectangleCase> {};

TEST_P(FillRule, CoversThePixelsBetweenItsTopLeftAndBottomRightEdges) {
  const RectangleCase& c = GetParam();
  DeviceFixture fixture;
  ASSERT_TRUE(fixture.ok());
  fixture->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  // The vertices carry no normals, so lighting is turned off to let their own colour through.
  // Culling and the depth test are off as well, so that neither winding nor depth can remove
  // pixels and coverage alone decides the result.
  fixture->SetRenderState(D3DRS_LIGHTING, FALSE);
  fixture->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  fixture->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  ASSERT_EQ(fixture->BeginScene(), D3D_OK);
  if (c.preTransformed) {
    // Strip order: the two triangles share the diagonal from top right to bottom left. An rhw of 1
    // leaves the positions as plain pixel coordinates.
    const ScreenVertex quad[4] = {{c.left, c.top, 0.5f, 1.0f, white},
                                  {c.right, c.top, 0.5f, 1.0f, white},
                                  {c.left, c.bottom, 0.5f, 1.0f, white},
                                  {c.right, c.bottom, 0.5f, 1.0f, white}};
    ASSERT_EQ(fixture.draw(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad, sizeof quad[0],
                           D3DFVF_XYZRHW | D3DFVF_DIFFUSE),
              D3D_OK);
  } else {
    // Same corners as above, but sent through the transforms, so both paths must land on the same
    // pixels.
    setScreenSpace(fixture.device);
    const ColoredVertex quad[4] = {{c.left, c.top, 0.5f, white},
                                   {c.right, c.top, 0.5f, white},
                                   {c.left, c.bottom, 0.5f, white},
                                   {c.right, c.bottom, 0.5f, white}};
    ASSERT_EQ(fixture.draw(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad, sizeof quad[0],
                           D3DFVF_XYZ | D3DFVF_DIFFUSE),
              D3D_OK);
  }
  ASSERT_EQ(fixture->EndScene(), D3D_OK);
  const std::vector<uint32_t> picture = fixture.presentAndRead();
  ASSERT_FALSE(picture.empty());
  for (int y = 0; y < int(DeviceFixture::height); ++y) {
    for (int x = 0; x < int(DeviceFixture::width); ++x) {
      const bool inside = x >= c.firstColumn && x <= c.lastColumn && y >= c.firstRow && y <= c.lastRow;
      const uint32_t pixel = picture[size_t(y) * DeviceFixture::width + x];
      // Works both ways: a missing pixel inside fails, and so does a white one outside. ASSERT
      // stops at the first mismatch, which keeps a shifted rectangle from reporting every pixel
      // along its edges.
      ASSERT_EQ(pixel == 0xFFFFFFFFu, inside) << "pixel " << x << "," << y << " is " << std::hex << pixel;
    }
  }
}

// Each last index is the far edge less one: 7 to 12 across gives columns 7 to 11, and 3 to 11 down
// gives rows 3 to 10. The one-row and one-column cases would vanish or double if both edges were
// treated alike.
INSTANTIATE_TEST_SUITE_P(
    EdgesOnPixelCentres, FillRule,
    ::testing::Values(
        RectangleCase{"PreTransformedFromTheCorner", true, 0, 0, 5, 5, 0, 4, 0, 4},
        RectangleCase{"PreTransformedInside", true, 7, 3, 12, 11, 7, 11, 3, 10},
        RectangleCase{"PreTransformedOneRow", true, 20, 30, 40, 31, 20, 39, 30, 30},
        RectangleCase{"TransformedFromTheCorner", false, 0, 0, 5, 5, 0, 4, 0, 4},
        RectangleCase{"TransformedInside", false, 7, 3, 12, 11, 7, 11, 3, 10},
        RectangleCase{"TransformedOneColumn", false, 50, 10, 51, 20, 50, 50, 10, 19}),
    [](const ::testing::TestParamInfo<RectangleCase>& info) { return std::string(info.param.name); });

}  // namespace
