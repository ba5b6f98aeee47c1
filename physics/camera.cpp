// The free-look camera: key and mouse input, turning with the pole stop, the view matrix.
#include "physics/camera.h"

#include <d3d8.h>

#include <cmath>
#include <cstring>

#include "core/cursor_home.h"
#include "core/device_globals.h"
#include "core/input_state.h"

namespace {

constexpr float Pi = 3.14159265358979323846f;
constexpr float NormalSpeed = 5.0f;
constexpr float SlowSpeed = 1.0f;
constexpr float TurnPerStep = 0.3f;   // radians of key turning per unit of movement
constexpr float MouseTurn = 0.005f;   // radians per pixel

float toDegrees(float radians) { return radians * 180.0f / Pi; }

// Unused slots must be filled with NoKey: one left out would become 0, which actionDown looks up
// as an ordinary key.
struct DefaultBinding {
    CameraAction action;
    unsigned char keys[KeysPerAction];
};

constexpr DefaultBinding defaultBindings[] = {
    {ActionReset, {'R', NoKey, NoKey}},
    {ActionForward, {VK_UP, 'W', NoKey}},
    {ActionBack, {VK_DOWN, 'S', NoKey}},
    {ActionRise, {VK_HOME, NoKey, NoKey}},
    {ActionSink, {VK_END, NoKey, NoKey}},
    {ActionStrafeRight, {VK_INSERT, 'D', NoKey}},
    {ActionStrafeLeft, {VK_DELETE, 'A', NoKey}},
    {ActionTurnLeft, {VK_LEFT, NoKey, NoKey}},
    {ActionTurnRight, {VK_RIGHT, NoKey, NoKey}},
    {ActionLookUp, {VK_PRIOR, NoKey, NoKey}},
    {ActionLookDown, {VK_NEXT, NoKey, NoKey}},
    {ActionSlow, {VK_SHIFT, NoKey, NoKey}},
};

// The mouse buttons fire and jump; a click that captured the mouse must do neither.
void clearMouseButtons() {
    inputState.keys[VK_LBUTTON] = 0;
    inputState.keys[VK_RBUTTON] = 0;
}

// Turns v about the world Y axis by the angle whose cosine is c and sine is s, leaving y alone.
// Positive angles turn left: {0, 0, -1} becomes {-s, 0, -c}.
Vec3 yawed(const Vec3& v, float c, float s) { return {v.x * c + v.z * s, v.y, v.z * c - v.x * s}; }

}  // namespace

// Builds the axis-angle rotation matrix and multiplies it by v row by row. Turning {0, 0, -1} by
// 90 degrees about {1, 0, 0} gives {0, 1, 0}, so a positive pitch about `right` looks up.
Vec3 rotateAboutAxis(const Vec3& v, float angleDegrees, const Vec3& axis) {
    Vec3 n = normalizeOrZero(axis);
    float a = angleDegrees * (Pi / 180.0f);
    float c = std::cos(a), s = std::sin(a), t = 1.0f - c;
    float x = n.x, y = n.y, z = n.z;
    return {(c + x * x * t) * v.x + (x * y * t - z * s) * v.y + (x * z * t + y * s) * v.z,
            (y * x * t + z * s) * v.x + (c + y * y * t) * v.y + (y * z * t - x * s) * v.z,
            (z * x * t - y * s) * v.x + (z * y * t + x * s) * v.y + (c + z * z * t) * v.z};
}

Camera::Camera()
    : position{0, 0, 0},
      previousPosition{0, 0, 0},
      direction{0, 0, -1},
      up{0, 1, 0},
      right{1, 0, 0},
      defaultPosition{0, 0, 3},
      defaultRight{1, 0, 0},
      defaultUp{0, 1, 0},
      defaultDirection{0, 0, -1},
      keyBindings{},
      savedCursor{0, 0},
      mouseLook(0) {
    clearMouseButtons();
    // Must precede resetPose, which recentres the cursor only once mouseLook is set.
    captureMouse();
    bindDefaultKeys();
    resetPose();
}

Camera::~Camera() {
    // Without a capture savedCursor still holds its initial {0, 0}, so the cursor is left alone.
    if (mouseLook) SetCursorPos(savedCursor.x, savedCursor.y);
}

void Camera::centerCursor() const { moveCursorHome(); }

void Camera::captureMouse() {
    // Saved on the first capture only; a later call would overwrite the user's own cursor position
    // with one from during mouse look.
    if (!mouseLook) GetCursorPos(&savedCursor);
    centerCursor();
    clearMouseButtons();
    mouseLook = 1;
}

void Camera::bindDefaultKeys() {
    // Works bytewise because each key slot is one unsigned char; actions without a default row
    // stay unbound.
    std::memset(keyBindings, NoKey, sizeof keyBindings);
    for (const DefaultBinding& binding : defaultBindings)
        std::memcpy(keyBindings[binding.action], binding.keys, KeysPerAction);
}

void Camera::resetPose() {
    if (mouseLook) centerCursor();
    position = previousPosition = defaultPosition;
    right = defaultRight;
    up = defaultUp;
    direction = defaultDirection;
}

bool Camera::actionDown(CameraAction action) const {
    for (unsigned char key : keyBindings[action])
        if (key != NoKey && inputState.keys[key]) return true;
    return false;
}

void Camera::updateCamera(float framesPerSecond) {
    previousPosition = position;
    float speed = actionDown(ActionSlow) ? SlowSpeed : NormalSpeed;
    // framesPerSecond must be above zero. At 50 frames per second the normal step is 5 / 50 = 0.1
    // units and the key turn 0.1 * 0.3 = 0.03 radians.
    float step = speed / framesPerSecond;
    float turnStep = step * TurnPerStep;
    // After the start position is taken, so previousPosition becomes the default as well.
    if (actionDown(ActionReset)) resetPose();

    // Opposite keys held together cancel to zero.
    float move = 0, lift = 0, strafe = 0, yaw = 0, pitch = 0;
    if (actionDown(ActionForward)) move = step;
    if (actionDown(ActionBack)) move -= step;
    if (actionDown(ActionRise)) lift = step;
    if (actionDown(ActionSink)) lift -= step;
    if (actionDown(ActionStrafeRight)) strafe = step;
    if (actionDown(ActionStrafeLeft)) strafe -= step;
    if (actionDown(ActionTurnLeft)) yaw = turnStep;
    if (actionDown(ActionTurnRight)) yaw -= turnStep;
    if (actionDown(ActionLookUp)) pitch = turnStep;
    if (actionDown(ActionLookDown)) pitch -= turnStep;

    if (mouseLook) {
        const POINT moved = cursorOffsetFromHome();
        // Pixels are already a distance, so neither frame rate nor slow mode scales them: 100
        // pixels to the right yaw by -0.5 radians.
        yaw -= float(moved.x) * MouseTurn;
        pitch -= float(moved.y) * MouseTurn;
        returnCursorHome(moved);
    }

    // Uses the basis from before this frame's turn. Forward follows the pitch, and lift goes along
    // the camera's `up`, not the world vertical.
    position = position + direction * move + up * lift + right * strafe;
    rotateYawPitch(pitch, yaw);
    applyViewTransform();
}

// Both angles are in radians, and yaw is applied first although pitch is the first parameter.
void Camera::rotateYawPitch(float pitch, float yaw) {
    float c = std::cos(yaw), s = std::sin(yaw);
    direction = yawed(direction, c, s);
    right = yawed(right, c, s);
    up = yawed(up, c, s);

    float pitchDegrees = toDegrees(pitch);
    Vec3 candidate = rotateAboutAxis(direction, pitchDegrees, right);
    // A horizontal component changing sign means the pitch crossed a pole. From 0.1 radians below
    // the top, a pitch of 0.2 takes z from about -0.1 to +0.1, and the negative product selects
    // the stop.
    if (candidate.x * direction.x >= 0.0f && candidate.z * direction.z >= 0.0f) {
        // At a pole x and z are zero, so the sign test cannot catch further pitch. Exact
        // comparison works because the stop below stores exactly 1 or -1.
        bool atPole = (direction.y == 1.0f && pitch > 0.0f) || (direction.y == -1.0f && pitch < 0.0f);
        if (!atPole) {
            direction = candidate;
            up = rotateAboutAxis(up, pitchDegrees, right);
        }
    } else {
        // The pitch would carry the view over a pole: stop exactly at it.
        float pole = candidate.y > 0.0f ? 1.0f : -1.0f;
        // Turns `up` only by the angle left to the pole, so it stays perpendicular to the clamped
        // direction.
        up = rotateAboutAxis(up, pole * toDegrees(std::acos(pole * direction.y)), right);
        direction = {0.0f, pole, 0.0f};
    }
    // Keeps rounding errors from building up in the lengths over many frames.
    direction = normalizeOrZero(direction);
    right = normalizeOrZero(right);
    up = normalizeOrZero(up);
}

// Relies on an orthonormal basis, whose inverse is its transpose. `direction` is not negated, so
// depth grows ahead: from the default {0, 0, 3} the origin gets view z = 3.
Matrix4 Camera::viewMatrix() const {
    return {{{right.x, up.x, direction.x, 0.0f},
             {right.y, up.y, direction.y, 0.0f},
             {right.z, up.z, direction.z, 0.0f},
             {-dot(position, right), -dot(position, up), -dot(position, direction), 1.0f}}};
}

void Camera::applyViewTransform() const {
    // Without a device (unit tests) there is nothing to load.
    if (!d3dDevice) return;
    Matrix4 view = viewMatrix();
    D3DMATRIX world;
    static_assert(sizeof world == sizeof view, "same 4x4 float layout");
    std::memcpy(&world, &view, sizeof world);
    // Setting another world matrix afterwards replaces the camera transform.
    d3dDevice->SetTransform(D3DTS_WORLD, &world);
}
