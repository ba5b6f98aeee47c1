// The room's floor plan: a pillared hall with a coffered ceiling and a ledge, a north room with
// a dais, and a west room with stairs up to a platform; and its lights.
#include "room_layout.h"

#include <cmath>

RoomLayout::RoomLayout() : cells(size_t(columns) * rows) {}

const Cell& RoomLayout::at(int column, int row) const {
    if (column < 0 || row < 0 || column >= columns || row >= rows) return solid;
    return cells[size_t(row) * columns + column];
}

void RoomLayout::fill(float x0, float x1, float z0, float z1, float floor, float ceiling,
                      Room room, Feature feature) {
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const float x = originX + column + 0.5f, z = originZ + row + 0.5f;
            if (x < x0 || x > x1 || z < z0 || z > z1) continue;
            Cell& cell = at(column, row);
            cell.open = true;
            cell.floor = floor;
            cell.ceiling = ceiling;
            cell.room = room;
            cell.feature = feature;
            cell.pillar = -1;
        }
    }
}

void RoomLayout::placePillar(float x, float z, int pillar) {
    Cell& cell = at(int(std::floor(x)) - originX, int(std::floor(z)) - originZ);
    cell.open = false;
    cell.pillar = pillar;
    if (pillar + 1 > pillars) pillars = pillar + 1;
}

RoomLayout buildRoomLayout() {
    RoomLayout layout;
    // The hall: the moving lights circle and cross it at heights 2 to 2.5.
    layout.fill(-12, 12, -12, 8, 0, 4, Room::Hall, Feature::Main);
    layout.fill(-5, 5, -10, 0, 0, 5, Room::Hall, Feature::Main);  // coffer over the circle
    layout.fill(10, 12, -12, 8, 1, 4, Room::Hall, Feature::Ledge);  // one jump high
    int pillar = 0;
    for (float z : {-9.5f, -0.5f, 5.5f}) {
        layout.placePillar(-7.5f, z, pillar++);
        layout.placePillar(7.5f, z, pillar++);
    }
    // The north room behind a doorway the red row of lights runs through.
    layout.fill(-1, 1, -13, -12, 0, 3.25f, Room::Hall, Feature::NorthDoor);
    layout.fill(-6, 6, -28, -13, 0, 4, Room::North, Feature::Main);
    layout.fill(-4, 4, -28, -25, 1, 4, Room::North, Feature::Dais);
    for (int step = 1; step <= 3; ++step) {
        const float z = -25.0f + float(step - 1);
        layout.fill(-2, 2, z, z + 1, 1.0f - 0.25f * step, 4, Room::North, Feature::Dais);
    }
    for (float z : {-16.5f, -20.5f}) {
        layout.placePillar(-3.5f, z, pillar++);
        layout.placePillar(3.5f, z, pillar++);
    }
    // The west room: stairs along its south wall up to a platform two units high.
    layout.fill(-13, -12, -2, 0, 0, 3, Room::Hall, Feature::WestDoor);
    layout.fill(-24, -13, -10, 2, 0, 5, Room::West, Feature::Main);
    layout.fill(-24, -20, -10, 2, 2, 5, Room::West, Feature::Platform);
    for (int step = 1; step <= 7; ++step) {
        const float x = -13.0f - float(step);
        layout.fill(x, x + 1, 0, 2, 0.25f * step, 5, Room::West, Feature::Stairs);
    }
    return layout;
}

std::vector<RoomLight> roomLights() {
    return {
        {"Omni Hall West", true, {-8.0f, 3.3f, 3.0f}, 1.0f, 0.85f, 0.6f, 7.0f},
        {"Omni Hall East", true, {8.0f, 3.3f, -6.0f}, 0.6f, 0.8f, 1.0f, 7.0f},
        {"Spot Hall", false, {0.0f, 3.8f, 6.0f}, 1.0f, 1.0f, 0.9f, 12.0f},
        {"Omni North", true, {0.0f, 3.3f, -19.0f}, 1.0f, 0.75f, 0.45f, 8.0f},
        {"Omni West", true, {-18.0f, 4.2f, -4.0f}, 0.85f, 1.0f, 0.75f, 8.0f},
    };
}
