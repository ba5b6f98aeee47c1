// Fixtures of the asset tests: temporary folder, picture files, scene text.
#include "asset_fixtures.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "assets/ase_reader.h"

TempFolder::TempFolder() {
    char pattern[] = "/tmp/assets_test_XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a temporary folder");
    root = std::string(pattern) + "/";
}

TempFolder::~TempFolder() { std::filesystem::remove_all(root); }

std::string TempFolder::write(const std::string& name, const Bytes& bytes) const {
    const std::string path = root + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) throw std::runtime_error("cannot write " + path);
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return path;
}

std::string TempFolder::write(const std::string& name, const std::string& text) const {
    return write(name, Bytes(text.begin(), text.end()));
}

static void putLe(Bytes& into, size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) into[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

Bytes tgaFile(int imageType, int width, int height, int depth, const Bytes& data,
              const std::string& identification) {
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
    std::snprintf(model.folder, sizeof model.folder, "%s", folder.path().c_str());
    model.file = std::fopen(path.c_str(), "rb");
    const bool read = readAseFile(model);
    std::fclose(model.file);
    model.file = nullptr;
    return read;
}
