// Rays against a loaded scene's triangles, to tell open space from solid and to check which
// way faces look.
#pragma once

#include "assets/scene_model.h"
#include "core/vec3.h"

struct RayHit {
    bool found = false;
    double distance = 0;
    Vec3 normal{0, 0, 0};  // the stored face normal of the nearest face, front or back
    int object = -1;
};

// The nearest face the ray from origin along a unit direction meets, at a distance of more
// than 1e-4.
RayHit castRay(const SceneModel& scene, const Vec3& origin, const Vec3& direction);

// Open space is where rays along all six axes first meet a face from its front: closed walls
// all round, every one looking into the room.
bool inOpenSpace(const SceneModel& scene, const Vec3& point);
