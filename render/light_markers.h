// Light markers: the small spheres drawn in each light's colour after the lit passes, and the
// translucent black rectangles behind the help text and the menu.
#pragma once

#include <cstdint>

#include <d3d8.h>

#include "assets/scene_light.h"
#include "core/growable_array.h"
#include "core/matrix4.h"
#include "physics/shot_lights.h"

class TextWriter;

// Vertex of the sphere: position and normal.
struct MarkerVertex {
    float x, y, z;
    float nx, ny, nz;
};
constexpr DWORD markerVertexFormat = D3DFVF_XYZ | D3DFVF_NORMAL;

// Vertex of a translucent quad: position and packed ARGB colour.
struct QuadVertex {
    float x, y, z;
    D3DCOLOR color;
};
constexpr DWORD quadVertexFormat = D3DFVF_XYZ | D3DFVF_DIFFUSE;

// Fired lights are drawn a fifth of the sphere's size.
constexpr float shotMarkerScale = 0.2f;

class MarkerSphere {
public:
    MarkerSphere();
    MarkerSphere(const MarkerSphere&) = delete;
    MarkerSphere& operator=(const MarkerSphere&) = delete;
    virtual ~MarkerSphere();

    // rings triangle strips of 2 x (segments + 1) vertices, band after band from the south pole.
    bool create(int ringCount, int segmentCount, float radius);
    // At the current world transform; nothing without a buffer.
    void draw(DWORD format) const;

    IDirect3DVertexBuffer8* vertexBuffer;
    int32_t rings;
    int32_t segments;
};

// The sphere's vertices, as create writes them into its buffer.
void fillMarkerSphere(MarkerVertex* out, int rings, int segments, float radius);

// Locks the whole buffer with no flags. When that fails the buffer is released and the slot
// left empty, so the sphere and the quads never draw a buffer that was not filled.
bool lockWholeBuffer(IDirect3DVertexBuffer8*& buffer, BYTE*& data);

// The ambient colour of a marker: opaque, each channel truncated and clamped to 0..255.
D3DCOLOR markerColor(const ColorRGB& color);
// The camera matrix moved to `position` (a translation applied first), then scaled by `scale`.
Matrix4 markerWorld(const Matrix4& camera, const Vec3& position, float scale);

struct MarkerSettings {
    int32_t showLights;
    int32_t staticLightsOn;
    int32_t dynamicLightsOn;
};

// Reads the camera matrix from the world transform, draws the markers with lighting on, then
// leaves fill mode solid, ambient opaque black, lighting off and culling off.
void drawLightMarkers(const MarkerSphere& sphere, const GrowableArray<SceneLight>& staticLights,
                      const GrowableArray<SceneLight>& animatedLights,
                      const GrowableArray<ShotLight>& shots, const MarkerSettings& settings);

// A 4-vertex strip (x0, y0), (x1, y0), (x0, y1), (x1, y1), black at alpha trunc(a x 255),
// into `slot` (its old buffer is released first).
bool createTranslucentQuad(float x0, float y1, float x1, float y0, float opacity,
                           IDirect3DVertexBuffer8*& slot);

// Inside the writer's text block, with the panel's world transform set: draws the quad in its
// vertex colour blended by its alpha, then gives the writer its states back. A null quad draws
// nothing but still restores the text states.
void drawTranslucentQuad(IDirect3DVertexBuffer8* quad, const TextWriter& writer);
