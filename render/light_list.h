// The per-frame light list: the scene's static lights, the twelve moving lights and the
// fired lights, in that order (a light's index is the key of its cached per-face scores).
#pragma once

#include <cstdint>

#include "assets/scene_light.h"
#include "core/growable_array.h"
#include "physics/shot_lights.h"

constexpr int AnimatedLightCount = 12;

// Fills the twelve moving lights: four green ones circling, four red ones along -z and
// four blue ones along +x.
void initAnimatedLights(GrowableArray<SceneLight>& animatedLights);

// lightAngle is the circling lights' common angle in degrees.
void updateAnimatedLights(GrowableArray<SceneLight>& animatedLights, float& lightAngle,
                          float frameTime, int32_t lightsMoving, float lightRotateSpeed);

// Rebuilds lightList; static lights keep their cached scores while they stay switched on.
void rebuildLightList(GrowableArray<SceneLight>& lightList,
                      const GrowableArray<SceneLight>& staticLights,
                      const GrowableArray<SceneLight>& animatedLights,
                      const GrowableArray<ShotLight>& shots, int32_t staticLightsOn,
                      int32_t& staticLightsWereOn, int32_t dynamicLightsOn, float shotRange);
