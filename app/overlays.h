// The text overlays over the rendered room: the smoothed frame rate, the statistics block,
// the camera vectors and the help screen on its translucent panel, in both languages.
#pragma once

#include <d3d8.h>

#include "core/vec3.h"

class TextWriter;

// The frame-rate smoothing values and the text they give.
struct FrameRateDisplay {
    float timeSum;     // seconds
    float frameCount;
    float displayedFps;
    char text[100];
};

// Slow frames (over 0.04 s) show their own rate at once; faster ones are averaged over
// a little more than 0.2 s.
void updateDisplayedFps(FrameRateDisplay& display, float frameTime);
// Updates the rate with frameTime and writes it at the top left.
void drawFrameRate(TextWriter& writer, FrameRateDisplay& display, float frameTime);

const char* lightingModeName(int lightingMode);
// The draw, vertex and triangle counters of this frame and their per-second rates.
void drawStatistics(TextWriter& writer, int lightingMode, int maxLightsPerTriangle,
                    int activeLightCount, float displayedFps);

struct CameraVectors {
    Vec3 position, right, up, direction;
};
void drawCameraVectors(TextWriter& writer, const CameraVectors& camera);

// The panel `helpQuad` (text-space coordinates) and the help texts in the current language.
void drawHelpScreen(TextWriter& writer, IDirect3DVertexBuffer8* helpQuad);
