// The player's eye: position and view basis, key bindings, mouse look with cursor recentring,
// and the view matrix it loads into the device's world transform.
#pragma once

#include <windows.h>

#include "core/matrix4.h"
#include "core/vec3.h"

// Camera actions, in the order of their key-binding rows.
enum CameraAction {
    ActionReset,
    ActionForward,
    ActionBack,
    ActionRise,
    ActionSink,
    ActionStrafeRight,
    ActionStrafeLeft,
    ActionTurnLeft,
    ActionTurnRight,
    ActionLookUp,
    ActionLookDown,
    ActionSlow,
    CameraActionCount
};

constexpr int KeysPerAction = 3;
constexpr unsigned char NoKey = 255;

class Camera {
public:
    Camera();
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;
    virtual ~Camera();

    void captureMouse();
    void bindDefaultKeys();
    void resetPose();
    // One frame of key and mouse movement and turning, then applyViewTransform.
    void updateCamera(float framesPerSecond);
    // Yaw about the world vertical, then pitch about `right`, stopping at the poles.
    void rotateYawPitch(float pitch, float yaw);
    // The view matrix (row vectors) of the current position and basis.
    Matrix4 viewMatrix() const;
    // Loads viewMatrix into the world-transform slot; the view slot stays identity.
    void applyViewTransform() const;

    Vec3 position;
    Vec3 previousPosition;  // where the latest updateCamera started
    Vec3 direction;
    Vec3 up;
    Vec3 right;
    Vec3 defaultPosition;
    Vec3 defaultRight;
    Vec3 defaultUp;
    Vec3 defaultDirection;
    unsigned char keyBindings[CameraActionCount][KeysPerAction];  // NoKey marks an empty slot
    POINT savedCursor;        // screen position before mouse look began
    unsigned char mouseLook;  // stays on once captureMouse ran

private:
    bool actionDown(CameraAction action) const;
    void centerCursor() const;
};

// v turned right-handedly about axis (normalized first; a zero axis leaves cos * v).
Vec3 rotateAboutAxis(const Vec3& v, float angleDegrees, const Vec3& axis);
