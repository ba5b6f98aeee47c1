// data_gen <root>: writes the program's data under <root>/data, the room plan under <root>/docs
// and the program's icons under <root>/packaging/icons. The output depends on nothing but this program and the installed libraries.
#include <cstdio>
#include <exception>
#include <string>

#include "ase_writer.h"
#include "config_file.h"
#include "font_atlas.h"
#include "program_icon.h"
#include "room_plan.h"
#include "textures.h"

namespace {

// Paths are joined by plain concatenation, so root must already end in a slash. An exception from
// any step skips the rest but leaves the files written before it.
void generate(const std::string& root) {
    writeTextFile(root + "data/init.txt", startupConfigText());
    writeFile(root + "data/font.bmp", encodeBmp24(buildFontAtlas()));
    // The same layout and lights feed both the scene and the plan, so the drawing can't drift from
    // the exported room.
    const RoomLayout layout = buildRoomLayout();
    const std::vector<RoomLight> lights = roomLights();
    const std::vector<MeshObject> objects = buildRoomMesh(layout);
    writeTextFile(root + "data/Vostdxmodel/room1.ase", writeAseScene(roomMaterials(), objects, lights));
    writeRoomTextures(root + "data/Vostdxmodel/");
    writeFile(root + "docs/room_plan.png", encodePng(drawRoomPlan(layout, lights)));
    // Size 16, for example, is drawn at 16 x 16 pixels and goes under hicolor/16x16/apps.
    for (int size : programIconSizes) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        writeFile(root + "packaging/icons/hicolor/" + folder + "/apps/vost_tarnwick.png",
                  encodePng(drawProgramIcon(size)));
    }
    size_t vertices = 0, faces = 0;
    for (const MeshObject& object : objects) {
        vertices += object.vertices.size();
        faces += object.faces.size();
    }
    std::printf("room1.ase: %zu objects, %zu vertices, %zu triangles, %zu lights\n", objects.size(),
                vertices, faces, lights.size());
}

}  // namespace

// Exit status: 2 for a wrong argument count, 1 when generation throws, such as a glyph overflowing
// its cell margin, and 0 on success.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output root>\n", argv[0]);
        return 2;
    }
    try {
        // The added slash turns "out" into "out/", giving out/data/init.txt.
        generate(std::string(argv[1]) + "/");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "data_gen: %s\n", error.what());
        return 1;
    }
    return 0;
}
