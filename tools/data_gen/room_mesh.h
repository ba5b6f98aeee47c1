// The room's triangles, grouped into objects (one per floor, ceiling, wall side, pillar and
// feature) so the frustum test and the light assignment have something to skip.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "room_layout.h"

enum MaterialId {
    MaterialBricks,
    MaterialFloorTiles,
    MaterialPlanks,
    MaterialStone,
    MaterialPlaster,
    MaterialSlate,
    MaterialPillars,
};

struct MeshVertex {
    Point3 position;  // scene units
    float u, v;       // v grows upwards on walls, one texture repeat per two units
};

struct MeshFace {
    uint16_t a, b, c;
};

struct MeshObject {
    std::string name;
    int material;
    std::vector<MeshVertex> vertices;
    std::vector<MeshFace> faces;  // (B - A) x (C - A) points into the open space
    std::vector<Point3> faceNormals;
};

std::vector<MeshObject> buildRoomMesh(const RoomLayout& layout);
