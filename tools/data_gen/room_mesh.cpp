// Turns the column grid into quads: a floor and a ceiling per open column and, towards each
// neighbour, the part of the column's height the neighbour closes off. Quads are one unit
// on a side (walls cut at whole heights) so per-vertex lighting has vertices to work with.
#include "room_mesh.h"

#include <cmath>
#include <map>
#include <stdexcept>
#include <tuple>

namespace {

// Visits each open cell and emits the surfaces that face into it: floor, ceiling and whatever its
// four neighbours close off. The surface functions pick an object name and material for each quad,
// and MeshBuilder gathers quads under that name, sharing vertices where position and normal agree.
// A boundary between two open cells is looked at once from each side, and the height comparisons
// decide which side draws a piece.
Point3 operator+(Point3 a, Point3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Point3 operator-(Point3 a, Point3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Point3 operator*(Point3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float dot(Point3 a, Point3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Point3 cross(Point3 a, Point3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

constexpr Point3 up{0, 1, 0};

const char* roomName(Room room) {
    switch (room) {
        case Room::Hall: return "Hall";
        case Room::North: return "North";
        case Room::West: return "West";
    }
    return "";
}

bool isDoorway(const Cell& cell) {
    return cell.feature == Feature::NorthDoor || cell.feature == Feature::WestDoor;
}

const char* doorwayName(const Cell& cell) {
    return cell.feature == Feature::NorthDoor ? "NorthDoorway" : "WestDoorway";
}

// The object name is the grouping key: quads with equal names end up in one MeshObject.
struct Surface {
    std::string object;
    int material;
};

Surface floorSurface(const Cell& cell) {
    switch (cell.feature) {
        case Feature::Ledge: return {"HallLedge", MaterialPlanks};
        case Feature::Dais: return {"NorthDais", MaterialPlanks};
        case Feature::Stairs: return {"WestStairs", MaterialPlanks};
        case Feature::Platform: return {"WestPlatform", MaterialPlanks};
        // Doorways return the same name and material here as for their ceiling and walls, so each
        // doorway is a single object.
        case Feature::NorthDoor:
        case Feature::WestDoor: return {doorwayName(cell), MaterialStone};
        case Feature::Main: break;
    }
    return {std::string(roomName(cell.room)) + "Floor",
            cell.room == Room::West ? MaterialSlate : MaterialFloorTiles};
}

Surface ceilingSurface(const Cell& cell) {
    if (isDoorway(cell)) return {doorwayName(cell), MaterialStone};
    return {std::string(roomName(cell.room)) + "Ceiling", MaterialPlaster};
}

struct Direction {
    int dx, dz;
    const char* name;
};
// Rows grow towards +z, so north is one row back.
constexpr Direction directions[] = {
    {0, -1, "North"}, {0, 1, "South"}, {1, 0, "East"}, {-1, 0, "West"}};

// Named after the side of the cell the wall stands on, not after one wall: HallWallNorth gathers
// the walls at the north side of hall cells wherever they are.
Surface wallSurface(const Cell& cell, const Direction& toward) {
    if (isDoorway(cell)) return {doorwayName(cell), MaterialStone};
    return {std::string(roomName(cell.room)) + "Wall" + toward.name,
            cell.room == Room::Hall ? MaterialBricks : MaterialStone};
}

// Numbers start at 1 and are padded to two digits, so pillar 0 is Pillar01 and pillar 9 is
// Pillar10. This keeps name order equal to number order up to 99.
Surface pillarSurface(int pillar) {
    const std::string number = std::to_string(pillar + 1);
    return {"Pillar" + std::string(number.size() < 2 ? "0" : "") + number, MaterialPillars};
}

class MeshBuilder {
public:
    // A quad from origin along tangent (width) and bitangent (height); the texture follows
    // the same two directions, so the tangent frame the program derives matches the normal
    // maps, and the winding makes the normal tangent x bitangent.
    void addQuad(const Surface& surface, Point3 origin, Point3 tangent, Point3 bitangent,
                 float width, float height) {
        Object& object = objectFor(surface);
        // Tangent and bitangent must be perpendicular unit vectors, or the normal is not of unit
        // length. For a floor, (1, 0, 0) x (0, 0, -1) gives (0, 1, 0), straight up.
        const Point3 normal = cross(tangent, bitangent);
        const Point3 corners[4] = {origin, origin + tangent * width,
                                   origin + tangent * width + bitangent * height,
                                   origin + bitangent * height};
        uint16_t index[4];
        for (int i = 0; i < 4; ++i) index[i] = vertexIndex(object, corners[i], tangent, bitangent, normal);
        // Both triangles share the diagonal from corner 0 to corner 2 and keep the same winding,
        // so one normal fits both.
        for (const MeshFace& face : {MeshFace{index[0], index[1], index[2]},
                                     MeshFace{index[0], index[2], index[3]}}) {
            object.mesh.faces.push_back(face);
            // Pushed together with the face, so faceNormals[i] belongs to faces[i].
            object.mesh.faceNormals.push_back(normal);
        }
    }

    std::vector<MeshObject> objects() const {
        std::vector<MeshObject> result;
        // The map is sorted by name, which makes the object order independent of the order in
        // which cells were visited.
        for (const auto& [name, object] : byName) result.push_back(object.mesh);
        return result;
    }

private:
    struct Object {
        MeshObject mesh;
        std::map<std::tuple<int, int, int, int, int, int>, uint16_t> vertexByKey;
    };

    Object& objectFor(const Surface& surface) {
        Object& object = byName[surface.object];
        // An empty name marks an entry that the lookup has just created. The first surface sets
        // the material, and later quads of that name do not change it.
        if (object.mesh.name.empty()) {
            object.mesh.name = surface.object;
            object.mesh.material = surface.material;
        }
        return object;
    }

    // Vertices are shared only between quads of one plane orientation, so corners and edges
    // keep flat normals.
    uint16_t vertexIndex(Object& object, Point3 p, Point3 tangent, Point3 bitangent, Point3 normal) {
        // Keys are rounded to thousandths, so corners that differ only by float error still meet
        // in one vertex: 0.25 becomes 250.
        auto grid = [](float v) { return int(std::lround(v * 1000.0f)); };
        const auto key = std::make_tuple(grid(p.x), grid(p.y), grid(p.z), grid(normal.x),
                                         grid(normal.y), grid(normal.z));
        const auto found = object.vertexByKey.find(key);
        if (found != object.vertexByKey.end()) return found->second;
        // Indices are 16 bits, so 65536 vertices use 0 to 65535. The check comes before the cast,
        // which would otherwise wrap to 0.
        if (object.mesh.vertices.size() >= 65536) throw std::runtime_error("object too large");
        const uint16_t index = uint16_t(object.mesh.vertices.size());
        // Texture coordinates come from the position, not the quad, so the texture runs on across
        // neighbouring quads. Sharing a vertex is sound because, in this mesh, quads with equal
        // normals also have equal tangents.
        object.mesh.vertices.push_back({p, dot(p, tangent) * 0.5f, dot(p, bitangent) * 0.5f});
        object.vertexByKey.emplace(key, index);
        return index;
    }

    std::map<std::string, Object> byName;
};

// Splits y0..y1 at whole units.
std::vector<float> heightLevels(float y0, float y1) {
    std::vector<float> levels{y0};
    // Starts at the first whole height above y0, and the strict test avoids an empty last piece:
    // 0.25 to 3 gives 0.25, 1, 2, 3.
    for (float y = std::floor(y0) + 1; y < y1; y += 1) levels.push_back(y);
    levels.push_back(y1);
    return levels;
}

void addWall(MeshBuilder& builder, const Surface& surface, Point3 boundaryMid, Point3 normal,
             float y0, float y1) {
    // Callers pass spans without checking them; an empty or reversed one means this side has
    // nothing to draw.
    if (y1 <= y0) return;
    // With this tangent, tangent x up gives the normal back, as addQuad needs.
    const Point3 tangent = cross(up, normal);
    // Half a unit back along the tangent turns the middle of the cell's edge into its corner.
    const Point3 start = boundaryMid - tangent * 0.5f;
    const std::vector<float> levels = heightLevels(y0, y1);
    for (size_t i = 0; i + 1 < levels.size(); ++i) {
        builder.addQuad(surface, {start.x, levels[i], start.z}, tangent, up, 1.0f,
                        levels[i + 1] - levels[i]);
    }
}

}  // namespace

std::vector<MeshObject> buildRoomMesh(const RoomLayout& layout) {
    MeshBuilder builder;
    for (int row = 0; row < RoomLayout::rows; ++row) {
        for (int column = 0; column < RoomLayout::columns; ++column) {
            const Cell& cell = layout.at(column, row);
            if (!cell.open) continue;
            const float x = float(RoomLayout::originX + column);
            const float z = float(RoomLayout::originZ + row);
            // Floors: u along +x, v along -z; ceilings: u along +x, v along +z.
            builder.addQuad(floorSurface(cell), {x, cell.floor, z + 1}, {1, 0, 0}, {0, 0, -1}, 1, 1);
            builder.addQuad(ceilingSurface(cell), {x, cell.ceiling, z}, {1, 0, 0}, {0, 0, 1}, 1, 1);
            for (const Direction& d : directions) {
                // For an open neighbour two spans are tried. A hall cell with floor 0 beside the
                // ledge with floor 1 draws the riser 0 to 1 in the ledge's object; seen from the
                // ledge the span is reversed and dropped.
                const Cell& next = layout.at(column + d.dx, row + d.dz);
                // Points from the neighbour back into this cell, so the quad faces the open space.
                const Point3 normal{float(-d.dx), 0, float(-d.dz)};
                const Point3 mid{x + 0.5f + 0.5f * d.dx, 0, z + 0.5f + 0.5f * d.dz};
                // Cells beyond the grid read as solid, so open cells at the border get walls as
                // well.
                if (!next.open) {
                    const Surface surface =
                        next.pillar >= 0 ? pillarSurface(next.pillar) : wallSurface(cell, d);
                    addWall(builder, surface, mid, normal, cell.floor, cell.ceiling);
                    continue;
                }
                // A higher floor next door shows its riser; a lower ceiling its soffit edge.
                addWall(builder, floorSurface(next), mid, normal, cell.floor,
                        std::min(next.floor, cell.ceiling));
                // Above a doorway the piece counts as wall, elsewhere as ceiling. The hall at 4
                // beside the north doorway at 3.25 gets wall from 3.25 to 4, while the coffer at 5
                // gets a ceiling edge from 4 to 5.
                const Surface above = isDoorway(next) ? wallSurface(cell, d) : ceilingSurface(cell);
                addWall(builder, above, mid, normal, std::max(next.ceiling, cell.floor), cell.ceiling);
            }
        }
    }
    return builder.objects();
}
