// Overlays: frame-rate smoothing and text, statistics, camera vectors and the help screen.
#include "overlays.h"

#include <cmath>

#include "assets/text_writer.h"
#include "core/device_globals.h"
#include "core/format_general.h"
#include "core/matrix4.h"
#include "core/startup_config.h"
#include "core/statistics.h"
#include "render/light_markers.h"

namespace {

// Places per-frame figures and the fixed help text on the column and row grid of the TextWriter.
// drawFrameRate folds the frame time into a FrameRateDisplay, and the resulting displayedFps also
// scales the counters in drawStatistics, so the frame rate has to be updated first for both to
// agree. The draw, vertex and triangle counters are shared globals that are read here and not
// reset. Each help entry keeps both languages beside one position, and the language is chosen at
// drawing time, so a switch shows at once.
struct HelpLine {
    int column, row;
    const char* english;
    const char* slovak;
};

// Body of the help screen, character set 1, white.
const HelpLine helpLines[] = {
    {10, 5, "Controls:", "Pouzivane klavesy:"},
    {2, 6, "space and right button - jump", "medzernik a prave tlacitko - skok"},
    {2, 7, "left button - shot, with shift one light",
     "lave tlacitko - vystreli svetlo, s shift iba jedno svetlo"},
    {2, 8, "1,2,3,4,5,6,7 - change mode", "1,2,3,4,5,6,7 - meni mod"},
    {2, 9, "F1 - show/hide menu", "F1 - zobrazy/skryje menu"},
    {2, 10, "Menu is to control arrow and mouse.", "Menu sa ovlada sipkamy a mysov."},
    {2, 11, "Character on right is to use to control item out of menu.",
     "Znak na pravo sa pouziva na ovladanie danej polozky mimo menu"},
    {2, 12, "Setting press relevant key, cancellation press backspace",
     "Nastavenie stlacenim prislusnej klavesy, zrusenie backspace"},
    {2, 13, "Setting of numeric value, arrow right, left, shift, mouse",
     "Nastavenie ciselnej hodnoty, sipky vpravo vlavo, shift, mysov"},
    {2, 14, "In program, press key increase, shift+key. decrease",
     "V programe, klavesov zvysovanie, shift+klav. znizovanie"},
    {2, 16, "F4 - switch to window", "F4 - prepne do okna"},
    {2, 17, "F12 - take screenshot", "F12 - ulozi obrazovku do subora"},
    {2, 18, "H - help", "H - help"},
    {2, 19, "W, S, A, D, arrows, Page Up,Page Down, mouse - moving",
     "W, S, A, D, sipky, Page Up,Page Down, mys - pohyb"},
    {2, 20, "shift - slow moving", "shift - pomaly alebo rychli pohyb"},
    {2, 21, "R - reset camera", "R - reset kamery"},
};

// The colour is stored in the writer and stays for later text until it is set again; the help
// screen therefore leaves it white.
void setColor(TextWriter& writer, float r, float g, float b, float a) {
    writer.color[0] = r;
    writer.color[1] = g;
    writer.color[2] = b;
    writer.color[3] = a;
}

// Truncated per-second rate of a counter, computed in double precision.
float ratePerSecond(int counter, float displayedFps) {
    // For example, 123 draws at 59.5 frames per second give 7318.5, shown as 7318.
    return static_cast<float>(std::floor(static_cast<double>(counter) * displayedFps));
}

void drawHelpPanel(IDirect3DVertexBuffer8* helpQuad, const TextWriter& writer) {
    // The identity world transform keeps the panel where its own vertices put it, whatever
    // transform the scene left behind. Neither this nor the lighting state is restored afterwards,
    // so later drawing has to set its own.
    d3dDevice->SetRenderState(D3DRS_LIGHTING, FALSE);
    Matrix4 identity = Matrix4::identity();
    d3dDevice->SetTransform(D3DTS_WORLD, reinterpret_cast<const D3DMATRIX*>(&identity));
    drawTranslucentQuad(helpQuad, writer);
}

}  // namespace

void updateDisplayedFps(FrameRateDisplay& display, float frameTime) {
    // A slow frame also throws away the average in progress, so quick frames before it do not blur
    // the next result. A frame of 0.05 s shows 20 at once.
    if (frameTime > 0.04f) {
        display.timeSum = 0.0f;
        display.frameCount = 0.0f;
        display.displayedFps = 1.0f / frameTime;
        return;
    }
    display.timeSum += frameTime;
    display.frameCount += 1.0f;
    // At 0.016 s per frame the sum passes 0.2 on the 13th frame: 13 / 0.208 gives 62.5. Until then
    // the previous rate stays on display. Dividing only past this limit also keeps a frame time of
    // zero from causing a division by zero.
    if (display.timeSum > 0.2f) {
        display.displayedFps = display.frameCount / display.timeSum;
        display.timeSum = 0.0f;
        display.frameCount = 0.0f;
    }
}

void drawFrameRate(TextWriter& writer, FrameRateDisplay& display, float frameTime) {
    updateDisplayedFps(display, frameTime);
    formatGeneral(display.displayedFps, 4, display.text, sizeof display.text);
    writer.drawText(0, 0, display.text, 0);
}

const char* lightingModeName(int lightingMode) {
    static const char* const names[7] = {
        "ps 1.1", "ps 1.1 without specular", "ps 1.1 only attenuation", "ps 1.4",
        "ps 1.4 without specular", "ps 1.4 only attenuation", "ps 1.4 2 lights per pass"};
    // Modes count from 1, so mode 4 reads names[3], "ps 1.4". A mode outside 1 to 7 gets an empty
    // name instead of a read past the table.
    return lightingMode >= 1 && lightingMode <= 7 ? names[lightingMode - 1] : "";
}

void drawStatistics(TextWriter& writer, int lightingMode, int maxLightsPerTriangle,
                    int activeLightCount, float displayedFps) {
    writer.drawText(8, 0, lightingModeName(lightingMode), 0);
    writer.printInt(33, 0, maxLightsPerTriangle, "max light per triangle:");
    writer.printInt(61, 0, activeLightCount, "lights:");
    writer.printInt(0, 1, drawPrimitiveCount, "DrawPrimitive count:");
    writer.printInt(0, 2, vertexCount, "vertex count:");
    writer.printInt(0, 3, triangleCount, "triangle count:");
    // The order must match the three rows printed above, because counter i puts its rate on row 1
    // + i, beside its own total.
    const int counters[3] = {drawPrimitiveCount, vertexCount, triangleCount};
    for (int i = 0; i < 3; ++i)
        writer.printFloat(30, 1 + i, ratePerSecond(counters[i], displayedFps), nullptr, 9);
}

void drawCameraVectors(TextWriter& writer, const CameraVectors& camera) {
    // Rows 4 to 7 start right below the statistics on rows 0 to 3, so both blocks can be shown
    // together.
    writer.printVector(0, 4, camera.position, "vp");
    writer.printVector(0, 5, camera.right, "vr");
    writer.printVector(0, 6, camera.up, "vu");
    writer.printVector(0, 7, camera.direction, "vd");
}

void drawHelpScreen(TextWriter& writer, IDirect3DVertexBuffer8* helpQuad) {
    // The panel is drawn ahead of the text so that the help lines appear over it.
    drawHelpPanel(helpQuad, writer);
    // No colour is set before the title, so it takes the one the writer holds at this moment.
    writer.drawText(21, 3, "Program: Tarnwick", 0);
    setColor(writer, 0.9f, 0.9f, 1.0f, 1.0f);
    writer.drawText(8, 4, inLanguage("Per-pixel lighting with many moving point lights",
                                     "Osvetlenie po pixeloch s mnohymi pohyblivymi svetlami"),
                    0);
    setColor(writer, 1.0f, 1.0f, 1.0f, 1.0f);
    for (const HelpLine& line : helpLines)
        writer.drawText(line.column, line.row, inLanguage(line.english, line.slovak), 1);
}
