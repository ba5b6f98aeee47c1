// The textures made for each diffuse-map name: the diffuse texture, the normal map (a ready
// companion file, else a filtered height map) and, when asked for, the height-map texture.
#include <cstring>
#include <new>
#include <string>

#include <windows.h>

#include "assets/image.h"
#include "assets/scene_model.h"
#include "assets/texture_holder.h"
#include "core/device_globals.h"
#include "core/startup_config.h"

namespace {

// Companion files are named after the texture name's base (folder and extension dropped)
// and are always looked for in the scene file's folder. False when the name has no '.'.
bool companionBase(const char* textureName, std::string& base) {
    const char* dot = std::strrchr(textureName, '.');
    if (!dot) return false;
    const std::string stem(textureName, dot);
    const size_t slash = stem.rfind('/');
    base = slash == std::string::npos ? stem : stem.substr(slash + 1);
    return true;
}

bool loadReadyNormalMap(TextureHolder& holder, const std::string& companion, int mipLevels) {
    for (const char* suffix : {"dot3.bmp", "dot3.jpg", "dot3.tga"})
        if (holder.tryLoadFile((companion + suffix).c_str(), mipLevels, D3DFMT_R8G8B8)) return true;
    return false;
}

// The first picture that loads of the bump companions and the texture itself, which then
// doubles as its own height map.
bool loadHeightImage(const std::string& companion, const char* textureName, Image& image) {
    for (const char* suffix : {"bump.bmp", "bump.jpg", "bump.tga"})
        if (image.loadFile((companion + suffix).c_str())) return true;
    return image.loadFile(textureName);
}

void reportFailure(const char* english, const char* slovak, const char* textureName) {
    const std::string text = std::string(inLanguage(english, slovak)) + textureName;
    MessageBoxA(mainWindow, text.c_str(), "ERROR", MB_OK);
}

// A fresh holder per texture name in place of the old array.
bool renewHolders(TextureHolder*& holders, int count) {
    delete[] holders;
    holders = new (std::nothrow) TextureHolder[count];
    return holders != nullptr;
}

}  // namespace

bool SceneModel::createDiffuseTextures(int mipLevels) {
    if (textureNames.empty()) return true;
    if (!renewHolders(diffuseTextures, textureNames.size())) return false;
    for (int i = 0; i < textureNames.size(); ++i)
        if (!diffuseTextures[i].loadFile(textureNames[i], mipLevels, D3DFMT_R8G8B8)) return false;
    return true;
}

bool SceneModel::createNormalMaps(int mipLevels, int channel, float strength) {
    if (textureNames.empty()) return true;
    if (!renewHolders(normalMaps, textureNames.size())) return false;
    for (int i = 0; i < textureNames.size(); ++i) {
        std::string base;
        if (!companionBase(textureNames[i], base)) return false;
        const std::string companion = folder + base;
        if (loadReadyNormalMap(normalMaps[i], companion, mipLevels)) continue;
        Image image;
        if (!loadHeightImage(companion, textureNames[i], image)) {
            reportFailure("Couldn't create normal map to ", "Nemozem vytvorit normal mapu k ",
                          textureNames[i]);
            return false;
        }
        image.makeNormalMap(0, channel, strength);
        if (!normalMaps[i].loadImage(image, mipLevels, D3DFMT_R8G8B8)) return false;
    }
    return true;
}

bool SceneModel::createHeightMaps(int mipLevels) {
    if (textureNames.empty()) return true;
    if (!renewHolders(heightMaps, textureNames.size())) return false;
    for (int i = 0; i < textureNames.size(); ++i) {
        std::string base;
        if (!companionBase(textureNames[i], base)) return false;
        Image image;
        if (!loadHeightImage(folder + base, textureNames[i], image)) {
            reportFailure("Couldn't load height map to ", "Nemozem nacitat vyskovu mapu k ",
                          textureNames[i]);
            return false;
        }
        // A grey picture becomes three equal bytes; colour pictures stay as they are.
        image.expandChannels(3, 0);
        if (!heightMaps[i].loadImage(image, mipLevels, D3DFMT_R8G8B8)) return false;
    }
    return true;
}
