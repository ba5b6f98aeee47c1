// Fuzz target: the scene file reader and the geometry work of the load that follows it
// (axis swap, scaling, bounds, normals, tangent frames). Textures are not made: they need a
// device, and their pictures have targets of their own.
#include <cstdint>
#include <cstdio>

#include "assets/ase_reader.h"
#include "assets/scene_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    SceneModel model;
    model.file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!model.file) return 0;
    const bool read = readAseFile(model);
    std::fclose(model.file);
    model.file = nullptr;
    if (!read) return 0;
    model.swapAxes();
    model.scaleModel(0.1f);
    model.computeBounds();
    for (SceneObject& object : model.objects) model.computeNormals(object);
    model.computeTangents();
    return 0;
}
