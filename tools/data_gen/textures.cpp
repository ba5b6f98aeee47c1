// Which design goes into which file. Between them the files use every way the program finds a
// normal map: ready ones as BMP, JPEG and TGA, height maps as 8-bit BMP, grey JPEG and
// run-length TGA, and a diffuse map that is its own height map.
#include "textures.h"

#include "texture_designs.h"

namespace {

constexpr int diffuseJpegQuality = 90;
constexpr int mapJpegQuality = 95;  // normal and height maps suffer more from artefacts

}  // namespace

void writeRoomTextures(const std::string& folder) {
    const SurfaceDesign bricks = designBricks();
    writeFile(folder + "bricks.bmp", encodeBmp24(bricks.diffuse));
    writeFile(folder + "bricksdot3.bmp", encodeBmp24(normalMapFromHeight(bricks.height)));

    const SurfaceDesign tiles = designTiles();
    writeFile(folder + "tiles.tga", encodeTga24(tiles.diffuse, false));
    writeFile(folder + "tilesdot3.tga", encodeTga24(normalMapFromHeight(tiles.height), false));

    const SurfaceDesign planks = designPlanks();
    writeFile(folder + "planks.jpg", encodeJpeg(planks.diffuse, diffuseJpegQuality));
    writeFile(folder + "planksdot3.jpg", encodeJpeg(normalMapFromHeight(planks.height), mapJpegQuality));

    const SurfaceDesign stone = designStone();
    writeFile(folder + "stone.jpg", encodeJpeg(stone.diffuse, diffuseJpegQuality));
    writeFile(folder + "stonebump.bmp", encodeBmp8Grey(stone.height));

    const SurfaceDesign metal = designMetal();
    writeFile(folder + "metal.tga", encodeTga24(metal.diffuse, true));
    writeFile(folder + "metalbump.tga", encodeTga24(metal.height, true));

    const SurfaceDesign slate = designSlate();
    writeFile(folder + "slate.bmp", encodeBmp24(slate.diffuse));
    writeFile(folder + "slatebump.jpg", encodeJpeg(slate.height, mapJpegQuality));

    const SurfaceDesign plaster = designPlaster();
    writeFile(folder + "plaster.tga", encodeTga24(plaster.diffuse, false));
}
