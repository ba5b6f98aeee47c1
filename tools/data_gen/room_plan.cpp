// Draws the room plan: columns shaded by floor height, pillars, the raised ceiling, static
// lights with their ranges, the three paths of the moving lights and the camera start.
#include "room_plan.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "glyph_renderer.h"

namespace {

// Paints the plan in layers on one Canvas, each covering the one before: cells, static lights,
// moving lights, camera, labels, then the legend in a strip on the right. Scene x and z become
// pixels through toPixelX and toPixelY, and after the background fill the drawing ends in
// Canvas::blend, which clips and mixes. Cells and static lights come from the arguments, but the
// moving paths, label texts and legend entries are constants here, so a change to the room or the
// paths must be repeated by hand.
constexpr int pixelsPerUnit = 16;
constexpr int margin = 24;
constexpr int legendWidth = 300;

struct Rgb {
    float r, g, b;
};

// Works in pixel coordinates with y downwards; the centre of pixel (x, y) lies at (x + 0.5, y +
// 0.5). The constructor fills the background, which stays visible in the margins and behind the
// legend.
class Canvas {
public:
    Canvas(int width, int height) : picture(width, height, 3) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) picture.set(x, y, 0.12f, 0.12f, 0.14f);
    }

    void blend(int x, int y, Rgb c, float alpha) {
        // Clipping here lets shapes run over the picture's edge without checks of their own.
        if (x < 0 || y < 0 || x >= picture.width || y >= picture.height || alpha <= 0) return;
        uint8_t* p = picture.at(x, y);
        const float a = std::min(alpha, 1.0f);
        // Mixes old and new colour by alpha: a byte of 100 under a channel of 1 at alpha 0.25
        // becomes 139.
        picture.set(x, y, p[0] / 255.0f * (1 - a) + c.r * a, p[1] / 255.0f * (1 - a) + c.g * a,
                    p[2] / 255.0f * (1 - a) + c.b * a);
    }

    // x1 and y1 are exclusive, so adjoining rectangles neither overlap nor leave a gap.
    void rectangle(int x0, int y0, int x1, int y1, Rgb c) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) blend(x, y, c, 1);
    }

    // Anti-aliased disc; lines and rings are drawn from these.
    void disc(float cx, float cy, float radius, Rgb c, float alpha = 1) {
        // The box is a pixel wider than the radius on each side to take in the soft edge.
        for (int y = int(cy - radius - 1); y <= int(cy + radius + 1); ++y)
            for (int x = int(cx - radius - 1); x <= int(cx + radius + 1); ++x) {
                const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
                // Coverage falls from 1 to 0 across one pixel around the radius: for radius 5 it
                // is 1 at distance 4.5, 0.5 at 5 and 0 at 5.5.
                blend(x, y, c, std::clamp(radius + 0.5f - d, 0.0f, 1.0f) * alpha);
            }
    }

    void line(float x0, float y0, float x1, float y1, float width, Rgb c, float dash = 0) {
        const float length = std::hypot(x1 - x0, y1 - y0);
        // Stamps a disc about every half pixel, close enough to look solid. The minimum of 1 keeps
        // a very short line visible and avoids dividing by zero.
        const int steps = std::max(1, int(length * 2));
        for (int i = 0; i <= steps; ++i) {
            const float t = float(i) / float(steps);
            // The pattern repeats every two dash lengths, beginning with a drawn one: dash 4 draws
            // 0 to 4 and skips up to 8. The round stamps reach a little into the gaps.
            if (dash > 0 && std::fmod(t * length, 2 * dash) > dash) continue;
            disc(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width * 0.5f, c);
        }
    }

    void ring(float cx, float cy, float radius, float width, Rgb c, float dash = 0) {
        // Eight chords per pixel of radius make each about 0.8 pixels long, so the circle shows no
        // corners; small rings still get 16.
        const int steps = std::max(16, int(radius * 8));
        for (int i = 0; i < steps; ++i) {
            const float a0 = 6.2831853f * float(i) / float(steps);
            const float a1 = 6.2831853f * float(i + 1) / float(steps);
            // Measures arc length in dashes and skips the odd ones. The last dash may be cut
            // short, as the circumference need not be a multiple of the pattern.
            if (dash > 0 && int(a0 * radius / dash) % 2 == 1) continue;
            line(cx + radius * std::cos(a0), cy + radius * std::sin(a0), cx + radius * std::cos(a1),
                 cy + radius * std::sin(a1), width, c);
        }
    }

    void text(const GlyphRenderer& font, int x, int baseline, const std::string& s, Rgb c) {
        for (char ch : s) {
            // Each byte is taken as one character code. The step through uint8_t keeps bytes above
            // 127 from turning negative and then into huge codes.
            const GlyphBitmap g = font.render(char32_t(uint8_t(ch)));
            for (int y = 0; y < g.rows; ++y)
                for (int gx = 0; gx < g.width; ++gx)
                    blend(x + g.left + gx, baseline - g.top + y, c,
                          g.coverage[size_t(y) * g.width + gx] / 255.0f);
            // Moves the pen by the glyph's advance, not its bitmap width, so spaces take up room
            // as well.
            x += g.advance;
        }
    }

    Picture picture;
};

// The scene origin lands at pixel (440, 504): 24 + 26 * 16 and 24 + 30 * 16.
float toPixelX(float x) { return margin + (x - RoomLayout::originX) * pixelsPerUnit; }
// No flip is needed: north is -z, and smaller z gives a smaller y, nearer the top.
float toPixelY(float z) { return margin + (z - RoomLayout::originZ) * pixelsPerUnit; }

Rgb floorColor(const Cell& cell) {
    if (cell.feature == Feature::NorthDoor || cell.feature == Feature::WestDoor) return {0.62f, 0.6f, 0.56f};
    // The ledge at height 1 gives 0.5 and the platform at 2 gives 1; higher floors would go on
    // getting lighter until the channels clamp.
    const float lift = cell.floor / 2.0f;  // 0 .. 1 for floors 0 .. 2
    return {0.5f + 0.3f * lift, 0.48f + 0.2f * lift, 0.42f + 0.05f * lift};
}

void drawCells(Canvas& canvas, const RoomLayout& layout) {
    for (int row = 0; row < RoomLayout::rows; ++row) {
        for (int column = 0; column < RoomLayout::columns; ++column) {
            const Cell& cell = layout.at(column, row);
            const int x0 = margin + column * pixelsPerUnit, y0 = margin + row * pixelsPerUnit;
            if (!cell.open) {
                const Rgb solid = cell.pillar >= 0 ? Rgb{0.35f, 0.38f, 0.45f} : Rgb{0.25f, 0.24f, 0.24f};
                canvas.rectangle(x0, y0, x0 + pixelsPerUnit, y0 + pixelsPerUnit, solid);
                continue;
            }
            // The fill comes first, as the grid lines and the ceiling mark are drawn over it.
            canvas.rectangle(x0, y0, x0 + pixelsPerUnit, y0 + pixelsPerUnit, floorColor(cell));
            // Faint unit grid, and a lighter inner square where the ceiling is raised.
            canvas.rectangle(x0, y0, x0 + pixelsPerUnit, y0 + 1, {0, 0, 0});
            // Only the top and left edges are drawn; the next cell supplies the other two, so
            // lines stay one pixel wide.
            canvas.rectangle(x0, y0, x0 + 1, y0 + pixelsPerUnit, {0, 0, 0});
            // 4.5 separates the coffer at 5 from the hall's usual 4. The room test leaves out the
            // west room, whose whole ceiling is at 5.
            if (cell.ceiling > 4.5f && cell.room == Room::Hall)
                canvas.rectangle(x0 + 6, y0 + 6, x0 + 10, y0 + 10, {0.75f, 0.73f, 0.68f});
        }
    }
}

void drawLights(Canvas& canvas, const std::vector<RoomLight>& lights) {
    for (const RoomLight& light : lights) {
        const float x = toPixelX(light.position.x), y = toPixelY(light.position.z);
        const Rgb c{light.r, light.g, light.b};
        // Lights that are not omni get a grey cross and no range ring.
        if (!light.omni) {
            canvas.line(x - 6, y - 6, x + 6, y + 6, 2, {0.6f, 0.6f, 0.6f});
            canvas.line(x - 6, y + 6, x + 6, y - 6, 2, {0.6f, 0.6f, 0.6f});
            continue;
        }
        canvas.ring(x, y, light.range * pixelsPerUnit, 1.5f, c, 6);
        // The black disc is one pixel larger than the coloured one and leaves a dark outline, so
        // pale lights stand out from the floor.
        canvas.disc(x, y, 6, {0, 0, 0});
        canvas.disc(x, y, 5, c);
    }
}

void drawMovingLights(Canvas& canvas) {
    const Rgb green{0.2f, 0.95f, 0.3f}, red{1.0f, 0.25f, 0.2f}, blue{0.3f, 0.5f, 1.0f};
    // Green: radius 4.5 about (0, -5), four lights 90 degrees apart.
    canvas.ring(toPixelX(0), toPixelY(-5), 4.5f * pixelsPerUnit, 2.5f, green);
    for (int i = 0; i < 4; ++i) {
        // A quarter turn per light: i = 0 lies at (0, -0.5), i = 1 at (4.5, -5).
        const float a = float(i) * 1.5707963f;
        canvas.disc(toPixelX(4.5f * std::sin(a)), toPixelY(4.5f * std::cos(a) - 5), 5, green);
    }
    // Red: x = 0 from z = 5.5 down to -25.5, then back to the start.
    canvas.line(toPixelX(0), toPixelY(5.5f), toPixelX(0), toPixelY(-25.5f), 2.5f, red);
    // The path is 31 units long, so four evenly spaced lights stand 7.75 apart.
    for (float z : {5.5f, -2.25f, -10.0f, -17.75f}) canvas.disc(toPixelX(0), toPixelY(z), 5, red);
    // Two short strokes back from the end point form an arrow head that shows the direction of
    // travel; the blue path ends the same way.
    canvas.line(toPixelX(0), toPixelY(-25.5f), toPixelX(-0.5f), toPixelY(-24.5f), 2.5f, red);
    canvas.line(toPixelX(0), toPixelY(-25.5f), toPixelX(0.5f), toPixelY(-24.5f), 2.5f, red);
    // Blue: z = -5 from x = -10.5 up to 9.5.
    canvas.line(toPixelX(-10.5f), toPixelY(-5), toPixelX(9.5f), toPixelY(-5), 2.5f, blue);
    // Four lights 5 apart share the 20-unit path, the first one unit after its start.
    for (float x : {-9.5f, -4.5f, 0.5f, 5.5f}) canvas.disc(toPixelX(x), toPixelY(-5), 5, blue);
    canvas.line(toPixelX(9.5f), toPixelY(-5), toPixelX(8.5f), toPixelY(-5.5f), 2.5f, blue);
    canvas.line(toPixelX(9.5f), toPixelY(-5), toPixelX(8.5f), toPixelY(-4.5f), 2.5f, blue);
}

void drawCamera(Canvas& canvas) {
    const float x = toPixelX(cameraStart.x), y = toPixelY(cameraStart.z);
    const Rgb white{1, 1, 1};
    // View wedge towards -z (up on the plan), then the body circle of radius 0.5.
    canvas.line(x, y, x - 40, y - 70, 1.5f, white, 4);
    canvas.line(x, y, x + 40, y - 70, 1.5f, white, 4);
    canvas.ring(x, y, 0.5f * pixelsPerUnit, 2, white);
    canvas.line(x, y, x, y - 14, 2.5f, white);
}

// Each position is the left end of a text's baseline, chosen in scene units to fall inside the
// area it names. Heights in the texts are literals that must match the values in buildRoomLayout.
void drawLabels(Canvas& canvas, const GlyphRenderer& font, const GlyphRenderer& small) {
    const Rgb ink{0.05f, 0.05f, 0.05f};
    canvas.text(font, int(toPixelX(-11.5f)), int(toPixelY(7.3f)), "Hall (ceiling 4)", ink);
    canvas.text(small, int(toPixelX(10.1f)), int(toPixelY(-11.2f)), "ledge", ink);
    canvas.text(small, int(toPixelX(10.1f)), int(toPixelY(-10.4f)), "h 1", ink);
    canvas.text(font, int(toPixelX(-5.7f)), int(toPixelY(-13.5f)), "North room", ink);
    canvas.text(small, int(toPixelX(-3.8f)), int(toPixelY(-26.3f)), "dais h 1, steps", ink);
    canvas.text(font, int(toPixelX(-19.5f)), int(toPixelY(-8.8f)), "West room", ink);
    canvas.text(small, int(toPixelX(-19.5f)), int(toPixelY(-7.9f)), "(ceiling 5)", ink);
    canvas.text(small, int(toPixelX(-23.8f)), int(toPixelY(-2.5f)), "platform", ink);
    canvas.text(small, int(toPixelX(-23.8f)), int(toPixelY(-1.7f)), "h 2", ink);
    canvas.text(small, int(toPixelX(-19.8f)), int(toPixelY(-0.3f)), "stairs, 0.25 each", ink);
    canvas.text(small, int(toPixelX(-4.8f)), int(toPixelY(-0.3f)), "coffer, ceiling 5", ink);
}

void drawLegend(Canvas& canvas, const GlyphRenderer& font, int left) {
    const Rgb text{0.9f, 0.9f, 0.9f};
    int y = margin + 16;
    // Draws one swatch with its label and moves y down a line; y is captured by reference, so
    // entries stack in call order. The swatch sits 5 pixels above the baseline, level with the
    // middle of the letters.
    auto entry = [&](Rgb c, const std::string& label, bool ring) {
        if (ring)
            canvas.ring(float(left + 10), float(y - 5), 7, 1.5f, c, 6);
        else
            canvas.disc(float(left + 10), float(y - 5), 5, c);
        canvas.text(font, left + 26, y, label, text);
        y += 24;
    };
    canvas.text(font, left, y, "Plan of room1, north (-z) up", text);
    y += 32;
    entry({0.2f, 0.95f, 0.3f}, "green: circle r 4.5 about (0, 2, -5)", false);
    entry({1.0f, 0.25f, 0.2f}, "red: x 0, y 2.5, z 5.5 to -25.5", false);
    entry({0.3f, 0.5f, 1.0f}, "blue: y 2, z -5, x -10.5 to 9.5", false);
    entry({1.0f, 0.85f, 0.6f}, "omni light; ring: its range", false);
    entry({0.6f, 0.6f, 0.6f}, "x: target light (not read)", false);
    entry({1, 1, 1}, "camera start (0, 0.5, 0), looking -z", true);
    // The colour must match the one drawCells uses for pillars.
    entry({0.35f, 0.38f, 0.45f}, "pillar", false);
    // Equals what floorColor gives for height 2, the light end of the scale.
    entry({0.8f, 0.68f, 0.47f}, "floor, lighter is higher", false);
    y += 8;
    // Scale bar of 80 pixels, tied to pixelsPerUnit so it stays right if the scale changes.
    canvas.line(float(left), float(y), float(left + 5 * pixelsPerUnit), float(y), 2, text);
    canvas.text(font, left + 5 * pixelsPerUnit + 10, y + 5, "5 units", text);
}

}  // namespace

Picture drawRoomPlan(const RoomLayout& layout, const std::vector<RoomLight>& lights) {
    // 2 * 24 + 40 * 16 = 688 pixels, a square because the grid has as many rows as columns. The
    // same number is the legend's left edge.
    const int planSize = 2 * margin + RoomLayout::columns * pixelsPerUnit;
    Canvas canvas(planSize + legendWidth, planSize);
    const GlyphRenderer font(fontPath("DejaVuSans.ttf"), 13);
    const GlyphRenderer small(fontPath("DejaVuSans.ttf"), 11);
    drawCells(canvas, layout);
    drawLights(canvas, lights);
    drawMovingLights(canvas);
    drawCamera(canvas);
    drawLabels(canvas, font, small);
    drawLegend(canvas, font, planSize);
    return canvas.picture;
}
