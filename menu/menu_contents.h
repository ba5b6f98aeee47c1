// The contents of the English and the Slovak menu, and the language switch between them.
#pragma once

#include <cstdint>

#include <windows.h>

#include "menu_items.h"

// The settings the menus edit; the menus hold these addresses for their whole life.
struct MenuSettings {
    int32_t* lightingMode;
    int32_t* maxLightsPerTriangle;
    int32_t* staticLightsOn;
    int32_t* dynamicLightsOn;
    float* ambientColor;  // R, G, B
    int32_t* cubeNormalizerSize;
    int32_t* collisionOn;
    int32_t* gravityOn;
    int32_t* lightsMoving;
    float* lightRotateSpeed;
    float* shotSpeed;
    float* shotRange;
    float* shotsPerSecond;
    int32_t* showLights;
    int32_t* wireFrame;
    int32_t* cullFace;
    int32_t* printStatistics;
    int32_t* printVariables;
    int32_t* anisotropy;
    int32_t* switchLanguage;
};

// What the device offers that changes the menus' contents.
struct MenuDeviceSupport {
    bool ps14Supported;
    bool anisotropicFiltering;  // D3DPRASTERCAPS_ANISOTROPY
    DWORD maxAnisotropy;
};

// Both menus indexed by Language.
constexpr int menuLanguageCount = 2;

// Builds both menus item by item (English first where both get one), writing every
// setting's default on the way. False when an item could not be stored.
bool buildMenus(Menu (&menus)[menuLanguageCount], TextWriter* writer,
                const MenuSettings& settings, const MenuDeviceSupport& support);

// Ctrl+L, or the language item of the menu.
bool languageSwitchRequested(int32_t switchLanguage);
// Flips the language, clears the L key and the request, and carries each item's hot key,
// choice, slider and integer over to the menu of the new language.
void switchMenuLanguage(Menu (&menus)[menuLanguageCount], int32_t& switchLanguage);
