// The Application's construction with the setting defaults, its start-up and its frame.
#include "application.h"

Application::Application()
    : menuVisible(0),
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
      framesPerSecond(200.0f),
      frameTime(0.005f) {}

Application::~Application() = default;

bool Application::start() {
    return true;
}

void Application::runFrame() {}
