// Light markers and translucent quads.
#include "light_markers.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "assets/text_writer.h"
#include "core/device_globals.h"

namespace {

// Draws lights as small coloured spheres and darkens areas with translucent quads, both from
// vertex buffers that are filled once and then reused. MarkerSphere::create fills its buffer
// through fillMarkerSphere, and drawLightMarkers draws that one sphere for each shown light,
// changing the world matrix and the ambient colour in between. Both creators share
// lockWholeBuffer, which on failure leaves a null pointer that the drawing code skips. The buffers
// live in D3DPOOL_DEFAULT, so they must be released before the device is reset and created again
// afterwards.
constexpr float degreesToRadians = 3.14159265358979323846f / 180.0f;

DWORD channel(float value) {
    // Clamped as a float first: converting a value beyond the int range (or NaN) to int is
    // undefined. Then truncation toward zero: 0.999 gives 254, 2.0 gives 255.
    float scaled = value * 255.0f;
    // Written as a negated test because every ordered comparison with NaN is false: NaN returns 0
    // here along with zero and negative values, and the cast below only sees values between 0 and
    // 255.
    if (!(scaled > 0.0f)) return 0;
    if (scaled >= 255.0f) return 255;
    return static_cast<DWORD>(scaled);
}

void drawMarker(const MarkerSphere& sphere, const Matrix4& camera, const Vec3& position,
                const ColorRGB& color, float scale) {
    Matrix4 world = markerWorld(camera, position, scale);
    // The cast relies on Matrix4 holding sixteen floats row by row, like D3DMATRIX.
    d3dDevice->SetTransform(D3DTS_WORLD, reinterpret_cast<const D3DMATRIX*>(&world));
    d3dDevice->SetRenderState(D3DRS_AMBIENT, markerColor(color));
    sphere.draw(markerVertexFormat);
}

}  // namespace

MarkerSphere::MarkerSphere() : vertexBuffer(nullptr), rings(0), segments(0) {}

MarkerSphere::~MarkerSphere() {
    if (vertexBuffer) vertexBuffer->Release();
}

// Band i spans 180 / rings degrees of latitude: with 4 rings, band 0 runs from -90 to -45. out
// needs room for rings * (segments + 1) * 2 vertices, and segments must not be zero, since it is a
// divisor.
void fillMarkerSphere(MarkerVertex* out, int rings, int segments, float radius) {
    const float pi = 3.14159265358979323846f;
    for (int i = 0; i < rings; ++i) {
        float phi1 = (static_cast<float>(i) / static_cast<float>(rings) * 180.0f - 90.0f) *
                     degreesToRadians;
        float phi2 = phi1 + pi / static_cast<float>(rings);
        // The last column repeats the first one at 360 degrees, which closes the strip.
        for (int j = 0; j <= segments; ++j) {
            float theta =
                static_cast<float>(j) / static_cast<float>(segments) * 360.0f * degreesToRadians;
            for (float phi : {phi1, phi2}) {
                Vec3 e{std::cos(phi) * std::sin(theta), std::sin(phi),
                       std::cos(phi) * std::cos(theta)};
                *out++ = MarkerVertex{radius * e.x, radius * e.y, radius * e.z, e.x, e.y, e.z};
            }
        }
    }
}

bool MarkerSphere::create(int ringCount, int segmentCount, float radius) {
    if (vertexBuffer) {
        vertexBuffer->Release();
        vertexBuffer = nullptr;
    }
    rings = ringCount;
    segments = segmentCount;
    UINT size = static_cast<UINT>(rings * (segments + 1) * 2) * sizeof(MarkerVertex);
    if (FAILED(d3dDevice->CreateVertexBuffer(size, D3DUSAGE_WRITEONLY, markerVertexFormat,
                                             D3DPOOL_DEFAULT, &vertexBuffer))) {
        vertexBuffer = nullptr;
        return false;
    }
    BYTE* data = nullptr;
    if (!lockWholeBuffer(vertexBuffer, data)) return false;
    fillMarkerSphere(reinterpret_cast<MarkerVertex*>(data), rings, segments, radius);
    vertexBuffer->Unlock();
    return true;
}

void MarkerSphere::draw(DWORD format) const {
    if (!vertexBuffer) return;
    d3dDevice->SetStreamSource(0, vertexBuffer, sizeof(MarkerVertex));
    d3dDevice->SetVertexShader(format);
    for (int i = 0; i < rings; ++i) {
        // With 12 segments each strip holds 26 vertices, so strip 2 starts at vertex 52 and draws
        // 24 triangles.
        d3dDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, static_cast<UINT>(i * (segments + 1) * 2),
                                 static_cast<UINT>(2 * segments));
    }
}

bool lockWholeBuffer(IDirect3DVertexBuffer8*& buffer, BYTE*& data) {
    if (SUCCEEDED(buffer->Lock(0, 0, &data, 0))) return true;
    // Nothing was written into it, so it must not be drawn.
    buffer->Release();
    buffer = nullptr;
    return false;
}

D3DCOLOR markerColor(const ColorRGB& color) {
    return D3DCOLOR_ARGB(255, channel(color.r), channel(color.g), channel(color.b));
}

// Row 3 becomes the position transformed by the camera, and the scale touches only rows 0 to 2, so
// a marker shrinks around its own centre. With an identity camera, position (2, 0, 0) and scale
// 0.2, the centre stays at x = 2 and a vertex at x = 1 lands at 2.2.
Matrix4 markerWorld(const Matrix4& camera, const Vec3& position, float scale) {
    Matrix4 world = camera;
    for (int c = 0; c < 4; ++c) {
        world.m[3][c] += position.x * camera.m[0][c] + position.y * camera.m[1][c] +
                         position.z * camera.m[2][c];
    }
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) world.m[r][c] *= scale;
    }
    return world;
}

void drawLightMarkers(const MarkerSphere& sphere, const GrowableArray<SceneLight>& staticLights,
                      const GrowableArray<SceneLight>& animatedLights,
                      const GrowableArray<ShotLight>& shots, const MarkerSettings& settings) {
    Matrix4 camera;
    // Read before the first marker, since drawMarker overwrites the world transform. It is not put
    // back, so later drawing has to set its own.
    d3dDevice->GetTransform(D3DTS_WORLD, reinterpret_cast<D3DMATRIX*>(&camera));
    // No device light is enabled and the material is white, so a sphere shows its ambient colour.
    d3dDevice->SetRenderState(D3DRS_LIGHTING, TRUE);
    // These switches govern static and animated lights; the fired lights below are drawn
    // regardless.
    if (settings.showLights) {
        if (settings.staticLightsOn) {
            for (const SceneLight& light : staticLights)
                drawMarker(sphere, camera, light.position, light.color, 1.0f);
        }
        if (settings.dynamicLightsOn) {
            for (const SceneLight& light : animatedLights)
                drawMarker(sphere, camera, light.position, light.color, 1.0f);
        }
    }
    for (const ShotLight& shot : shots)
        drawMarker(sphere, camera, shot.position, shot.color, shotMarkerScale);
    // The markers used the passes' fill mode, so a wireframe frame ends solid again here.
    d3dDevice->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    d3dDevice->SetRenderState(D3DRS_AMBIENT, 0xFF000000);
    d3dDevice->SetRenderState(D3DRS_LIGHTING, FALSE);
    d3dDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
}

bool createTranslucentQuad(float x0, float y1, float x1, float y0, float opacity,
                           IDirect3DVertexBuffer8*& slot) {
    if (slot) {
        slot->Release();
        slot = nullptr;
    }
    if (FAILED(d3dDevice->CreateVertexBuffer(4 * sizeof(QuadVertex), D3DUSAGE_WRITEONLY,
                                             quadVertexFormat, D3DPOOL_DEFAULT, &slot))) {
        slot = nullptr;
        return false;
    }
    BYTE* data = nullptr;
    if (!lockWholeBuffer(slot, data)) return false;
    // opacity is expected within 0 to 1 and is not clamped here; 0.5 gives alpha 127.
    D3DCOLOR color = D3DCOLOR_ARGB(static_cast<DWORD>(opacity * 255.0f), 0, 0, 0);
    const QuadVertex corners[4] = {
        {x0, y0, 0.0f, color}, {x1, y0, 0.0f, color}, {x0, y1, 0.0f, color}, {x1, y1, 0.0f, color}};
    std::memcpy(data, corners, sizeof corners);
    slot->Unlock();
    return true;
}

void drawTranslucentQuad(IDirect3DVertexBuffer8* quad, const TextWriter& writer) {
    if (quad) {
        // Selecting the diffuse colour keeps the texture at stage 0 out of the resulting colour.
        // With black as the source, blending only dims what is already there: alpha 127 leaves
        // about half of it.
        d3dDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        d3dDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        d3dDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        d3dDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        d3dDevice->SetStreamSource(0, quad, sizeof(QuadVertex));
        d3dDevice->SetVertexShader(quadVertexFormat);
        d3dDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    }
    writer.restoreTextStates();
}
