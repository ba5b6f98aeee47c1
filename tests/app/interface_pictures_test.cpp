// Pictures of the interface drawn headless: both menus, the help screen, the statistics block
// and the light markers.
#include <gtest/gtest.h>

#include <d3dx8.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "application.h"
#include "assets/text_writer.h"
#include "interface_steps.h"
#include "core/input_state.h"
#include "core/startup_config.h"
#include "core/statistics.h"
#include "glyph_check.h"
#include "menu/menu_contents.h"
#include "overlays.h"
#include "render/light_markers.h"
#include "screen_fixture.h"

namespace {

// Gives each test a headless screen, a text writer with the font loaded, and the same font as
// glyphs to compare the finished pictures with.
class InterfacePictures : public ::testing::Test {
protected:
    void SetUp() override {
        // Key states and language are global, so each test starts with no key held and with
        // English texts.
        std::memset(inputState.keys, 0, sizeof inputState.keys);
        language = LanguageEnglish;
        ASSERT_TRUE(screen.ok());
        ASSERT_TRUE(writer.load("data/font.bmp"));
        ASSERT_TRUE(font.load());
    }
    void TearDown() override { language = LanguageEnglish; }

    // Largest value of one channel over a screen rectangle.
    static int brightest(const Picture& p, int x0, int y0, int x1, int y1, int channel) {
        // Right and bottom edges are exclusive, and a rectangle without pixels gives 0. Channel 0
        // is blue, 1 green and 2 red, as the shift by 8 bits per channel picks them.
        int most = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) most = std::max(most, int((p.at(x, y) >> (8 * channel)) & 0xFF));
        return most;
    }
    // Mean of one channel over a screen rectangle.
    static double mean(const Picture& p, int x0, int y0, int x1, int y1, int channel) {
        double sum = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) sum += (p.at(x, y) >> (8 * channel)) & 0xFF;
        // The rectangle must hold at least one pixel, since the sum is divided by its area.
        return sum / ((x1 - x0) * (y1 - y0));
    }

    // Declared first and so destroyed last, after the writer and the font.
    ScreenFixture screen;
    TextWriter writer;
    FontGlyphs font;
};

// Stand-alone storage for the menu's settings, all zero, so the menus can be built without an
// Application.
struct Settings {
    int32_t ints[15] = {};
    float floats[7] = {};
    // The pointers lead into this object, which must therefore outlive their use. The ambient
    // colour takes floats 0 to 2 as its three channels, which is why the next float setting starts
    // at index 3.
    MenuSettings pointers() {
        return MenuSettings{.lightingMode = &ints[0],
                            .maxLightsPerTriangle = &ints[1],
                            .staticLightsOn = &ints[2],
                            .dynamicLightsOn = &ints[3],
                            .ambientColor = &floats[0],
                            .cubeNormalizerSize = &ints[4],
                            .collisionOn = &ints[5],
                            .gravityOn = &ints[6],
                            .lightsMoving = &ints[7],
                            .lightRotateSpeed = &floats[3],
                            .shotSpeed = &floats[4],
                            .shotRange = &floats[5],
                            .shotsPerSecond = &floats[6],
                            .showLights = &ints[8],
                            .wireFrame = &ints[9],
                            .cullFace = &ints[10],
                            .printStatistics = &ints[11],
                            .printVariables = &ints[12],
                            .anisotropy = &ints[13],
                            .switchLanguage = &ints[14]};
    }
};

TEST_F(InterfacePictures, MenuInBothLanguages) {
    Settings settings;
    Menu menus[menuLanguageCount];
    // The settings hold zeros, yet the pictures must show 50, ON, 0.1 and 64: these starting
    // values come from the menu building and not from the storage passed in.
    ASSERT_TRUE(buildMenus(menus, &writer, settings.pointers(), MenuDeviceSupport{true, true, 16}));
    ASSERT_NE(menus[0].background, nullptr);
    // Item 3 is highlighted in both menus, so the red line is expected at row top + 3.
    menus[0].selected = menus[1].selected = 3;

    for (int l = 0; l < menuLanguageCount; ++l) {
        // The background and the texts chosen by language must match the menu being drawn, so the
        // global is switched along with the index.
        language = Language(l);
        Menu& menu = menus[l];
        const MenuLayout layout = menu.layout();
        // Over grey for looking at and for the box; over black for the glyphs.
        screen.beginFrame(0xFF808080);
        menu.draw(layout);
        Picture onGrey = screen.endFrame();
        ASSERT_FALSE(onGrey.pixels.empty());
        onGrey.writePng(l == LanguageEnglish ? "menu_english" : "menu_slovak");
        screen.beginFrame();
        menu.draw(layout);
        Picture picture = screen.endFrame();
        ASSERT_FALSE(picture.pixels.empty());

        // Text cell of the first item. Item n is drawn in row top + n, and the values start in
        // column v + maxText, behind the longest label.
        const int v = layout.firstCol, top = layout.firstRow;
        EXPECT_TRUE(font.textAt(picture, v, top, menu.items[0].text, 0));
        EXPECT_TRUE(font.textAt(picture, v, top + 2, "1. ps 1.1", 0));
        EXPECT_TRUE(font.textAt(picture, v + layout.maxText, top + 2, ": -", 0));
        // The highlighted line is red: its glyphs in red, nothing in green there.
        EXPECT_TRUE(font.textAt(picture, v, top + 3, menu.items[3].text, 0, 2));
        // The two cells after maxText hold the colon and a space, so the value itself starts at +
        // 2. The leading spaces belong to the check: those cells must stay dark.
        EXPECT_TRUE(font.textAt(picture, v + layout.maxText + 2, top + 3, "   50", 0, 2));
        EXPECT_TRUE(font.textAt(picture, v + layout.maxText + 10, top + 3, "L", 0, 2));
        EXPECT_TRUE(font.textAt(picture, v + layout.maxText, top + 4, ": ON  I", 0));
        EXPECT_TRUE(font.textAt(picture, v + layout.maxText + 2, top + 6, "0.1", 0));
        EXPECT_TRUE(font.textAt(picture, v, top + 9, "cube map normalizer size = 64", 0));
        EXPECT_TRUE(font.textAt(picture, v, top + 23, menu.items[23].text, 0));
        // The border in the second set, around the items.
        const char corners[] = {0x12, 0};
        EXPECT_TRUE(font.textAt(picture, v - 1, top - 1, corners, 1));
        const char topEdge[] = {0x13, 0x13, 0};
        EXPECT_TRUE(font.textAt(picture, v, top - 1, topEdge, 1));
        // The edge's last two cells lie above columns width - 2 and width - 1; the corner and the
        // right border stand in column width.
        EXPECT_TRUE(font.textAt(picture, v + layout.width - 2, top - 1, topEdge, 1));
        const char right[] = {0x17, 0};
        EXPECT_TRUE(font.textAt(picture, v + layout.width, top + 5, right, 1));
        const char bottomRight[] = {0x1A, 0};
        // The items fill rows top to top + count - 1, so the bottom border lies in row top +
        // count.
        EXPECT_TRUE(font.textAt(picture, v + layout.width, top + layout.count, bottomRight, 1));
        // The backing box halves the grey; outside it the grey stays.
        const int boxLeft = (v - 1) * 11 + 6;
        // A strip 3 pixels wide and 10 high in the border column left of the items. Half of the
        // grey 128 is 64, and the tolerance leaves room for rounding and faint glyph light.
        EXPECT_NEAR(mean(onGrey, boxLeft + 2, 16 * top + 2, boxLeft + 5, 16 * top + 12, 1), 64,
                    4);
        EXPECT_NEAR(mean(onGrey, 0, 0, 40, 40, 1), 128, 1);
    }
    // The Slovak texts are longer, so its box is wider.
    EXPECT_EQ(menus[0].layout().width, 45);
    EXPECT_EQ(menus[1].layout().width, 55);
}

TEST_F(InterfacePictures, MenuModeLineFollowsTheModeKeys) {
    Application app;
    // Set before the startup step, so that the mode line offers the ps 1.4 modes too; the loop
    // below needs seven options.
    app.ps14Supported = 1;
    ASSERT_TRUE(startupPointE(app));
    for (int mode = 1; mode <= 7; ++mode) {
        app.lightingMode = mode;  // as the keys 1 to 7 set it
        // The mode is written straight into the setting, past the menu; this frame step has to
        // carry it over to the selected option.
        framePointB(app);
        for (const Menu& menu : app.menus) {
            const MenuItem& line = menu.items[2];
            ASSERT_EQ(line.optionCount, 7);
            // Option texts begin with their mode number, as in "1. ps 1.1", so for mode 5 the
            // first character must be '5'. Both language menus are checked, not just the one in
            // use.
            EXPECT_EQ(line.options[line.selectedOption].text[0], '0' + mode) << "mode " << mode;
        }
    }
}

TEST_F(InterfacePictures, HelpScreenOnItsPanel) {
    IDirect3DVertexBuffer8* helpQuad = nullptr;
    // The vertical coordinates count upwards from the bottom of the 600 rows: 555 becomes screen
    // row 600 - 555 = 45 and 230 becomes row 370.
    ASSERT_TRUE(createTranslucentQuad(10, 555, 720, 230, 0.6f, helpQuad));
    for (int l = 0; l < menuLanguageCount; ++l) {
        language = Language(l);
        Picture onGrey, picture;
        // The same screen is drawn twice: over grey the panel's darkening can be measured, while
        // over black the glyphs are the sole light in the picture.
        for (D3DCOLOR background : {0xFF808080u, 0xFF000000u}) {
            screen.beginFrame(background);
            writer.begin();
            drawHelpScreen(writer, helpQuad);
            writer.end();
            (background == 0xFF000000u ? picture : onGrey) = screen.endFrame();
        }
        ASSERT_FALSE(picture.pixels.empty());
        ASSERT_FALSE(onGrey.pixels.empty());
        onGrey.writePng(l == LanguageEnglish ? "help_english" : "help_slovak");

        EXPECT_TRUE(font.textAt(picture, 21, 3, "Program: Tarnwick", 0));
        // The last argument picks the second character set, which these lines use while the
        // program's title uses the first.
        EXPECT_TRUE(font.textAt(picture, 10, 5, inLanguage("Controls:", "Pouzivane klavesy:"), 1));
        EXPECT_TRUE(font.textAt(picture, 2, 17,
                                inLanguage("F12 - take screenshot", "F12 - ulozi obrazovku do subora"),
                                1));
        EXPECT_TRUE(font.textAt(picture, 2, 21, inLanguage("R - reset camera", "R - reset kamery"), 1));
        // The credit line (row 4, from column 8) is in (0.9, 0.9, 1): its glyphs are nine
        // tenths as bright in red and green as in blue; the lines below it are white.
        const double creditBlue = brightest(picture, 88, 64, 88 + 11 * 40, 80, 0);
        EXPECT_NEAR(brightest(picture, 88, 64, 88 + 11 * 40, 80, 2) / creditBlue, 0.9, 0.02);
        EXPECT_NEAR(brightest(picture, 88, 64, 88 + 11 * 40, 80, 1) / creditBlue, 0.9, 0.02);
        // Row 6 from column 2, 20 characters wide: equal peaks in red and blue mean no tint is
        // left over from the credit line.
        EXPECT_EQ(brightest(picture, 22, 96, 22 + 11 * 20, 112, 2),
                  brightest(picture, 22, 96, 22 + 11 * 20, 112, 0));
        // Panel: x 10 to 720, y 230 to 555 of the text space (screen rows 45 to 370), black at 0.6.
        EXPECT_NEAR(mean(onGrey, 700, 355, 715, 368, 1), 128 * 0.4, 3);
        EXPECT_NEAR(mean(onGrey, 725, 355, 790, 368, 1), 128, 1);
        EXPECT_NEAR(mean(onGrey, 700, 372, 715, 380, 1), 128, 1);
    }
    // The test owns the quad's vertex buffer and releases it while the device still exists.
    helpQuad->Release();
}

TEST_F(InterfacePictures, RatesPerSecondAreWholeNumbers) {
    // At 59.94 frames per second (the float 59.939999) the products are 739959.28, 179.82
    // and 59.94: the rate column prints their floors and nothing after the point.
    drawPrimitiveCount = 12345;
    vertexCount = 3;
    triangleCount = 1;
    screen.beginFrame();
    writer.begin();
    drawStatistics(writer, 1, 1, 1, 59.94f);
    writer.end();
    Picture picture = screen.endFrame();
    ASSERT_FALSE(picture.pixels.empty());
    // The counters are global and would add to those of later tests; the picture is already taken,
    // so clearing them can't change it.
    drawPrimitiveCount = vertexCount = triangleCount = 0;
    // The two trailing spaces do the real work: their cells must be dark, so a digit printed after
    // the point would fail.
    EXPECT_TRUE(font.textAt(picture, 30, 1, "739959.  ", 0));
    EXPECT_TRUE(font.textAt(picture, 30, 2, "179.  ", 0));
    EXPECT_TRUE(font.textAt(picture, 30, 3, "59.  ", 0));
}

TEST_F(InterfacePictures, StatisticsBlockAndCameraVectors) {
    // Chosen for exact products at 60 frames per second: 12345 * 60 = 740700, 3 * 60 = 180 and 1 *
    // 60 = 60.
    drawPrimitiveCount = 12345;
    vertexCount = 3;
    triangleCount = 1;
    screen.beginFrame();
    writer.begin();
    drawStatistics(writer, 7, 92, 15, 60.0f);
    drawCameraVectors(writer, CameraVectors{{12.34f, 0.05f, -1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    writer.end();
    Picture picture = screen.endFrame();
    ASSERT_FALSE(picture.pixels.empty());
    picture.writePng("statistics");
    drawPrimitiveCount = vertexCount = triangleCount = 0;

    // Mode 7 appears through its label; the other two numbers of the call follow on the same line.
    EXPECT_TRUE(font.textAt(picture, 8, 0, "ps 1.4 2 lights per pass", 0));
    EXPECT_TRUE(font.textAt(picture, 33, 0, "max light per triangle: 92", 0));
    EXPECT_TRUE(font.textAt(picture, 61, 0, "lights: 15", 0));
    EXPECT_TRUE(font.textAt(picture, 0, 1, "DrawPrimitive count: 12345", 0));
    EXPECT_TRUE(font.textAt(picture, 0, 2, "vertex count: 3", 0));
    EXPECT_TRUE(font.textAt(picture, 0, 3, "triangle count: 1", 0));
    EXPECT_TRUE(font.textAt(picture, 30, 1, "740700.", 0));
    EXPECT_TRUE(font.textAt(picture, 30, 2, "180.", 0));
    EXPECT_TRUE(font.textAt(picture, 30, 3, "60.", 0));
    // The four vectors take rows 4 to 7, with components from columns 3, 13 and 23. Only the given
    // characters are compared, so the digits after "12." are left open.
    EXPECT_TRUE(font.textAt(picture, 0, 4, "vp 12.", 0));
    // The small component 0.05 appears in exponent form with a three-digit exponent, and this
    // spelling has to be kept.
    EXPECT_TRUE(font.textAt(picture, 13, 4, "5.e-002", 0));
    EXPECT_TRUE(font.textAt(picture, 23, 4, "-1.", 0));
    // Row 7 holds the last vector, (0, 0, 1): 0 in the first column and 1 in the third.
    EXPECT_TRUE(font.textAt(picture, 0, 7, "vd 0.", 0));
    EXPECT_TRUE(font.textAt(picture, 23, 7, "1.", 0));
}

TEST_F(InterfacePictures, MarkersAtTheLightPositions) {
    MarkerSphere sphere;
    // The radius of 0.12 decides the pixel distances checked below.
    ASSERT_TRUE(sphere.create(10, 20, 0.12f));
    D3DXMATRIX projection;
    D3DXMatrixPerspectiveFovLH(&projection, 3.14159265f / 4, 800.0f / 600.0f, 0.1f, 100.0f);
    screen.device->SetTransform(D3DTS_PROJECTION, &projection);
    // The camera matrix in the world slot: looking along +z from (0, 0, -1).
    Matrix4 camera = Matrix4::translation(0, 0, 1);
    GrowableArray<SceneLight> statics, animated;
    GrowableArray<ShotLight> shots;
    // The camera moves points one unit along z, so lights at z = 1 end up at depth 2.
    statics.append(SceneLight{{0, 0, 1}, {2.0f, 0.5f, 0}, 5, 0});
    animated.append(SceneLight{{0.5f, 0, 1}, {0, 1, 0}, 5, 0});
    ShotLight shot{};
    shot.position = {-0.5f, 0, 1};
    shot.color = {0, 0, 1};
    shots.append(shot);
    // Screen x of a point at depth 2 in front of the camera.
    const float scale = 300.0f / std::tan(3.14159265f / 8);
    auto screenX = [&](float x) { return int(400 + x / 2 * scale); };

    // The marker settings of one picture and whether the static and the animated light must show
    // in it. The rows tell the settings apart: the first hides both kinds, the second the static
    // and the third the animated light.
    struct Case {
        MarkerSettings settings;
        bool statics, animated;
        const char* name;
    };
    const Case cases[] = {{{1, 1, 1}, true, true, "markers"},
                          {{0, 1, 1}, false, false, "markers_hidden"},
                          {{1, 1, 0}, true, false, "markers_static"},
                          {{1, 0, 1}, false, true, "markers_animated"}};
    for (const Case& c : cases) {
        screen.beginFrame();
        screen.device->SetTransform(D3DTS_WORLD, reinterpret_cast<const D3DMATRIX*>(&camera));
        // The lit passes' states, which the markers draw with and then leave solid and uncut.
        screen.device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        screen.device->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
        drawLightMarkers(sphere, statics, animated, shots, c.settings);
        Picture picture = screen.endFrame();
        ASSERT_FALSE(picture.pixels.empty());
        picture.writePng(c.name);
        // The colour 2, 0.5, 0 clamps to 255, 127, 0.
        EXPECT_EQ(picture.at(400, 300) & 0xFFFFFF, c.statics ? 0xFF7F00u : 0u) << c.name;
        EXPECT_EQ(picture.at(screenX(0.5f), 300) & 0xFFFFFF, c.animated ? 0x00FF00u : 0u)
            << c.name;
        // Fired lights always show, a fifth of the size.
        EXPECT_EQ(picture.at(screenX(-0.5f), 300) & 0xFFFFFF, 0x0000FFu) << c.name;
        // A radius of 0.024 at depth 2 covers about 9 pixels, so 12 pixels from the centre it is
        // already dark. At the full size this point would be lit.
        EXPECT_EQ(picture.at(screenX(-0.5f) + 12, 300) & 0xFFFFFF, 0u) << c.name;
        if (c.statics) {
            // The full radius covers 0.12 / 2 * 724 = 43 pixels, so 40 pixels from the centre is
            // still lit and 50, checked below, is outside.
            EXPECT_EQ(picture.at(400 + 40, 300) & 0xFFFFFF, 0xFF7F00u) << c.name;
        }
        EXPECT_EQ(picture.at(400 + 50, 300) & 0xFFFFFF, 0u) << c.name;
        DWORD value = 0;
        screen.device->GetRenderState(D3DRS_LIGHTING, &value);
        // Lighting must be off and the ambient colour opaque black again, the same state the
        // device setup leaves, or whatever is drawn next would inherit the markers' colours.
        EXPECT_EQ(value, DWORD(FALSE));
        screen.device->GetRenderState(D3DRS_AMBIENT, &value);
        EXPECT_EQ(value, 0xFF000000u);
        screen.device->GetRenderState(D3DRS_FILLMODE, &value);
        EXPECT_EQ(value, DWORD(D3DFILL_SOLID));
        screen.device->GetRenderState(D3DRS_CULLMODE, &value);
        EXPECT_EQ(value, DWORD(D3DCULL_NONE));
    }
}

}  // namespace
