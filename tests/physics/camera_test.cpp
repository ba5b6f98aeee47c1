/*
 * Drives the camera through single frames of simulated input and checks the pose it ends in. Input
 * reaches it by two routes: a global key array the tests write directly, and a cursor moved by
 * SetCursorPos or injected mouse motion. updateCamera takes frames per second, not a duration, so
 * 10 means a tenth of a second. Display size, window and cursor must be ready before a Camera is
 * built, because construction already saves and moves the cursor. The window fixtures repeat the
 * mouse checks against a client area instead of the configured size, and the last test covers the
 * rotation function alone.
 */
#include "physics/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <memory>

#include "case_name.h"
#include "core/device_globals.h"
#include "core/input_state.h"
#include "support/placed_main_window.h"
#include "core/startup_config.h"
#include "win32_hooks.h"

namespace {

constexpr float Pi = 3.14159265358979323846f;

// Compares component by component for results that pass through sine, cosine or float sums. Poses
// that must come out exact use EXPECT_EQ instead.
void expectNear(const Vec3& got, const Vec3& expected, float tolerance = 1e-6f) {
    EXPECT_NEAR(got.x, expected.x, tolerance);
    EXPECT_NEAR(got.y, expected.y, tolerance);
    EXPECT_NEAR(got.z, expected.z, tolerance);
}

POINT cursor() {
    POINT p;
    GetCursorPos(&p);
    return p;
}

class CameraTest : public ::testing::Test {
protected:
    // The 800 x 600 size puts the cursor's home at (400, 300) when there is no window. The keys
    // are global and outlive a test, so they are cleared here.
    void SetUp() override {
        win32UseVirtualCursor(true);
        configWidth = 800;
        configHeight = 600;
        std::memset(inputState.keys, 0, sizeof inputState.keys);
    }
    // Only presses: keys already down stay down, so a test that needs a release clears the whole
    // array first.
    void hold(std::initializer_list<int> keys) {
        for (int key : keys) inputState.keys[key] = 1;
    }
};

TEST_F(CameraTest, ConstructionCapturesTheMouseAndDestructionGivesItBack) {
    SetCursorPos(123, 45);
    hold({VK_LBUTTON, VK_RBUTTON});
    {
        Camera camera;
        EXPECT_EQ(camera.savedCursor.x, 123);
        EXPECT_EQ(camera.savedCursor.y, 45);
        EXPECT_EQ(cursor().x, 400);
        EXPECT_EQ(cursor().y, 300);
        // Buttons held before the capture are cleared, so an earlier click does not carry over
        // into the camera's input.
        EXPECT_EQ(inputState.keys[VK_LBUTTON], 0);
        EXPECT_EQ(inputState.keys[VK_RBUTTON], 0);
        EXPECT_EQ(camera.mouseLook, 1);
        EXPECT_EQ(camera.position, (Vec3{0, 0, 3}));
        EXPECT_EQ(camera.previousPosition, (Vec3{0, 0, 3}));
        // A second capture keeps the first saved position.
        SetCursorPos(7, 8);
        camera.captureMouse();
        EXPECT_EQ(camera.savedCursor.x, 123);
    }
    // The camera's scope has ended. Had the second capture saved (7, 8), the cursor would be given
    // back there instead.
    EXPECT_EQ(cursor().x, 123);
    EXPECT_EQ(cursor().y, 45);
}

TEST_F(CameraTest, DefaultBindingsFillThreeSlotsPerAction) {
    Camera camera;
    // Rows follow the action order and columns the slot order. The comparison is bytewise, so an
    // unused slot must hold NoKey, not 0.
    const unsigned char expected[CameraActionCount][KeysPerAction] = {
        {'R', NoKey, NoKey},      {VK_UP, 'W', NoKey},     {VK_DOWN, 'S', NoKey},
        {VK_HOME, NoKey, NoKey},  {VK_END, NoKey, NoKey},  {VK_INSERT, 'D', NoKey},
        {VK_DELETE, 'A', NoKey},  {VK_LEFT, NoKey, NoKey}, {VK_RIGHT, NoKey, NoKey},
        {VK_PRIOR, NoKey, NoKey}, {VK_NEXT, NoKey, NoKey}, {VK_SHIFT, NoKey, NoKey}};
    EXPECT_EQ(std::memcmp(camera.keyBindings, expected, sizeof expected), 0);
    // An empty slot never counts as down, even if entry 255 of the key array is set.
    inputState.keys[NoKey] = 1;
    camera.updateCamera(60.0f);
    EXPECT_EQ(camera.position, (Vec3{0, 0, 3}));
}

struct MoveCase {
    const char* name;
    int keys[3];  // 0 for none
    // The camera moves 5 units a second, or 1 with Shift. One frame of 0.1 s from z = 3 therefore
    // gives 2.5 for W and 2.9 for Shift W.
    Vec3 expected;  // position after one frame at 10 frames per second
    friend void PrintTo(const MoveCase& c, std::ostream* out) { *out << c.name; }
};

class CameraMove : public CameraTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(CameraMove, MovesAlongItsOwnAxes) {
    const MoveCase& c = GetParam();
    Camera camera;
    // Unused entries are 0 and write 0 into keys[0], so the padding presses nothing.
    for (int key : c.keys) inputState.keys[key] = key != 0;
    camera.updateCamera(10.0f);
    expectNear(camera.position, c.expected);
    EXPECT_EQ(camera.previousPosition, (Vec3{0, 0, 3})) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CameraMove,
    ::testing::Values(MoveCase{"W", {'W'}, {0, 0, 2.5f}}, MoveCase{"Up", {VK_UP}, {0, 0, 2.5f}},
                      MoveCase{"S", {'S'}, {0, 0, 3.5f}}, MoveCase{"W and S", {'W', 'S'}, {0, 0, 3}},
                      MoveCase{"W and Down", {'W', VK_DOWN}, {0, 0, 3}},
                      MoveCase{"Shift W", {VK_SHIFT, 'W'}, {0, 0, 2.9f}},
                      MoveCase{"D", {'D'}, {0.5f, 0, 3}}, MoveCase{"Delete", {VK_DELETE}, {-0.5f, 0, 3}},
                      MoveCase{"Home", {VK_HOME}, {0, 0.5f, 3}}, MoveCase{"End", {VK_END}, {0, -0.5f, 3}},
                      MoveCase{"W D Home", {'W', 'D', VK_HOME}, {0.5f, 0.5f, 2.5f}}),
    caseName<MoveCase>);

TEST_F(CameraTest, KeysTurnAndShiftSlowsThem) {
    // 1.5 rad/s normally, 0.3 rad/s with Shift: 0.15 and 0.03 rad in a tenth of a second.
    for (bool slow : {false, true}) {
        Camera camera;
        // The first pass leaves VK_LEFT down in the shared array; clearing it makes each pass
        // start from its own keys.
        std::memset(inputState.keys, 0, sizeof inputState.keys);
        hold({VK_LEFT});
        if (slow) hold({VK_SHIFT});
        camera.updateCamera(10.0f);
        float yaw = slow ? 0.03f : 0.15f;
        // A left turn swings the view from -z towards -x and the right vector from +x towards -z.
        // For 0.15 rad the direction is about (-0.149, 0, -0.989).
        expectNear(camera.direction, {-std::sin(yaw), 0, -std::cos(yaw)});
        expectNear(camera.right, {std::cos(yaw), 0, -std::sin(yaw)});
    }
    Camera camera;
    std::memset(inputState.keys, 0, sizeof inputState.keys);
    hold({VK_PRIOR});
    camera.updateCamera(10.0f);
    expectNear(camera.direction, {0, std::sin(0.15f), -std::cos(0.15f)});
    expectNear(camera.up, {0, std::cos(0.15f), std::sin(0.15f)});
}

TEST_F(CameraTest, MouseTurnsFivehundredthsOfARadianPerPixelWithShiftOrNot) {
    for (bool slow : {false, true}) {
        Camera camera;
        if (slow) hold({VK_SHIFT});
        win32InjectMouseMove(20, 0);  // right: turn right by 0.1
        camera.updateCamera(60.0f);
        expectNear(camera.direction, {std::sin(0.1f), 0, -std::cos(0.1f)});
        // The cursor is put back after its offset is read. Left at 420, it would count the same 20
        // pixels again in the next frame.
        EXPECT_EQ(cursor().x, 400);
        EXPECT_EQ(cursor().y, 300);
        // The 20 pixels left undo the first turn exactly, so only the pitch of 10 * 0.005 = 0.05
        // rad remains.
        win32InjectMouseMove(-20, 10);  // back left, and down: look down by 0.05
        camera.updateCamera(60.0f);
        expectNear(camera.direction, {0, -std::sin(0.05f), -std::cos(0.05f)});
    }
}

TEST_F(CameraTest, HalfTheOddDisplaySizeIsTheIntegerCenter) {
    // 801 / 2 is 400 in integers. Measuring the offset from 400.5 would turn the camera by 0.0025
    // rad in a frame without motion.
    configWidth = 801;
    configHeight = 601;
    Camera camera;
    EXPECT_EQ(cursor().x, 400);
    EXPECT_EQ(cursor().y, 300);
    camera.updateCamera(60.0f);
    EXPECT_EQ(camera.direction, (Vec3{0, 0, -1}));
}

TEST_F(CameraTest, PitchStopsAtThePole) {
    Camera camera;
    win32InjectMouseMove(0, -400);  // 2 radians up: past the pole in one frame
    camera.updateCamera(60.0f);
    // Exact comparison: at the pole no rounding residue may remain in x or z. The up vector has
    // tipped back to +z, which keeps the basis perpendicular.
    EXPECT_EQ(camera.direction, (Vec3{0, 1, 0}));
    expectNear(camera.up, {0, 0, 1});
    EXPECT_EQ(camera.right, (Vec3{1, 0, 0}));
    // Further up is ignored.
    win32InjectMouseMove(0, -10);
    camera.updateCamera(60.0f);
    EXPECT_EQ(camera.direction, (Vec3{0, 1, 0}));
    // Yaw at the pole turns right and up but not the direction.
    win32InjectMouseMove(-20, 0);
    camera.updateCamera(60.0f);
    EXPECT_EQ(camera.direction, (Vec3{0, 1, 0}));
    expectNear(camera.right, {std::cos(0.1f), 0, -std::sin(0.1f)});
    expectNear(camera.up, {std::sin(0.1f), 0, std::cos(0.1f)});
    // Down works again.
    win32InjectMouseMove(0, 100);
    // 100 pixels are 0.5 rad, so y becomes cos(0.5), about 0.878. This holds only if the excess
    // beyond the pole was dropped: stored, it would have to be undone before the view came down.
    camera.updateCamera(60.0f);
    EXPECT_NEAR(camera.direction.y, std::cos(0.5f), 1e-6f);
    EXPECT_NEAR(length(camera.direction), 1.0f, 1e-6f);
    EXPECT_NEAR(dot(camera.direction, camera.up), 0.0f, 1e-6f);
}

TEST_F(CameraTest, PitchStopsAtTheLowerPoleToo) {
    Camera camera;
    win32InjectMouseMove(0, 400);
    camera.updateCamera(60.0f);
    EXPECT_EQ(camera.direction, (Vec3{0, -1, 0}));
    expectNear(camera.up, {0, 0, -1});
    win32InjectMouseMove(0, 10);
    camera.updateCamera(60.0f);
    EXPECT_EQ(camera.direction, (Vec3{0, -1, 0}));
}

TEST_F(CameraTest, ResetRestoresTheDefaultPoseAndStillMovesThisFrame) {
    Camera camera;
    hold({'W', VK_LEFT});
    // Five frames of walking and turning leave both position and direction away from their
    // defaults, so the reset has something to restore in each.
    for (int i = 0; i < 5; ++i) camera.updateCamera(10.0f);
    std::memset(inputState.keys, 0, sizeof inputState.keys);
    // 390 pixels left of the centre would turn the camera by 1.95 rad if this offset were read.
    SetCursorPos(10, 10);
    hold({'R'});
    camera.updateCamera(10.0f);
    // The cursor moved from (10, 10) is read after the reset recentred it: no turn.
    EXPECT_EQ(camera.position, (Vec3{0, 0, 3}));
    // The previous position is reset as well, so the jump home does not look like a move made
    // during the frame.
    EXPECT_EQ(camera.previousPosition, camera.position);
    EXPECT_EQ(camera.direction, (Vec3{0, 0, -1}));
    EXPECT_EQ(cursor().x, 400);
    // R is still down, so this frame resets first and then walks: 3 - 0.5 = 2.5, with the default
    // position as the previous one.
    hold({'W'});
    camera.updateCamera(10.0f);
    EXPECT_EQ(camera.previousPosition, (Vec3{0, 0, 3}));
    expectNear(camera.position, {0, 0, 2.5f});
}

TEST_F(CameraTest, ViewMatrixHasTheBasisInItsColumns) {
    Camera camera;
    // Turn left by a quarter turn: 1.5 rad/s at 3 / pi frames per second.
    hold({VK_LEFT, 'W'});
    camera.updateCamera(3.0f / Pi);
    // Moved before turning: 5 * pi / 3 along -z.
    const float z = 3.0f - 5.0f * Pi / 3.0f;
    Matrix4 m = camera.viewMatrix();
    // Points are row vectors, so right, up and direction fill the first three columns and the
    // translation the bottom row. After the turn right is (0, 0, -1) and direction (-1, 0, 0). The
    // translation is minus the position's dot product with each: z, 0 and 0.
    const float expected[4][4] = {{0, 0, -1, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0}, {z, 0, 0, 1}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(m.m[r][c], expected[r][c], 1e-5f) << r << c;
    // A point one unit ahead lands on the view axis, one unit deep.
    Vec3 ahead{-1, 0, z};
    float viewX = ahead.x * m.m[0][0] + ahead.y * m.m[1][0] + ahead.z * m.m[2][0] + m.m[3][0];
    float viewZ = ahead.x * m.m[0][2] + ahead.y * m.m[1][2] + ahead.z * m.m[2][2] + m.m[3][2];
    EXPECT_NEAR(viewX, 0.0f, 1e-5f);
    EXPECT_NEAR(viewZ, 1.0f, 1e-5f);
}

class CameraInAWindow : public CameraTest {
protected:
    // The window must exist before the test body builds its camera, since the constructor places
    // the cursor by it. The base setup is called explicitly because this override replaces it.
    void SetUp() override {
        CameraTest::SetUp();
        placed = std::make_unique<PlacedMainWindow>();
        ASSERT_NE(mainWindow, nullptr);
    }
    void TearDown() override { placed.reset(); }
    std::unique_ptr<PlacedMainWindow> placed;
};

TEST_F(CameraInAWindow, HoldsTheCursorAtTheClientAreasCentreAndTurnsFromThere) {
    Camera camera;
    EXPECT_EQ(cursor().x, 960);
    EXPECT_EQ(cursor().y, 540);
    camera.updateCamera(60.0f);
    EXPECT_EQ(camera.direction, (Vec3{0, 0, -1}));
    win32InjectMouseMove(20, 0);
    camera.updateCamera(60.0f);
    expectNear(camera.direction, {std::sin(0.1f), 0, -std::cos(0.1f)});
    EXPECT_EQ(cursor().x, 960);
    EXPECT_EQ(cursor().y, 540);
}

TEST_F(CameraInAWindow, AMovedWindowTurnsNothingAndTakesTheCursorAlong) {
    Camera camera;
    // Moves the client centre from (960, 540) to (500, 350) while the cursor stays behind.
    // Measured from the new centre, that gap of 460 pixels would turn the camera by 2.3 rad, so
    // the offset must be taken from where the cursor was last put.
    ASSERT_TRUE(SetWindowPos(mainWindow, nullptr, 92, 19, 0, 0, SWP_NOSIZE));
    camera.updateCamera(60.0f);
    EXPECT_EQ(camera.direction, (Vec3{0, 0, -1}));
    EXPECT_EQ(cursor().x, 500);
    EXPECT_EQ(cursor().y, 350);
    // The reset must also look up the window's present place when it recentres the cursor.
    hold({'R'});
    ASSERT_TRUE(SetWindowPos(mainWindow, nullptr, 552, 209, 0, 0, SWP_NOSIZE));
    camera.updateCamera(60.0f);
    EXPECT_EQ(cursor().x, 960);
}

// After each change the cursor is home again, so the next frame, with no motion, turns nothing.
struct HomeCase {
    const char* name;
    POINT motion;       // of the mouse
    POINT outerCorner;  // where the window is moved to
    POINT home;         // the client area's centre on the screen afterwards
    friend void PrintTo(const HomeCase& c, std::ostream* out) { *out << c.name; }
};

class CameraGoingHome : public CameraInAWindow, public ::testing::WithParamInterface<HomeCase> {};

TEST_P(CameraGoingHome, PutsTheCursorHomeSoTheNextFrameTurnsNothing) {
    const HomeCase& c = GetParam();
    Camera camera;
    ASSERT_TRUE(SetWindowPos(mainWindow, nullptr, c.outerCorner.x, c.outerCorner.y, 0, 0, SWP_NOSIZE));
    // The window has already moved, but the cursor is still where construction put it, so the
    // motion starts from the old home.
    win32InjectMouseMove(c.motion.x, c.motion.y);
    camera.updateCamera(60.0f);
    EXPECT_EQ(cursor().x, c.home.x);
    EXPECT_EQ(cursor().y, c.home.y);
    const Vec3 turned = camera.direction;
    camera.updateCamera(60.0f);
    // One leftover pixel would turn the view by 0.005 rad, far beyond the tolerance.
    expectNear(camera.direction, turned);  // only renormalised
}

// The client centre lies (408, 331) from the outer corner: a corner at (652, 209) gives a home at
// (1060, 540).
INSTANTIATE_TEST_SUITE_P(
    Table, CameraGoingHome,
    ::testing::Values(HomeCase{"Right", {1, 0}, {552, 209}, {960, 540}},
                      HomeCase{"Down", {0, 1}, {552, 209}, {960, 540}},
                      HomeCase{"UpLeft", {-7, -3}, {552, 209}, {960, 540}},
                      HomeCase{"WindowMovedAcross", {0, 0}, {652, 209}, {1060, 540}},
                      HomeCase{"WindowMovedUp", {0, 0}, {552, 109}, {960, 440}}),
    caseName<HomeCase>);

TEST_F(CameraInAWindow, InFullScreenTheCursorIsHeldAtTheModesCentre) {
    // Set before construction, which already chooses the home: half of 800 x 600, although a
    // window exists.
    fullscreen = true;
    Camera camera;
    EXPECT_EQ(cursor().x, 400);
    EXPECT_EQ(cursor().y, 300);
    win32InjectMouseMove(0, 10);
    camera.updateCamera(60.0f);
    expectNear(camera.direction, {0, -std::sin(0.05f), -std::cos(0.05f)});
}

TEST(RotateAboutAxis, IsRightHandedInDegrees) {
    // The arguments are vector, degrees and axis. A quarter turn about +x carries -z to +y.
    expectNear(rotateAboutAxis({0, 0, -1}, 90, {1, 0, 0}), {0, 1, 0});
    expectNear(rotateAboutAxis({1, 0, 0}, 90, {0, 5, 0}), {0, 0, -1});  // axis normalized first
    // A full turn must return the input. The wider tolerance allows for rounding in the larger
    // components.
    expectNear(rotateAboutAxis({1, 2, 3}, 360, {0.3f, -0.4f, 0.5f}), {1, 2, 3}, 1e-5f);
    // A zero axis leaves only the cosine term.
    expectNear(rotateAboutAxis({2, 4, -6}, 60, {0, 0, 0}), {1, 2, -3});
}

}  // namespace
