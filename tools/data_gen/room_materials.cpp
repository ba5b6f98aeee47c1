// The room's materials. The brick map is named by an absolute path of the machine the room was
// made on, as exported scenes do; the program finds it next to the scene by its last element.
#include "room_materials.h"

#include "room_mesh.h"

std::vector<MaterialSpec> roomMaterials() {
    std::vector<MaterialSpec> materials(MaterialPillars + 1);
    materials[MaterialBricks] = {"Bricks", 0.54f, 0.27f, 0.2f, "C:\\textures\\bricks.bmp", "", {}};
    materials[MaterialFloorTiles] = {"Floor tiles", 0.7f, 0.65f, 0.55f, "tiles.tga", "", {}};
    materials[MaterialPlanks] = {"Planks", 0.55f, 0.38f, 0.22f, "planks.jpg", "", {}};
    materials[MaterialStone] = {"Stone", 0.5f, 0.48f, 0.44f, "stone.jpg", "stonebump.bmp", {}};
    materials[MaterialPlaster] = {"Plaster", 0.85f, 0.82f, 0.75f, "plaster.tga", "", {}};
    materials[MaterialSlate] = {"Slate", 0.3f, 0.33f, 0.37f, "slate.bmp", "slatebump.jpg", {}};
    // No map of its own: the program draws its objects with the first sub-material.
    materials[MaterialPillars] = {"Pillars", 0.5f, 0.5f, 0.5f, "", "", {
        {"Pillar metal", 0.55f, 0.58f, 0.62f, "metal.tga", "metalbump.tga", {}},
        {"Pillar slate", 0.3f, 0.33f, 0.37f, "slate.bmp", "", {}},
    }};
    return materials;
}
