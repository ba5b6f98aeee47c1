// Shot lights: the light balls fired from the camera, their flight, rest at a wall and fade.
#pragma once

#include <cstdint>

#include "assets/scene_light.h"
#include "assets/scene_model.h"
#include "core/growable_array.h"
#include "core/vec3.h"

struct ShotLight {
    Vec3 position;
    ColorRGB color;
    float range;      // shotRange when fired; the light built from the shot uses the current one
    Vec3 direction;   // unit flight direction, the zero vector once stopped
    float life;       // seconds left after stopping, 1 at firing
};
static_assert(sizeof(ShotLight) == 44, "eleven floats");

inline bool shotStopped(const ShotLight& shot) { return squaredLength(shot.direction) < 0.01f; }

// Fires one shot when the left button is held, the menu is hidden and more than
// 1 / shotsPerSecond has passed; then advances shotTimer by frameTime (every frame).
void fireShot(GrowableArray<ShotLight>& shots, float& shotTimer, unsigned char* keys,
              const Vec3& cameraPosition, const Vec3& cameraDirection, float shotsPerSecond,
              float shotRange, bool menuVisible, float frameTime);

// Flight, stop at the scene (or at the bound without collision), fade and removal.
// Does nothing unless lightsMoving.
void updateShots(GrowableArray<ShotLight>& shots, const SceneModel& scene,
                 const Vec3& cameraPosition, float shotSpeed, int32_t collisionOn,
                 int32_t lightsMoving, float frameTime);
