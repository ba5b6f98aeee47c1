// View-volume culling: the six planes of world x projection and the box test that sets the
// scene's and the objects' visibility flags.
#pragma once

#include "assets/scene_model.h"
#include "core/matrix4.h"
#include "core/vec3.h"

class Frustum {
public:
    virtual ~Frustum() = default;

    // Planes from M = camera matrix x projection, row vectors, not transposed.
    void fromMatrix(const Matrix4& m);
    // False only when all eight corners lie on the outer side of one plane (on it counts
    // as outside).
    bool boxVisible(const Vec3& boxMin, const Vec3& boxMax) const;

    // In the order right, left, bottom, top, far, near; a point is inside a plane when
    // normal.p + distance > 0.
    float normals[6][3];
    float distances[6];
};

// Sets sceneVisible and, when the scene can be seen at all, every object's visible flag.
void cullScene(SceneModel& scene, const Matrix4& m);
