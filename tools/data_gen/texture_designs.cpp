// The surface designs. Every pattern repeats exactly across the picture's edges, because the
// room tiles each texture every two units.
#include "texture_designs.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "random.h"

namespace {

// Paints surface pictures pixel by pixel, each as a colour and a height, and turns height pictures
// into normal maps. A design draws its random tints and positions from a fixed seed before its
// pixel loop, so the result is repeatable, but adding or reordering a draw changes those after it.
// For most designs the loop finds the piece a pixel lies in, turns its distance from the joint
// into a blend factor, and mixes both colour and height by that factor, which keeps joints aligned
// in the two pictures. Metal and plaster set their values directly instead.
constexpr int N = textureSize;

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Eases from 0 at edge0 to 1 at edge1, flat at both ends. The two edges must differ, as their
// difference is the divisor. For example, smooth(2, 5, 3) has t = 1/3 and gives about 0.26.
float smooth(float edge0, float edge1, float v) {
    const float t = clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}
float mix(float a, float b, float t) { return a + (b - a) * t; }
// The remainder of a negative number is negative in C++, hence the added N and second remainder:
// -22 becomes 234.
int wrap(int v) { return ((v % N) + N) % N; }

struct Pixel {
    int x, y;
};

struct Color {
    float r, g, b;
};
Color scale(Color c, float s) { return {c.r * s, c.g * s, c.b * s}; }
Color mixColor(Color a, Color b, float t) { return {mix(a.r, b.r, t), mix(a.g, b.g, t), mix(a.b, b.b, t)}; }

SurfaceDesign emptyDesign() { return {Picture(N, N, 3), Picture(N, N, 1)}; }

void store(SurfaceDesign& design, int x, int y, Color c, float height) {
    design.diffuse.set(x, y, c.r, c.g, c.b);
    design.height.set(x, y, height, height, height);
}

// Distance from (x, y) to the nearest edge of a box given by its wrapped start and size.
float insideDistance(int x, int y, int left, int top, int width, int height) {
    const int dx = wrap(x - left), dy = wrap(y - top);
    return float(std::min({dx, width - 1 - dx, dy, height - 1 - dy}));
}

}  // namespace

SurfaceDesign designBricks() {
    SurfaceDesign design = emptyDesign();
    constexpr int rowHeight = 32, brickLength = 64, mortar = 3;
    Random random(101);
    Color tint[8][4];
    for (auto& row : tint)
        for (Color& c : row) {
            const float s = random.range(0.75f, 1.15f);
            // The braces evaluate from left to right, so green is drawn before blue on every
            // compiler. The shared factor s changes brightness without shifting the hue.
            c = {0.62f * s, random.range(0.22f, 0.3f) * s, random.range(0.16f, 0.21f) * s};
        }
    const TileFractal spots(N, 8, 4, 102), grit(N, 64, 2, 103);
    for (int y = 0; y < N; ++y) {
        const int row = y / rowHeight;
        // Odd rows move by half a brick, 32 pixels. Eight rows fit the picture, so the alternation
        // also holds between the last row and the first.
        const int shift = (row % 2) * brickLength / 2;
        for (int x = 0; x < N; ++x) {
            // At x = 10 in an odd row, wrap(-22) = 234 gives column 3, whose brick starts at 224
            // and continues over the right edge. Both ends therefore share one tint.
            const int column = wrap(x - shift) / brickLength;
            const int brickLeft = column * brickLength + shift;
            const float edge = insideDistance(x, y, brickLeft, row * rowHeight, brickLength, rowHeight);
            // Edge distances up to 2 are pure mortar and 5 or more pure brick. Both neighbouring
            // bricks contribute, so a joint is about twice `mortar` wide.
            const float inBrick = smooth(mortar - 1.0f, mortar + 2.0f, edge);
            const float noise = spots.at(float(x), float(y));
            const float fine = grit.at(float(x), float(y));
            const Color brick = scale(tint[row][column], 0.8f + 0.35f * noise + 0.1f * fine);
            const Color mortarColor = scale(Color{0.62f, 0.6f, 0.55f}, 0.8f + 0.3f * fine);
            const float height = mix(0.2f + 0.1f * fine, 0.75f + 0.12f * noise + 0.05f * fine, inBrick);
            store(design, x, y, mixColor(mortarColor, brick, inBrick), height);
        }
    }
    return design;
}

SurfaceDesign designTiles() {
    SurfaceDesign design = emptyDesign();
    constexpr int tile = 64, grout = 2;
    Random random(201);
    float shade[4][4];
    for (auto& row : shade)
        for (float& s : row) s = random.range(0.9f, 1.05f);
    const TileFractal glaze(N, 16, 3, 202), grit(N, 64, 2, 203);
    for (int y = 0; y < N; ++y) {
        for (int x = 0; x < N; ++x) {
            const int tx = x / tile, ty = y / tile;
            const float edge = insideDistance(x, y, tx * tile, ty * tile, tile, tile);
            const float inTile = smooth(grout - 0.5f, grout + 3.0f, edge);
            // Four tiles a side is an even number, so the checkerboard still alternates where the
            // picture repeats.
            const bool dark = (tx + ty) % 2 == 1;
            const Color glazeColor = dark ? Color{0.42f, 0.16f, 0.12f} : Color{0.8f, 0.76f, 0.66f};
            const float g = glaze.at(float(x), float(y));
            const Color tileColor = scale(glazeColor, shade[ty][tx] * (0.9f + 0.15f * g));
            const Color groutColor = scale(Color{0.45f, 0.44f, 0.42f}, 0.85f + 0.3f * grit.at(float(x), float(y)));
            const float height = mix(0.15f, 0.8f + 0.04f * g, inTile);
            store(design, x, y, mixColor(groutColor, tileColor, inTile), height);
        }
    }
    return design;
}

SurfaceDesign designPlanks() {
    SurfaceDesign design = emptyDesign();
    constexpr int plankWidth = 32;
    Random random(301);
    int joint[8][2];
    float tone[8][2];
    for (int i = 0; i < 8; ++i) {
        joint[i][0] = random.below(N);
        // The second joint lies at least 96 pixels after the first, wrapping. With a first joint
        // at 200 and a draw of 40 it lands on 80, leaving boards of 136 and 120 pixels.
        joint[i][1] = wrap(joint[i][0] + 96 + random.below(64));
        tone[i][0] = random.range(0.8f, 1.1f);
        tone[i][1] = random.range(0.8f, 1.1f);
    }
    const TileFractal grain(N, 4, 4, 302), knots(N, 8, 2, 303);
    for (int y = 0; y < N; ++y) {
        const int plank = y / plankWidth;
        const int inPlank = y % plankWidth;
        for (int x = 0; x < N; ++x) {
            // Which board of the row: boards end at the two joints.
            const int a = joint[plank][0], b = joint[plank][1];
            // The second board runs rightwards from joint a up to b. If a = 200 and b = 80 it
            // wraps, so x = 230 and x = 30 both belong to it.
            const bool second = a < b ? (x >= a && x < b) : (x >= a || x < b);
            // The N - ... terms measure the way round the picture's edge: x = 250 is 10 pixels
            // from a joint at 4, not 246.
            const int distanceToJoint = std::min({std::abs(x - a), std::abs(x - b), N - std::abs(x - a),
                                                  N - std::abs(x - b)});
            const float edge = float(std::min({inPlank, plankWidth - 1 - inPlank, distanceToJoint}));
            const float inBoard = smooth(0.5f, 2.5f, edge);
            // Grain runs along x: the noise is stretched by sampling y four times faster.
            const float g = grain.at(float(x), float(y * 4 + plank * 37));
            // One ring passes each time the inner sum grows by 2. The position in the plank alone
            // adds up to 4.65, a little over two rings, and the noise bends them.
            const float rings = 0.5f + 0.5f * std::sin((g * 9.0f + float(inPlank) * 0.15f) * 3.14159265f);
            const float k = knots.at(float(x), float(y));
            const float s = tone[plank][second ? 1 : 0] * (0.75f + 0.2f * rings + 0.1f * k);
            const Color wood = scale(Color{0.6f, 0.4f, 0.22f}, s);
            const Color gap{0.08f, 0.05f, 0.03f};
            const float height = mix(0.1f, 0.7f + 0.08f * rings, inBoard);
            store(design, x, y, mixColor(gap, wood, inBoard), height);
        }
    }
    return design;
}

SurfaceDesign designStone() {
    SurfaceDesign design = emptyDesign();
    const TileCells stones(N, 6, 401);
    Random random(402);
    // One tint per cell, indexed below by the cell a pixel falls in.
    std::vector<Color> tint(size_t(stones.count()));
    for (Color& c : tint) {
        const float s = random.range(0.75f, 1.1f);
        c = {0.55f * s, random.range(0.5f, 0.55f) * s, random.range(0.44f, 0.5f) * s};
    }
    const TileFractal rough(N, 16, 4, 403);
    for (int y = 0; y < N; ++y) {
        for (int x = 0; x < N; ++x) {
            const CellDistances d = stones.at(float(x), float(y));
            // The two distances are equal on the border between two cells, so their difference is
            // 0 there and grows towards the middle of a stone.
            const float crack = d.second - d.nearest;
            const float inStone = smooth(2.0f, 5.0f, crack);
            // The same measure over a wider range rounds the stone's top: at a crack value of 5
            // the joint blend is already complete while the dome has barely begun to rise.
            const float dome = smooth(2.0f, 18.0f, crack);
            const float r = rough.at(float(x), float(y));
            const Color stone = scale(tint[size_t(d.cellIndex)], 0.7f + 0.45f * r);
            const Color joint{0.22f, 0.21f, 0.2f};
            const float height = mix(0.1f, 0.45f + 0.35f * dome + 0.15f * r, inStone);
            store(design, x, y, mixColor(joint, stone, inStone), height);
        }
    }
    return design;
}

SurfaceDesign designMetal() {
    // Flat plates with rows of brushed tone and rivets: long runs of equal pixels.
    SurfaceDesign design = emptyDesign();
    constexpr int plate = 128;
    Random random(501);
    std::vector<float> brush(N);
    // One brush tone per picture row, so it stays constant along x.
    for (float& b : brush) b = float(random.below(4)) / 3.0f;
    for (int y = 0; y < N; ++y) {
        for (int x = 0; x < N; ++x) {
            const int px = x % plate, py = y % plate;
            const bool seam = px < 2 || py < 2;
            // Folding the plate about its middle lets one test at 10 also cover 118, its mirror
            // position. Offset 64 is the middle itself.
            const int rx = std::min(px, plate - px), ry = std::min(py, plate - py);
            // Rivets in from each corner and halfway along each edge.
            bool rivet = false;
            float rivetHeight = 0;
            for (int cx : {10, 64}) {
                for (int cy : {10, 64}) {
                    // This pair is the plate's centre, which gets no rivet; eight remain around
                    // the border.
                    if (cx == 64 && cy == 64) continue;
                    const float d = std::hypot(float(rx - cx), float(ry - cy));
                    if (d < 5.0f) {
                        rivet = true;
                        // The profile is a half sphere of radius 5: at d = 3 it gives 0.8, so the
                        // height becomes 0.55 + 0.28 = 0.83.
                        rivetHeight = std::sqrt(1.0f - d * d / 25.0f);
                    }
                }
            }
            const int plateIndex = (x / plate) + 2 * (y / plate);
            // Plates 0 and 3, diagonally opposite, share the tone 0.9; the other two get 0.95 and
            // 1.0.
            const float plateTone = 0.9f + 0.05f * float(plateIndex % 3);
            Color c = scale(Color{0.55f, 0.58f, 0.62f}, plateTone * (0.92f + 0.08f * brush[size_t(y)]));
            float height = 0.55f;
            if (seam) {
                c = {0.15f, 0.15f, 0.17f};
                height = 0.2f;
            } else if (rivet) {
                c = scale(Color{0.7f, 0.72f, 0.75f}, 0.7f + 0.3f * rivetHeight);
                height = 0.55f + 0.35f * rivetHeight;
            }
            store(design, x, y, c, height);
        }
    }
    return design;
}

SurfaceDesign designSlate() {
    // Flagstones in four courses of random widths.
    SurfaceDesign design = emptyDesign();
    constexpr int course = 64, gap = 2;
    Random random(601);
    std::vector<int> starts[4];
    std::vector<float> tone[4];
    for (int c = 0; c < 4; ++c) {
        const int offset = random.below(N);
        int position = 0;
        // The last stone starts at 207 or earlier, so at least 49 pixels remain for it before the
        // course closes on its first stone.
        while (position < N - 48) {
            starts[c].push_back(wrap(offset + position));
            tone[c].push_back(random.range(0.8f, 1.15f));
            position += 48 + random.below(48);
        }
    }
    const TileFractal cleft(N, 8, 5, 602);
    for (int y = 0; y < N; ++y) {
        const int c = y / course;
        for (int x = 0; x < N; ++x) {
            // The stone whose start lies nearest before x, wrapping.
            size_t stone = 0;
            // Larger than any wrapped distance, so the first stone is always taken as a candidate.
            int best = N + 1;
            for (size_t i = 0; i < starts[c].size(); ++i) {
                const int behind = wrap(x - starts[c][i]);
                if (behind < best) {
                    best = behind;
                    stone = i;
                }
            }
            // The last stone ends where the first begins. Starts of 250 and 50 give wrap(-200) =
            // 56. A lone stone would give 0, which the call below replaces with the full width.
            const int length = wrap(starts[c][(stone + 1) % starts[c].size()] - starts[c][stone]);
            const float edge = insideDistance(x, y, starts[c][stone], c * course,
                                              length == 0 ? N : length, course);
            const float inStone = smooth(gap - 0.5f, gap + 2.5f, edge);
            const float f = cleft.at(float(x), float(y));
            const Color slate = scale(Color{0.3f, 0.33f, 0.38f}, tone[c][stone] * (0.7f + 0.5f * f));
            const Color joint{0.1f, 0.1f, 0.11f};
            const float height = mix(0.15f, 0.6f + 0.25f * f, inStone);
            store(design, x, y, mixColor(joint, slate, inStone), height);
        }
    }
    return design;
}

SurfaceDesign designPlaster() {
    // Its own colour serves as its height map, so brightness follows the bumps.
    SurfaceDesign design = emptyDesign();
    const TileFractal trowel(N, 4, 5, 701);
    Random random(702);
    std::vector<Pixel> pits;
    for (int i = 0; i < 60; ++i) pits.push_back({random.below(N), random.below(N)});
    for (int y = 0; y < N; ++y) {
        for (int x = 0; x < N; ++x) {
            // The noise is centred on 0.5 and scaled by 0.8 overall, so a value of 0.5 gives 0.45
            // and a value of 1 gives 0.85.
            float height = 0.45f + 0.5f * (trowel.at(float(x), float(y)) - 0.5f) * 1.6f;
            for (const Pixel& pit : pits) {
                const int dx = std::min(std::abs(x - pit.x), N - std::abs(x - pit.x));
                const int dy = std::min(std::abs(y - pit.y), N - std::abs(y - pit.y));
                // A pit has a radius of 2 pixels and is measured round the edges. Overlapping pits
                // each subtract, which can push the height below 0 before the clamp.
                if (dx * dx + dy * dy <= 4) height -= 0.25f;
            }
            height = clamp01(height);
            store(design, x, y, scale(Color{0.9f, 0.86f, 0.78f}, 0.78f + 0.3f * height), height);
        }
    }
    return design;
}

// Reads only the first channel of the height picture. Slopes are left minus right and lower minus
// upper, so the normal leans away from rising ground.
Picture normalMapFromHeight(const Picture& height) {
    const int w = height.width, h = height.height;
    // Held row r is picture row h - 1 - r; columns wrap, held rows clamp.
    auto sample = [&](int x, int heldRow) {
        // Adding w makes column -1 the last one; the remainder takes column w back to 0.
        const int column = (x + w) % w;
        const int row = std::clamp(heldRow, 0, h - 1);
        return float(height.at(column, h - 1 - row)[0]);
    };
    const float inverse255 = 0.003921569f;
    Picture out(w, h, 3);
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) {
            const float dx = ((sample(x - 1, y - 1) + 2 * sample(x - 1, y) + sample(x - 1, y + 1)) -
                              (sample(x + 1, y - 1) + 2 * sample(x + 1, y) + sample(x + 1, y + 1))) *
                             inverse255;
            const float dy = ((sample(x - 1, y - 1) + 2 * sample(x, y - 1) + sample(x + 1, y - 1)) -
                              (sample(x - 1, y + 1) + 2 * sample(x, y + 1) + sample(x + 1, y + 1))) *
                             inverse255;
            // Scales the vector (dx, dy, 1) to length 1. A full step from 0 to 255 on the right
            // gives dx = -4 and f of about 0.243.
            const float f = 1.0f / std::sqrt(dx * dx + dy * dy + 1.0f);
            // The same row flip as in the sampler puts the result back in picture order.
            uint8_t* p = out.at(x, h - 1 - y);
            // The conversion truncates, so flat ground stores 127, 127, 255 rather than 128.
            // Rounding here would change the bytes.
            p[0] = uint8_t(int((dx * f + 1) * 0.5f * 255));
            p[1] = uint8_t(int((dy * f + 1) * 0.5f * 255));
            p[2] = uint8_t(int((f + 1) * 0.5f * 255));
        }
    }
    return out;
}
