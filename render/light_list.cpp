// The moving lights' paths and the per-frame rebuild of the light list.
#include "render/light_list.h"

#include <cmath>

namespace {

// Moves a fixed set of animated lights and assembles the frame's light list from static, animated
// and fired lights. initAnimatedLights must run first, because updateAnimatedLights addresses the
// lights by position: 0 to 3 circle, 4 to 7 slide along z and 8 to 11 slide along x.
// rebuildLightList then copies the enabled groups into lightList and uses needsUpdate to tell
// which lights need their per-face scores computed again.
constexpr float AnimatedRange = 4.0f;
constexpr float DegreesToRadians = 3.14159265358979f / 180.0f;

SceneLight makeLight(Vec3 position, ColorRGB color, float range) {
    return SceneLight{position, color, range, 1};
}

// The four lights sit 90 degrees apart on a circle of radius 4.5 around (0, 2, -5); at angle 0,
// light 1 is at (4.5, 2, -5).
void placeOnCircle(SceneLight& light, int i, float angleDegrees) {
    float a = (i * 0.25f * 360.0f + angleDegrees) * DegreesToRadians;
    light.position = {4.5f * std::sin(a), 2.0f, 4.5f * std::cos(a) - 5.0f};
}

}  // namespace

void initAnimatedLights(GrowableArray<SceneLight>& animatedLights) {
    animatedLights.clear();
    const ColorRGB green{0, 1, 0}, red{1, 0, 0}, blue{0, 0, 1};
    for (int i = 0; i < 4; ++i) {
        SceneLight light = makeLight({0, 0, 0}, green, AnimatedRange);
        placeOnCircle(light, i, 0.0f);
        animatedLights.append(light);
    }
    const float redZ[4] = {5.5f, -2.25f, -10.0f, -17.75f};
    for (float z : redZ) animatedLights.append(makeLight({0.0f, 2.5f, z}, red, AnimatedRange));
    const float blueX[4] = {-9.5f, -4.5f, 0.5f, 5.5f};
    for (float x : blueX) animatedLights.append(makeLight({x, 2.0f, -5.0f}, blue, AnimatedRange));
}

void updateAnimatedLights(GrowableArray<SceneLight>& animatedLights, float& lightAngle,
                          float frameTime, int32_t lightsMoving, float lightRotateSpeed) {
    if (lightsMoving) {
        lightAngle += frameTime * lightRotateSpeed;
        // Back to 0 rather than reduced by 360: the circle jumps a little at the wrap.
        if (lightAngle > 360.0f) lightAngle = 0.0f;
    }
    // Positions are computed afresh from the angle, not moved step by step, so rounding errors do
    // not build up in the circle.
    for (int i = 0; i < 4; ++i) placeOnCircle(animatedLights[i], i, lightAngle);
    if (!lightsMoving) return;
    // The wraps are four times each row's spacing, so the rows stay evenly spaced.
    float slide = frameTime * lightRotateSpeed * 0.15f;
    for (int i = 4; i < 8; ++i) {
        float& z = animatedLights[i].position.z;
        z -= slide;
        if (z < -25.5f) z += 31.0f;
    }
    for (int i = 8; i < 12; ++i) {
        float& x = animatedLights[i].position.x;
        x += slide;
        if (x > 9.5f) x -= 20.0f;
    }
}

void rebuildLightList(GrowableArray<SceneLight>& lightList,
                      const GrowableArray<SceneLight>& staticLights,
                      const GrowableArray<SceneLight>& animatedLights,
                      const GrowableArray<ShotLight>& shots, int32_t staticLightsOn,
                      int32_t& staticLightsWereOn, int32_t dynamicLightsOn, float shotRange) {
    lightList.clear();
    if (staticLightsOn) {
        // Static lights are scored in the first frame they are on, then reuse their scores.
        for (const SceneLight& light : staticLights) {
            SceneLight copy = light;
            // Only the copy is cleared. Static lights come first in the list, so their indices
            // match last frame's and the scores stored under them still apply; growFaceLights
            // marks the lights again when it enlarges the arrays.
            if (staticLightsWereOn) copy.needsUpdate = 0;
            lightList.append(copy);
        }
        staticLightsWereOn = 1;
    } else {
        // While static lights are off, other lights can take their indices and overwrite those
        // scores, so the next switch-on must score them again.
        staticLightsWereOn = 0;
    }
    if (dynamicLightsOn)
        for (const SceneLight& light : animatedLights) lightList.append(light);
    for (const ShotLight& shot : shots) {
        // A stopped shot's reach shrinks with its life: shotRange 4 and life 0.5 give 2.
        float range = shotStopped(shot) ? shotRange * shot.life : shotRange;
        lightList.append(makeLight(shot.position, shot.color, range));
    }
    if (lightList.empty())
        lightList.append(makeLight({1000.0f, 1000.0f, 1000.0f}, {0, 0, 0}, 10.0f));
}
