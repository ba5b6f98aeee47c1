// View-volume planes and the box test.
#include "render/frustum.h"

#include <cmath>

namespace {

constexpr int PlaneCount = 6;

// Which clip coordinate each plane bounds (x, y or z), and whether it is w - c or w + c.
// The near plane is w + z > 0, so boxes in front of the camera but nearer than the clip
// distance are kept.
constexpr int planeAxis[PlaneCount] = {0, 0, 1, 1, 2, 2};
constexpr float planeSign[PlaneCount] = {-1.0f, 1.0f, 1.0f, -1.0f, -1.0f, 1.0f};

}  // namespace

void Frustum::fromMatrix(const Matrix4& m) {
    for (int p = 0; p < PlaneCount; ++p) {
        float plane[4];
        for (int row = 0; row < 4; ++row)
            plane[row] = m.m[row][3] + planeSign[p] * m.m[row][planeAxis[p]];
        float len = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
        for (int i = 0; i < 3; ++i) normals[p][i] = plane[i] / len;
        distances[p] = plane[3] / len;
    }
}

bool Frustum::boxVisible(const Vec3& boxMin, const Vec3& boxMax) const {
    for (int p = 0; p < PlaneCount; ++p) {
        const float* n = normals[p];
        bool passed = false;
        for (int corner = 0; corner < 8 && !passed; ++corner) {
            float x = corner & 1 ? boxMax.x : boxMin.x;
            float y = corner & 2 ? boxMax.y : boxMin.y;
            float z = corner & 4 ? boxMax.z : boxMin.z;
            passed = n[0] * x + n[1] * y + n[2] * z + distances[p] > 0.0f;
        }
        if (!passed) return false;
    }
    return true;
}

void cullScene(SceneModel& scene, const Matrix4& m) {
    Frustum frustum;
    frustum.fromMatrix(m);
    scene.sceneVisible = frustum.boxVisible(scene.boundsMin, scene.boundsMax);
    // Out of view as a whole: the objects keep last frame's flags and nothing is drawn.
    if (!scene.sceneVisible) return;
    for (SceneObject& object : scene.objects)
        object.visible = frustum.boxVisible(object.boundsMin, object.boundsMax);
}
