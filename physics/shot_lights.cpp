// Firing, flight, rest and fade of the shot lights.
#include "physics/shot_lights.h"

#include <algorithm>
#include <cstdlib>

#include "core/input_state.h"
#include "physics/geometry_queries.h"

namespace {

constexpr int KeyShift = 0x10;
constexpr float ShotRadius = 0.2f;

float randomUnit() { return static_cast<float>(std::rand()) / 32767.0f; }

bool outsideBox(const Vec3& p, const Vec3& boxMin, const Vec3& boxMax) {
    return p.x < boxMin.x || p.y < boxMin.y || p.z < boxMin.z || p.x > boxMax.x ||
           p.y > boxMax.y || p.z > boxMax.z;
}

}  // namespace

void fireShot(GrowableArray<ShotLight>& shots, float& shotTimer, unsigned char* keys,
              const Vec3& cameraPosition, const Vec3& cameraDirection, float shotsPerSecond,
              float shotRange, bool menuVisible, float frameTime) {
    if (keys[KeyLeftButton] && !menuVisible && 1.0f / shotsPerSecond < shotTimer) {
        // The draws are taken in this order and the third becomes red.
        float g1 = randomUnit();
        float g2 = randomUnit();
        float g3 = randomUnit();
        ShotLight shot;
        shot.position = cameraPosition + cameraDirection * 0.3f;
        shot.color = {g3, g2, g1};
        shot.range = shotRange;
        shot.direction = cameraDirection;
        shot.life = 1.0f;
        shots.append(shot);
        shotTimer = 0.0f;
        // With Shift each click fires one light: the next shot needs a new press.
        if (keys[KeyShift]) keys[KeyLeftButton] = 0;
    }
    shotTimer += frameTime;
}

void updateShots(GrowableArray<ShotLight>& shots, const SceneModel& scene,
                 const Vec3& cameraPosition, float shotSpeed, int32_t collisionOn,
                 int32_t lightsMoving, float frameTime) {
    if (!lightsMoving) return;
    float bound2 = std::max({squaredLength(scene.boundsMin), squaredLength(scene.boundsMax),
                             squaredLength(cameraPosition)});
    for (int i = 0; i < shots.size();) {
        ShotLight& shot = shots[i];
        shot.position += shot.direction * (shotSpeed * frameTime);
        if (collisionOn) {
            // Only the contact matters; the shot stays where its flight put it.
            Vec3 pushed = pushOutOfScene(scene, shot.position, ShotRadius);
            if (pushed != shot.position || outsideBox(shot.position, scene.boundsMin, scene.boundsMax))
                shot.direction = {0.0f, 0.0f, 0.0f};
        } else if (squaredLength(shot.position) > bound2) {
            shot.direction = {0.0f, 0.0f, 0.0f};
        }
        if (shotStopped(shot)) shot.life -= frameTime;
        if (shot.life < 0.0f) {
            shots.removeAt(i);
            continue;
        }
        ++i;
    }
}
