// SceneModel: construction, release of everything it owns, the material an object is drawn
// with, and the load sequence from the scene file to normals and tangent frames.
#include "assets/scene_model.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include <windows.h>

#include "assets/ase_reader.h"
#include "assets/texture_holder.h"

void freeObjectArrays(SceneObject& object) {
    // The list holds the addresses of the members, so the loop nulls the record's own pointers and
    // not copies. The counts keep their values.
    for (Vec3** vectors : {&object.vertices, &object.vertexNormals, &object.tangents,
                           &object.binormals, &object.faceNormals}) {
        delete[] *vectors;
        *vectors = nullptr;
    }
    for (FaceIndices** faces : {&object.faces, &object.texFaces, &object.texFaces3}) {
        delete[] *faces;
        *faces = nullptr;
    }
    for (TexCoord** coords : {&object.texVertices, &object.texVertices3}) {
        delete[] *coords;
        *coords = nullptr;
    }
}

void freeMaterialArrays(Material& material) {
    // Goes one level deep: arrays hanging off a sub-material would not be freed.
    delete[] material.subMaterials;
    material.subMaterials = nullptr;
}

SceneModel::SceneModel()
    : diffuseTextures(nullptr),
      normalMaps(nullptr),
      heightMaps(nullptr),
      boundsMin{0, 0, 0},
      boundsMax{0, 0, 0},
      sceneVisible(0),
      file(nullptr),
      folder{} {}

SceneModel::~SceneModel() {
    clear();
    materials.release();
    objects.release();
    lights.release();
    textureNames.release();
}

void SceneModel::clear() {
    for (SceneObject& object : objects) freeObjectArrays(object);
    objects.clear();
    for (Material& material : materials) freeMaterialArrays(material);
    materials.clear();
    // Names go through free, so whatever fills this list must allocate them with malloc or its
    // kin, not new[].
    for (char* name : textureNames) std::free(name);
    textureNames.clear();
    for (TextureHolder** holders : {&diffuseTextures, &normalMaps, &heightMaps}) {
        // Deleting the array runs each holder's destructor, which needs the full TextureHolder
        // type from its header.
        delete[] *holders;
        *holders = nullptr;
    }
    lights.clear();
}

const Material* SceneModel::drawingMaterial(int32_t materialRef) const {
    if (materialRef < 0 || materialRef >= materials.size()) return nullptr;
    const Material& material = materials[materialRef];
    // A material without a texture of its own is drawn as its first sub-material: index -1 with
    // three sub-materials gives entry 0, while index 2 gives the material itself.
    if (material.textureIndex < 0 && material.numSubMaterials > 0) return &material.subMaterials[0];
    return &material;
}

bool SceneModel::load(const char* path, int mipLevels, bool swapAxes, float scale,
                      bool makeNormalMaps, bool makeHeightMaps) {
    clear();
    const char* lastSlash = std::strrchr(path, '/');
    // Counts the slash too: "data/maps/room.ase" gives 10 and the folder "data/maps/", and a path
    // without a slash gives 0 and an empty folder. The strict comparison below leaves a byte for
    // the terminator.
    const size_t folderLength = lastSlash ? static_cast<size_t>(lastSlash - path + 1) : 0;
    // A folder too long to hold is as good as a file that is not there.
    file = folderLength < sizeof folder ? std::fopen(path, "rb") : nullptr;
    if (!file) {
        const std::string text = std::string("Unable to find the file: ") + path + "!";
        MessageBoxA(nullptr, text.c_str(), "Error", MB_OK);
        return false;
    }
    std::memcpy(folder, path, folderLength);
    folder[folderLength] = '\0';
    const bool read = readAseFile(*this);
    // Closed before the result is looked at, so a failed read does not leave the file open. What
    // was read so far stays until the next clear.
    std::fclose(file);
    file = nullptr;
    if (!read) return false;

    if (!createDiffuseTextures(mipLevels)) return false;
    if (makeNormalMaps && !createNormalMaps(mipLevels, 0, 1.0f)) return false;
    if (makeHeightMaps && !createHeightMaps(mipLevels)) return false;
    // The qualified name is needed because the parameter swapAxes hides the method.
    if (swapAxes) SceneModel::swapAxes();
    if (scale != 1.0f) scaleModel(scale);
    // The boxes come after the turn and the scale so that they enclose the final vertices.
    computeBounds();
    for (SceneObject& object : objects) computeNormals(object);
    // Must follow computeNormals: objects without vertex normals are skipped, and the binormals
    // are built from them.
    if (makeNormalMaps) computeTangents();
    return true;
}
