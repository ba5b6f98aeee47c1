// The interface points of start-up and frame: the menus, the text writer and its overlays,
// the help panel, the light markers, F1, Ctrl+L and F12.
#include "interface_steps.h"

#include "application.h"
#include "overlays.h"
#include "screenshot_writer.h"

#include "core/cursor_home.h"
#include "core/data_folder.h"
#include "core/device_globals.h"
#include "core/input_state.h"
#include "core/startup_config.h"
#include "menu/menu_contents.h"

namespace {

// Passed unchanged once per frame to handleHotKeys() or menuFrame(); it is not scaled by the frame
// time here.
constexpr float menuStep = 0.02f;

// Hands out pointers into the Application, so a menu edit changes the very value runFrame() reads,
// with no copying back. The Application must stay at its address while the menus are in use; its
// copying is deleted.
MenuSettings menuSettings(Application& app) {
    return MenuSettings{.lightingMode = &app.lightingMode,
                        .maxLightsPerTriangle = &app.maxLightsPerTriangle,
                        .staticLightsOn = &app.staticLightsOn,
                        .dynamicLightsOn = &app.dynamicLightsOn,
                        .ambientColor = app.ambientColor,
                        .cubeNormalizerSize = &app.cubeNormalizerSize,
                        .collisionOn = &app.collisionOn,
                        .gravityOn = &app.gravityOn,
                        .lightsMoving = &app.lightsMoving,
                        .lightRotateSpeed = &app.lightRotateSpeed,
                        .shotSpeed = &app.shotSpeed,
                        .shotRange = &app.shotRange,
                        .shotsPerSecond = &app.shotsPerSecond,
                        .showLights = &app.showLights,
                        .wireFrame = &app.wireFrame,
                        .cullFace = &app.cullFace,
                        .printStatistics = &app.printStatistics,
                        .printVariables = &app.printVariables,
                        .anisotropy = &app.anisotropy,
                        .switchLanguage = &app.switchLanguage};
}

void toggleMenu(Application& app) {
    // Consumes the key press; left set, it would toggle the menu again in the next frame.
    inputState.keys[VK_F1] = 0;
    app.menuVisible = !app.menuVisible;
    if (app.menuVisible) {
        SetCursorPos(app.savedCursorPos.x, app.savedCursorPos.y);
        ShowCursor(TRUE);
    } else {
        // The position has to be read before moveCursorHome() changes it; the next opening puts
        // the pointer back there.
        GetCursorPos(&app.savedCursorPos);
        moveCursorHome();
        // ShowCursor() keeps a count, so each hide needs one matching show: from the next opening,
        // or from the destructor if the menu is still hidden at the end.
        ShowCursor(FALSE);
    }
}

}  // namespace

void startupPointA(Application& app) {
    app.menuVisible = 1;
}

// Has to come before startupPointE(), which builds the menus with this text writer.
bool startupPointB(Application& app) {
    return app.textWriter.load(dataFile("data/font.bmp").c_str());
}

bool startupPointC(Application& app) {
    return createTranslucentQuad(10.0f, 555.0f, 720.0f, 230.0f, 0.6f, app.helpQuad);
}

void startupPointD(Application& app) {
    app.markerSphere.create(10, 20, 0.12f);
}

bool startupPointE(Application& app) {
    // Anisotropic filtering is reported by a capability bit and a separate maximum; the menus get
    // both, along with the 1.4 support found at the beginning of start().
    const MenuDeviceSupport support{app.ps14Supported != 0,
                                    (deviceCaps.RasterCaps & D3DPRASTERCAPS_ANISOTROPY) != 0,
                                    deviceCaps.MaxAnisotropy};
    if (!buildMenus(app.menus, &app.textWriter, menuSettings(app), support)) return false;
    // The settings without a menu item get their values in the same step.
    app.staticLightsWereOn = 1;
    // Matches the initial anisotropy of 0, so applyAnisotropy() leaves the texture filters alone
    // until the setting changes.
    app.appliedAnisotropy = 0;
    app.moveInAir = 1;
    app.jumpInAir = 0;
    app.gravity = 9.81f;
    app.jumpHeight = 1.5f;
    app.bodyRadius = 0.5f;
    return true;
}

void framePointA(Application& app) {
    if (languageSwitchRequested(app.switchLanguage)) switchMenuLanguage(app.menus, app.switchLanguage);
    // Toggling this early lets the same frame act on the new state: runFrame() tests menuVisible
    // later to decide whether the camera moves.
    if (inputState.keys[VK_F1]) toggleMenu(app);
}

// Runs after readModeKeys(), so a mode chosen with a number key also shows in the menus. Both
// languages are updated, which keeps them equal after a language switch.
void framePointB(Application& app) {
    for (Menu& menu : app.menus) {
        // Relies on the lighting mode being the third item in each menu; reordering the items
        // means changing this index.
        MenuItem& mode = menu.items[2];
        // Modes count from 1 and options from 0: mode 3 selects option 2. With three options, mode
        // 4 fails the test (3 < 3) and the old selection stays.
        if (mode.optionCount > 0 && app.lightingMode - 1 < mode.optionCount)
            mode.selectedOption = app.lightingMode - 1;
    }
}

void framePointC(Application& app) {
    app.menus[language].handleHotKeys(menuStep);
}

void framePointD(Application& app) {
    drawLightMarkers(app.markerSphere, app.scene.lights, app.animatedLights, app.shots,
                     MarkerSettings{app.showLights, app.staticLightsOn, app.dynamicLightsOn});
    // Opens the text block that framePointE() must close on both of its paths.
    app.textWriter.begin();
}

bool framePointE(Application& app) {
    // Uses the time measureFrameTime() took just before this call, not the one the camera and
    // lights moved by.
    drawFrameRate(app.textWriter, app.frameRate, app.frameTime);
    if (inputState.keys[VK_F12]) {
        // The key stays down: every frame while it is held ends here with one file.
        app.textWriter.end();
        // This path finishes the frame itself, because runFrame() returns at once on true. The
        // statistics, help screen and menu are skipped, so the presented picture has only the
        // frame rate as text.
        d3dDevice->EndScene();
        d3dDevice->Present(nullptr, nullptr, nullptr, nullptr);
        writeScreenshot(d3dDevice, "");
        return true;
    }
    if (app.printStatistics) {
        drawStatistics(app.textWriter, app.lightingMode, app.maxLightsPerTriangle,
                       app.scene.lightList.size(), app.frameRate.displayedFps);
    }
    if (app.printVariables) {
        drawCameraVectors(app.textWriter, CameraVectors{app.camera.position, app.camera.right,
                                                        app.camera.up, app.camera.direction});
    }
    // Letter keys use their capital's character code as virtual-key code. The help shows only
    // while the key is held, as the slot is not cleared.
    if (inputState.keys[int{'H'}]) drawHelpScreen(app.textWriter, app.helpQuad);
    app.textWriter.end();
    // Counterpart of framePointC(): a visible menu is run here, a hidden one only gets its hot
    // keys handled there. The scene is still open, and runFrame() ends and presents it after the
    // false.
    if (app.menuVisible) app.menus[language].menuFrame(menuStep);
    return false;
}
