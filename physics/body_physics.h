// The walking body: gravity, jumping, landing, the grace frames at ledges, and the collision
// sweep of the body sphere from the frame's start position to where the camera moved.
#pragma once

#include <cstdint>

#include "assets/scene_model.h"
#include "core/growable_array.h"
#include "core/vec3.h"
#include "physics/camera.h"
#include "physics/geometry_queries.h"

struct BodyState {
    Vec3 velocity;  // units per second, used while airborne
    bool jumping;
    bool onGround;
    bool ledgeGrace;  // the extra frame on ground after walking off an edge was given
};

// The body of the program's run: it outlives every Application, also the one rebuilt when
// switching between window and full screen.
extern BodyState bodyState;

// The settings the body step reads; flags as the settings hold them (0 = off).
struct BodySettings {
    int32_t gravityOn;
    int32_t collisionOn;
    int32_t moveInAir;
    int32_t jumpInAir;
    float gravity;     // units per second squared
    float jumpHeight;  // units
    float bodyRadius;  // units
};

// One frame: turns the camera's free movement into the body's, in place in camera.position.
// Clears the jump keys of `keys` when they were seen.
void updateBodyPhysics(BodyState& body, Camera& camera, const SceneModel& scene,
                       GrowableArray<ContactTriangle>& collisionScratch,
                       const BodySettings& settings, float frameTime, float framesPerSecond,
                       unsigned char (&keys)[256]);
