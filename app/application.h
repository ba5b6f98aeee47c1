// Application: the one object that owns a running program instance (camera, scene, lights,
// fired lights, shader programs, cube map, frame timer), its runtime settings (plain members
// the menu edits through pointers) and the state kept next to them.
#pragma once

#include "frame_timer.h"
#include "overlays.h"

#include "assets/scene.h"
#include "assets/scene_light.h"
#include "assets/text_writer.h"
#include "core/growable_array.h"
#include "physics/camera.h"
#include "physics/geometry_queries.h"
#include "menu/menu_contents.h"
#include "physics/shot_lights.h"
#include "render/cube_normalizer.h"
#include "render/light_markers.h"
#include "render/shader_programs.h"

#include <windows.h>

class Application {
public:
    Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    virtual ~Application();

    // The start-up sequence; false means the program cannot run. The seed starts the random
    // generator (the colours of fired lights).
    bool start(unsigned int randomSeed);
    // One presented frame.
    void runFrame();
    // Shows "Device Lost" and asks the loop to end; the device is never reset.
    void onDeviceLost();

    // Start-up sub-steps.
    bool startCubeNormalizer();
    bool startScene();

    MarkerSphere markerSphere;
    Camera camera;
    Scene scene;
    GrowableArray<ShotLight> shots;
    GrowableArray<SceneLight> animatedLights;
    float lightAngle;  // degrees, the circling lights' common angle
    GrowableArray<ContactTriangle> collisionScratch;
    VertexShaderProgram vsOneLight;
    VertexShaderProgram vsTwoLights;
    PixelShaderProgram pixelPrograms[PixelProgramCount];
    CubeNormalizer cubeNormalizer;
    int currentCubeSize;
    int ps11Supported;
    int ps14Supported;
    Menu menus[menuLanguageCount];  // English, Slovak: indexed by the language

    // Runtime settings and their companions. Flags are 32-bit integers, 0 = off.
    int menuVisible;
    int switchLanguage;
    int lightingMode;          // 1 to 3; 4 to 7 with pixel shader 1.4
    int maxLightsPerTriangle;  // 1 to 92
    int staticLightsOn;
    int staticLightsWereOn;
    int dynamicLightsOn;
    float ambientColor[3];  // R, G, B, each 0 to 1
    int cubeNormalizerSize;  // 2 to 512, powers of two
    int showLights;
    int wireFrame;
    int cullFace;
    int lightsMoving;
    float lightRotateSpeed;  // 2 to 360
    float shotSpeed;         // 0.1 to 50
    float shotRange;         // 0.5 to 20
    float shotsPerSecond;    // 0.5 to 100
    float shotTimer;
    int anisotropy;  // 0, 2, 4, 8, 16, 32
    int printStatistics;
    int printVariables;
    int collisionOn;
    int gravityOn;
    int moveInAir;
    int jumpInAir;
    float gravity;
    float jumpHeight;
    float bodyRadius;
    int appliedAnisotropy;
    POINT savedCursorPos;

    // Started by the constructor, so the first frame time covers the whole start-up.
    FrameTimer frameTimer;

    TextWriter textWriter;
    IDirect3DVertexBuffer8* helpQuad;  // translucent background of the help screen

    float framesPerSecond;
    float frameTime;
    FrameRateDisplay frameRate;  // smoothing of the frame-rate text

private:
    bool readPixelShaderSupport();
    bool loadShaderPrograms();
    void startCamera();

    // Steps of runFrame.
    void applyAnisotropy();
    void readModeKeys();
    void moveCameraAndBody();
    void applyFillAndCullModes();
    void rebuildCubeNormalizerOnSizeChange();
    void cullAndSetTransformConstants();
    void moveLights();
    void measureFrameTime();
};
