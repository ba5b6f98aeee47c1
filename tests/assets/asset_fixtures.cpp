// Fixtures of the asset tests: picture files, scene text.
#include "asset_fixtures.h"

#include <cstdio>

#include "assets/ase_reader.h"

// Builds the inputs of the asset tests: a TGA file assembled in memory, with two-byte sizes stored
// low byte first inside a header already allocated, and a scene text that passes through a file on
// disk into readAseFile.
static void putLe(Bytes& into, size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) into[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

Bytes tgaFile(int imageType, int width, int height, int depth, const Bytes& data,
              const std::string& identification) {
    // Header bytes not set below stay zero.
    Bytes file(18, 0);
    file[0] = static_cast<uint8_t>(identification.size());
    file[2] = static_cast<uint8_t>(imageType);
    putLe(file, 12, static_cast<uint32_t>(width), 2);
    putLe(file, 14, static_cast<uint32_t>(height), 2);
    file[16] = static_cast<uint8_t>(depth);
    for (char c : identification) file.push_back(static_cast<uint8_t>(c));
    for (uint8_t b : data) file.push_back(b);
    return file;
}

bool readSceneText(SceneModel& model, const TempFolder& folder, const std::string& text) {
    const std::string path = folder.write("scene.ase", text);
    model.clear();
    std::snprintf(model.folder, sizeof model.folder, "%s/", folder.path().c_str());
    model.file = std::fopen(path.c_str(), "rb");
    const bool read = readAseFile(model);
    std::fclose(model.file);
    // After fclose the old pointer is invalid, so it is reset before the model goes back to the
    // test.
    model.file = nullptr;
    return read;
}
