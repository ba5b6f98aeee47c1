// Writes the room as an ASE scene text in the file's own axes (z up) and units (ten per scene
// unit): the program's reader turns (x, y, z) into (x, z, -y) and scales by 0.1.
#pragma once

#include <string>
#include <vector>

#include "room_layout.h"
#include "room_materials.h"
#include "room_mesh.h"

std::string writeAseScene(const std::vector<MaterialSpec>& materials,
                          const std::vector<MeshObject>& objects,
                          const std::vector<RoomLight>& lights);
