// The two menus' contents, the defaults they write, and the language switch.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "core/input_state.h"
#include "core/startup_config.h"
#include "menu/menu_contents.h"

namespace {

// The settings as the Application holds them, filled with values no default has.
struct Settings {
    // Starting every setting at -9 makes a default that was never written visible: lightingMode,
    // for example, must read 1 after a build.
    int32_t lightingMode = -9, maxLightsPerTriangle = -9, staticLightsOn = -9,
            dynamicLightsOn = -9;
    // One array for three sliders: the menu setting takes a pointer to its first element, and R, G
    // and B are its elements 0, 1 and 2.
    float ambientColor[3] = {-9, -9, -9};
    int32_t cubeNormalizerSize = -9, collisionOn = -9, gravityOn = -9, lightsMoving = -9;
    float lightRotateSpeed = -9, shotSpeed = -9, shotRange = -9, shotsPerSecond = -9;
    int32_t showLights = -9, wireFrame = -9, cullFace = -9, printStatistics = -9,
            printVariables = -9, anisotropy = -9, switchLanguage = -9;

    // Hands out addresses of this object's own fields, so the Settings must stay in place for as
    // long as a menu built from them is used. A copy would have other addresses, and the menus
    // would go on editing the first object.
    MenuSettings pointers() {
        return MenuSettings{.lightingMode = &lightingMode,
                            .maxLightsPerTriangle = &maxLightsPerTriangle,
                            .staticLightsOn = &staticLightsOn,
                            .dynamicLightsOn = &dynamicLightsOn,
                            .ambientColor = ambientColor,
                            .cubeNormalizerSize = &cubeNormalizerSize,
                            .collisionOn = &collisionOn,
                            .gravityOn = &gravityOn,
                            .lightsMoving = &lightsMoving,
                            .lightRotateSpeed = &lightRotateSpeed,
                            .shotSpeed = &shotSpeed,
                            .shotRange = &shotRange,
                            .shotsPerSecond = &shotsPerSecond,
                            .showLights = &showLights,
                            .wireFrame = &wireFrame,
                            .cullFace = &cullFace,
                            .printStatistics = &printStatistics,
                            .printVariables = &printVariables,
                            .anisotropy = &anisotropy,
                            .switchLanguage = &switchLanguage};
    }
};

// Holds one set of settings and a menu for each language built over it. Tests call build()
// themselves because the device support differs between them. Both inputState and language are
// globals, so they are reset around each test.
class MenuContents : public ::testing::Test {
protected:
    // A key left down or a language left switched by an earlier test would change what the menus
    // do here.
    void SetUp() override {
        std::memset(inputState.keys, 0, sizeof inputState.keys);
        language = LanguageEnglish;
    }
    // Runs even when an ASSERT ends the test body early, so a failure halfway through the Slovak
    // part does not leak into later tests.
    void TearDown() override {
        std::memset(inputState.keys, 0, sizeof inputState.keys);
        language = LanguageEnglish;
    }
    // Returns the result of buildMenus for the caller to assert: after a failed build, the item
    // indexes used by the tests could not be relied on.
    bool build(bool ps14, bool anisotropic, DWORD maxAnisotropy) {
        return buildMenus(menus, nullptr, settings.pointers(),
                          MenuDeviceSupport{ps14, anisotropic, maxAnisotropy});
    }
    // Indexes are rows of the table in the first test, such as 2 for the mode, 9 for the
    // normalizer size, 13 for the rotate speed and 22 for the anisotropic filter. Inserting an
    // item shifts all those after it.
    const MenuItem& english(int i) const { return menus[LanguageEnglish].items[i]; }

    Settings settings;
    Menu menus[menuLanguageCount];
};

// Uses full device support, so the menu has its longest form of 24 items.
TEST_F(MenuContents, ItemsTextsAndHotKeysInBothLanguages) {
    ASSERT_TRUE(build(true, true, 16));
    struct Row {
        MenuItemKind kind;
        const char* english;
        const char* slovak;
        int hotKey;
    };
    // A hot key of -1 means none. The three ambient sliders share Z, and the last row is written
    // in the language it switches to, so its two texts differ in meaning as well as in wording.
    const Row rows[] = {
        {MenuLabel, "Show/hide menu - key F1           ", "Zobrazenie/skrytie menu klavesa F1", -1},
        {MenuLabel, "", "", -1},
        {MenuChoice, "mode", "mode", -1},
        {MenuInteger, "max lights per triangle", "maximalny pocet svetiel na jeden trojuholnik",
         'L'},
        {MenuToggle, "static lights", "staticke svetla", 'I'},
        {MenuToggle, "dynamic lights", "dynamicke svetla", 'O'},
        {MenuFloat, "ambient R", "ambient R", 'Z'},
        {MenuFloat, "ambient G", "ambient G", 'Z'},
        {MenuFloat, "ambient B", "ambient B", 'Z'},
        {MenuChoice, "cube normalizer size", "cube normalizer size", -1},
        {MenuToggle, "Collision", "Kolizia", 'K'},
        {MenuToggle, "Gravitation", "Gravitacia", 'G'},
        {MenuToggle, "lights moving", "pohyb svetiel", 'J'},
        {MenuFloat, "light rotate speed", "rychlost rotacie svetla", -1},
        {MenuFloat, "shot light speed", "rychlost vystrelenych svetiel", -1},
        {MenuFloat, "shot light range for shot", "dosah vystrelenych svetiel", -1},
        {MenuFloat, "shots per second", "pocet vystrelenych svetiel za sekundu", -1},
        {MenuToggle, "show lights", "kresli svetla", -1},
        {MenuToggle, "wire frame", "kresli ciary", 'P'},
        {MenuToggle, "Cull face", "Cull face", 'C'},
        {MenuToggle, "print statistic", "vypisuj statistiku", 'T'},
        {MenuToggle, "print variable", "vypisuj premenne", -1},
        {MenuChoice, "anisotropic_filter", "anisotropic_filter", -1},
        {MenuAction, "Slovensky jazyk", "English language", -1},
    };
    const int rowCount = int(sizeof rows / sizeof rows[0]);
    // Asserted before the loop, which indexes both menus by table row and would run past the end
    // of a shorter one.
    ASSERT_EQ(menus[LanguageEnglish].items.size(), rowCount);
    ASSERT_EQ(menus[LanguageSlovak].items.size(), rowCount);
    for (int i = 0; i < rowCount; ++i) {
        for (int l = 0; l < menuLanguageCount; ++l) {
            const MenuItem& item = menus[l].items[i];
            EXPECT_EQ(item.kind, rows[i].kind) << i;
            EXPECT_STREQ(item.text, l == LanguageEnglish ? rows[i].english : rows[i].slovak) << i;
            EXPECT_EQ(item.hotKey, rows[i].hotKey) << i;
        }
        // Both menus edit the same settings.
        EXPECT_EQ(english(i).target, menus[LanguageSlovak].items[i].target) << i;
    }
    // Option indexes count from 0 while the texts count from 1, so option 6 reads "7.". In the
    // anisotropy choice, option 0 is off and option i stands for 1 << i, which makes option 4 the
    // level 16.
    EXPECT_STREQ(english(2).options[6].text, "7. ps 1.4, 2 lights per pass");
    EXPECT_STREQ(english(9).options[8].text, "cube map normalizer size = 512");
    EXPECT_STREQ(english(22).options[0].text, "anisotropic filter: OFF");
    EXPECT_STREQ(english(22).options[4].text, "anisotropic filter: 16");
}

// No input is played, so each value here comes from building alone. The program can therefore read
// its settings before the menu is ever shown.
TEST_F(MenuContents, BuildingWritesEveryDefault) {
    ASSERT_TRUE(build(true, true, 16));
    EXPECT_EQ(settings.lightingMode, 1);
    EXPECT_EQ(settings.maxLightsPerTriangle, 50);
    EXPECT_EQ(settings.staticLightsOn, 1);
    EXPECT_EQ(settings.dynamicLightsOn, 1);
    for (float channel : settings.ambientColor) EXPECT_FLOAT_EQ(channel, 0.1f);
    EXPECT_EQ(settings.cubeNormalizerSize, 64);
    // A choice keeps its value and its selected index apart. Size 64 is option 5, and both have to
    // agree or the next step would start from the wrong option.
    EXPECT_EQ(english(9).selectedOption, 5);
    EXPECT_EQ(settings.collisionOn, 1);
    EXPECT_EQ(settings.gravityOn, 0);
    EXPECT_EQ(settings.lightsMoving, 1);
    EXPECT_FLOAT_EQ(settings.lightRotateSpeed, 30.0f);
    EXPECT_FLOAT_EQ(settings.shotSpeed, 5.0f);
    EXPECT_FLOAT_EQ(settings.shotRange, 3.0f);
    EXPECT_FLOAT_EQ(settings.shotsPerSecond, 10.0f);
    EXPECT_EQ(settings.showLights, 1);
    EXPECT_EQ(settings.wireFrame, 0);
    EXPECT_EQ(settings.cullFace, 1);
    EXPECT_EQ(settings.printStatistics, 0);
    EXPECT_EQ(settings.printVariables, 0);
    EXPECT_EQ(settings.anisotropy, 0);
    EXPECT_EQ(settings.switchLanguage, 0);
    // A slider position is the value's share of its range: (30 - 2) / (360 - 2), about 0.078.
    EXPECT_FLOAT_EQ(english(13).sliderPos, 28.0f / 358.0f);
}

TEST_F(MenuContents, DeviceDecidesModesAndAnisotropyLevels) {
    struct Case {
        const char* name;
        bool ps14;
        bool anisotropic;
        DWORD maxAnisotropy;
        int modes;
        int items;
        int anisotropyOptions;  // of the filter choice, when there is one
    };
    // Levels double from 2 up to the device limit, after an "off" option: a limit of 8 gives off,
    // 2, 4, 8, so four options, and a limit of 1 leaves only "off". Without the filter the whole
    // item is left out, giving 23 items.
    const Case cases[] = {{"ps 1.1 only", false, true, 8, 3, 24, 4},
                          {"ps 1.4 and 32 levels", true, true, 32, 7, 24, 6},
                          {"one anisotropy level", true, true, 1, 7, 24, 1},
                          {"no anisotropic filter", true, false, 16, 7, 23, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New settings for each case, so the -9 values are back and a default written for the
        // previous case cannot pass for this one.
        Settings fresh;
        Menu built[menuLanguageCount];
        ASSERT_TRUE(buildMenus(built, nullptr, fresh.pointers(),
                               MenuDeviceSupport{c.ps14, c.anisotropic, c.maxAnisotropy}));
        EXPECT_EQ(built[0].items[2].optionCount, c.modes);
        EXPECT_EQ(built[1].items.size(), c.items);
        if (c.anisotropic) {
            const MenuItem& filter = built[0].items[22];
            ASSERT_EQ(filter.optionCount, c.anisotropyOptions);
            // Starts at 1 because option 0 is the "off" entry, which does not follow the
            // power-of-two rule.
            for (int i = 1; i < filter.optionCount; ++i) EXPECT_EQ(filter.options[i].value, 1 << i);
        } else {
            // With the filter item gone, the language action moves up from index 23 to 22.
            EXPECT_EQ(built[0].items[22].kind, MenuAction);
        }
        // Checked for every case: the setting must become 0 even when there is no menu item to
        // write it.
        EXPECT_EQ(fresh.anisotropy, 0);
    }
}

// Settings are shared by both menus, but each item also keeps its own number, option, slider
// position and hot key. These must be copied on a switch, or the newly shown menu would continue
// from old values.
TEST_F(MenuContents, LanguageSwitchCarriesEveryItemState) {
    ASSERT_TRUE(build(true, true, 16));
    Menu& en = menus[LanguageEnglish];
    // Change one item of each kind in the English menu.
    for (int step = 0; step < 10; ++step) {
        // Set again before each call, so every pass counts as a new press: ten steps from 50 give
        // 60.
        inputState.keys[int{'L'}] = 1;
        en.handleHotKeys(0.02f);
    }
    EXPECT_EQ(settings.maxLightsPerTriangle, 60);
    // One step forward from option 5 (64) to option 6 (128).
    en.items[9].stepChoice(true);
    en.items[13].setSliderPos(0.5f);
    en.items[4].hotKey = 'B';
    settings.switchLanguage = 1;

    ASSERT_TRUE(languageSwitchRequested(settings.switchLanguage));
    switchMenuLanguage(menus, settings.switchLanguage);
    EXPECT_EQ(language, LanguageSlovak);
    // The request has to be cleared by the switch, or the next check would switch straight back.
    EXPECT_EQ(settings.switchLanguage, 0);
    Menu& sk = menus[LanguageSlovak];
    EXPECT_EQ(sk.items[3].intValue, 60);
    EXPECT_EQ(sk.items[9].selectedOption, 6);
    EXPECT_EQ(sk.items[13].sliderPos, 0.5f);
    EXPECT_EQ(sk.items[4].hotKey, 'B');
    EXPECT_EQ(settings.cubeNormalizerSize, 128) << "the settings themselves are shared";

    // The Slovak menu goes on from the carried value.
    inputState.keys[int{'L'}] = 1;
    // A Slovak item still holding 50 would write 51 here; with the carried 60 the step gives 61.
    sk.handleHotKeys(0.02f);
    EXPECT_EQ(settings.maxLightsPerTriangle, 61);

    // Called with no request pending: the function changes to the other language whatever raised
    // the request, and carries the 61 back to English.
    switchMenuLanguage(menus, settings.switchLanguage);
    EXPECT_EQ(language, LanguageEnglish);
    EXPECT_EQ(en.items[3].intValue, 61);
}

// L is both the light-count hot key and half of the Ctrl+L shortcut, so one press must not do
// both.
TEST_F(MenuContents, CtrlLSwitchesWithoutStepingTheLightCount) {
    ASSERT_TRUE(build(true, true, 16));
    EXPECT_FALSE(languageSwitchRequested(0));
    inputState.keys[int{'L'}] = 1;
    EXPECT_FALSE(languageSwitchRequested(0)) << "L alone is the light-count key";
    inputState.keys[VK_CONTROL] = 1;
    ASSERT_TRUE(languageSwitchRequested(0));
    switchMenuLanguage(menus, settings.switchLanguage);
    // Clearing L during the switch is what keeps the count at 50 when the hot keys are handled
    // afterwards in the same frame.
    EXPECT_EQ(inputState.keys[int{'L'}], 0);
    menus[language].handleHotKeys(0.02f);
    EXPECT_EQ(settings.maxLightsPerTriangle, 50);
}

TEST_F(MenuContents, LanguageItemRequestsTheSwitch) {
    ASSERT_TRUE(build(true, false, 0));
    Menu& en = menus[LanguageEnglish];
    // The language action is the last item with or without the anisotropy filter, so it is found
    // from the item count and not by a fixed index.
    en.selected = en.items.size() - 1;
    inputState.keys[VK_LBUTTON] = 1;
    // The cursor is reported as not moved, so the click acts on the highlighted item and cell (0,
    // 0) is not used to pick another.
    en.takeInput(MenuCursor{{0, 0}, false, 0, 0}, en.layout(), 0.02f);
    EXPECT_EQ(settings.switchLanguage, 1);
    EXPECT_TRUE(languageSwitchRequested(settings.switchLanguage));
}

}  // namespace
