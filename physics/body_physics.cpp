// The body step: gravity, jumps, ground and ledge handling around the sliding sweep.
#include "physics/body_physics.h"

#include <cmath>

#include "core/input_state.h"
#include "physics/sliding_collision.h"

BodyState bodyState;

namespace {

constexpr int KeyReset = 'R';
constexpr int KeySpace = 0x20;
constexpr float MaxGroundSlopeDegrees = 60.0f;
constexpr float GroundDropFactor = 0.01f;
// The query sphere about the path's midpoint covers the whole swept body with margin.
constexpr float PathCoverFactor = 0.7072f;
constexpr float BodyMarginFactor = 1.1f;

}  // namespace

void updateBodyPhysics(BodyState& body, Camera& camera, const SceneModel& scene,
                       GrowableArray<ContactTriangle>& collisionScratch,
                       const BodySettings& settings, float frameTime, float framesPerSecond,
                       unsigned char (&keys)[256]) {
    Vec3& p = camera.position;
    const Vec3 q = camera.previousPosition;
    const float r = settings.bodyRadius;
    const Vec3 zero{0.0f, 0.0f, 0.0f};

    if (keys[KeyReset]) {
        body.velocity = zero;
        body.jumping = body.onGround = body.ledgeGrace = false;
    }

    if (settings.gravityOn) {
        if (!body.onGround) {
            if (body.jumping)
                p = settings.moveInAir ? q + (p - q) * 0.5f : q;
            else
                p.y = q.y;  // falling: free movement may not change the height
            body.velocity.y -= settings.gravity * frameTime;
        }
        if (keys[KeySpace] || keys[KeyRightButton]) {
            if (settings.jumpInAir || body.onGround || body.ledgeGrace) {
                // A walking jump carries this frame's movement as its speed.
                body.velocity = (p - q) * framesPerSecond;
                body.velocity.y = std::sqrt(2.0f * settings.jumpHeight * settings.gravity);
                body.onGround = false;
                body.jumping = true;
            }
            // One jump per key-down: the key array sets the entries again on the next press.
            keys[KeySpace] = 0;
            keys[KeyRightButton] = 0;
            p = p + body.velocity * frameTime;
        } else if (!body.onGround) {
            p = p + body.velocity * frameTime;
        }
    }

    const bool wasOnGround = body.onGround;

    if (settings.collisionOn) {
        collisionScratch.clear();
        Vec3 center = (p + q) * 0.5f;
        float queryRadius = length(p - q) * PathCoverFactor + r * BodyMarginFactor;
        gatherTriangles(scene, collisionScratch, center, queryRadius);
        p = sweepSphere(collisionScratch, p, q, r);
        if (settings.gravityOn)
            body.onGround = probeGround(collisionScratch, p, r, MaxGroundSlopeDegrees, r * GroundDropFactor);
    }

    if (settings.gravityOn) {
        if (body.onGround) {
            body.jumping = false;
            body.velocity = zero;
            body.ledgeGrace = false;
        } else if (!wasOnGround) {
            body.ledgeGrace = false;
        } else if (!body.jumping) {
            // Left the ground this frame without a jump: keep the height, and once stay on
            // ground, so walking off an edge gives two frames at the old height. The way back
            // to that height is swept too: set outright, it sank the body into stair edges,
            // and at long frames through the floor.
            const Vec3 keptHeight{p.x, q.y, p.z};
            p = settings.collisionOn ? sweepSphere(collisionScratch, keptHeight, p, r) : keptHeight;
            if (!body.ledgeGrace) {
                body.onGround = true;
                body.ledgeGrace = true;
            }
        }
    }
}
