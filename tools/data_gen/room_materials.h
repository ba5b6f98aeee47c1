// The room's materials in the order the objects refer to them (MaterialId).
#pragma once

#include <string>
#include <vector>

struct MaterialSpec {
    std::string name;
    float r, g, b;       // diffuse colour; ambient is a third of it
    std::string bitmap;  // diffuse map path as the file names it; empty for a multi-material
    std::string bumpBitmap;  // written as a bump-map block, which the program skips
    std::vector<MaterialSpec> subMaterials;
};

std::vector<MaterialSpec> roomMaterials();
