// The room as a grid of one-unit columns: each open column has a floor and a ceiling height,
// a solid one is wall or pillar. Scene units, +y up, the camera starting at the origin
// looking along -z ("north").
#pragma once

#include <string>
#include <vector>

enum class Room { Hall, North, West };
enum class Feature { Main, Ledge, Dais, Stairs, Platform, NorthDoor, WestDoor };

struct Cell {
    bool open = false;
    float floor = 0;
    float ceiling = 0;
    Room room = Room::Hall;
    Feature feature = Feature::Main;
    int pillar = -1;  // solid cells: which pillar, -1 for wall
};

class RoomLayout {
public:
    static constexpr int originX = -26;  // scene x of column 0
    static constexpr int originZ = -30;  // scene z of row 0
    static constexpr int columns = 40;
    static constexpr int rows = 40;

    RoomLayout();
    // Outside the grid everything is solid wall.
    const Cell& at(int column, int row) const;
    Cell& at(int column, int row) { return cells[size_t(row) * columns + column]; }
    // Every column whose centre lies in x0..x1, z0..z1.
    void fill(float x0, float x1, float z0, float z1, float floor, float ceiling, Room room,
              Feature feature);
    void placePillar(float x, float z, int pillar);
    int pillarCount() const { return pillars; }

private:
    std::vector<Cell> cells;
    Cell solid;
    int pillars = 0;
};

RoomLayout buildRoomLayout();

struct Point3 {
    float x, y, z;
};

struct RoomLight {
    std::string name;
    bool omni;
    Point3 position;  // scene units
    float r, g, b;
    float range;      // scene units
};

std::vector<RoomLight> roomLights();

// What the program adds at run time, drawn on the plan and checked by the tests.
constexpr Point3 cameraStart{0.0f, 0.5f, 0.0f};
