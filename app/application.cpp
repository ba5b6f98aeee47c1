// The Application's construction with the setting defaults, its start-up sequence and its
// teardown.
#include "application.h"

#include "device_setup.h"
#include "interface_steps.h"

#include "core/data_folder.h"
#include "core/device_globals.h"
#include "core/startup_config.h"
#include "render/light_list.h"
#include "render/light_ranking.h"
#include "render/pass_batches.h"

#include <cstdlib>

namespace {

constexpr const char* roomFile = "data/Vostdxmodel/room1.ase";
// The first batches are built for more passes than the setting allows, so raising it later
// finds them ready.
constexpr int firstBatchPasses = 100;
// Equals the constructor's cubeNormalizerSize; with another value
// rebuildCubeNormalizerOnSizeChange() would see a difference and build the cube map again.
constexpr int firstCubeSize = 64;

}  // namespace

Application::Application()
    : lightAngle(0.0f),
      currentCubeSize(0),
      ps11Supported(0),
      ps14Supported(0),
      menuVisible(0),
      switchLanguage(0),
      lightingMode(1),
      maxLightsPerTriangle(50),
      staticLightsOn(1),
      staticLightsWereOn(1),
      dynamicLightsOn(1),
      ambientColor{0.1f, 0.1f, 0.1f},
      cubeNormalizerSize(64),
      showLights(1),
      wireFrame(0),
      cullFace(1),
      lightsMoving(1),
      lightRotateSpeed(30.0f),
      shotSpeed(5.0f),
      shotRange(3.0f),
      shotsPerSecond(10.0f),
      shotTimer(0.0f),
      anisotropy(0),
      printStatistics(0),
      printVariables(0),
      collisionOn(1),
      gravityOn(0),
      moveInAir(1),
      jumpInAir(0),
      gravity(9.81f),
      jumpHeight(1.5f),
      bodyRadius(0.5f),
      appliedAnisotropy(0),
      savedCursorPos{0, 0},
      frameTimer(),
      helpQuad(nullptr),
      framesPerSecond(200.0f),
      frameTime(0.005f),
      frameRate{} {}

// Must run while the device still exists, because the help panel's vertex buffer belongs to it;
// the message loop therefore calls deleteApplication() before destroyAppWindow().
Application::~Application() {
    // Still null when start() failed before startupPointC() created the panel.
    if (helpQuad) helpQuad->Release();
    // Balances the hide done when the menu was closed.
    if (!menuVisible) ShowCursor(TRUE);
}

// Stops at the first failing step and leaves the clean-up to the caller. The shader support must
// be read first, since loadShaderPrograms() and startupPointE() both depend on ps14Supported.
bool Application::start(unsigned int randomSeed) {
    // Marks the menu as visible before any step can fail, so the destructor of a failed start does
    // not touch the cursor count.
    startupPointA(*this);
    if (!readPixelShaderSupport()) return false;
    // The first frame moves camera and lights with this pair, as measureFrameTime() runs only near
    // the frame's end. The two must agree: 1 / 200 = 0.005 s.
    framesPerSecond = 200.0f;
    frameTime = 0.005f;
    std::srand(randomSeed);
    setupDeviceState();
    if (!startupPointB(*this)) return false;
    if (!loadShaderPrograms()) return false;
    if (!startCubeNormalizer()) return false;
    if (!startScene()) return false;
    if (!startupPointE(*this)) return false;
    startCamera();
    return true;
}

bool Application::readPixelShaderSupport() {
    // The major version sits in bits 8 to 15 and the minor in bits 0 to 7: 0xFFFF0104 gives 1 and
    // 4.
    const DWORD major = (deviceCaps.PixelShaderVersion >> 8) & 0xFF;
    const DWORD minor = deviceCaps.PixelShaderVersion & 0xFF;
    // A major version of 2 or more passes both tests whatever its minor, and 0 fails both. Version
    // 1.3 sets ps11Supported but not ps14Supported.
    ps11Supported = major != 0 && (major != 1 || minor >= 1);
    ps14Supported = major != 0 && (major != 1 || minor >= 4);
    if (!ps11Supported) {
        MessageBoxA(mainWindow, "Program need pixel shader 1.1", "ERROR", MB_OK);
        return false;
    }
    return true;
}

bool Application::loadShaderPrograms() {
    if (!vsOneLight.load(dataFile(vsOneLightFile).c_str(), litVertexDeclaration)) return false;
    if (!vsTwoLights.load(dataFile(vsTwoLightsFile).c_str(), litVertexDeclaration)) return false;
    // Without pixel shader 1.4 the slots from FirstPs14Program on stay unloaded; readModeKeys()
    // then ignores keys 4 to 7.
    const int programCount = ps14Supported ? PixelProgramCount : FirstPs14Program;
    for (int i = 0; i < programCount; ++i)
        if (!pixelPrograms[i].load(dataFile(pixelProgramFiles[i]).c_str())) return false;
    return true;
}

bool Application::startCubeNormalizer() {
    currentCubeSize = firstCubeSize;
    return cubeNormalizer.build(firstCubeSize);
}

bool Application::startScene() {
    if (!startupPointC(*this)) return false;
    if (!scene.load(dataFile(roomFile).c_str(), 0, true, 0.1f, false)) return false;
    // The order matters: batches are built only after the face lights were assigned successfully.
    // runFrame() repeats the assignment every frame, but not this batch building.
    if (!assignFaceLights(scene) || !buildPassBatches(scene, firstBatchPasses)) return false;
    initAnimatedLights(animatedLights);
    startupPointD(*this);
    return true;
}

// Runs last and reports no failure, so a start-up that stops earlier never captures the mouse.
void Application::startCamera() {
    camera.captureMouse();
    camera.bindDefaultKeys();
    camera.defaultPosition = Vec3{0.0f, 0.5f, 0.0f};
    camera.resetPose();
    savedCursorPos = camera.savedCursor;
}
