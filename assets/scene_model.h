// The in-memory scene as the scene file describes it: objects, materials, lights, texture
// names and the texture holders made from them. Geometry queries, the light assignment and
// the renderer read these records directly, so field order and widths are fixed.
#pragma once

#include <cstdint>
#include <cstdio>

#include "assets/scene_light.h"
#include "core/growable_array.h"
#include "core/vec3.h"

class TextureHolder;

// One triangle as three indices into a vertex (or texture-vertex) array.
struct FaceIndices {
    uint16_t a, b, c;
};

struct TexCoord {
    float u, v;  // v as in the file
};

struct SceneObject {
    char name[128];
    Vec3* vertices;
    Vec3* vertexNormals;  // zero vector for a vertex no face uses
    Vec3* tangents;       // null unless normal maps were made and the object has texture vertices
    Vec3* binormals;
    int32_t numVertices;
    Vec3* faceNormals;
    FaceIndices* faces;
    int32_t numFaces;
    TexCoord* texVertices;  // mapping channel 1
    int32_t numTexVertices;
    FaceIndices* texFaces;  // numFaces entries, same order as faces
    TexCoord* texVertices3;  // mapping channel 3
    int32_t numTexVertices3;
    FaceIndices* texFaces3;
    int32_t materialRef;
    Vec3 normalAxes[3];  // turns normals read from the file; identity without a node matrix
    Vec3 boundsMin;      // (1e10, 1e10, 1e10) for an object without vertices
    Vec3 boundsMax;      // (-1e10, -1e10, -1e10) for an object without vertices
    int32_t visible;     // rewritten every frame by the frustum test
};

struct MaterialColor {
    float r, g, b, a;
};

// Also the record of a sub-material; sub-materials have none of their own.
struct Material {
    char name[128];
    MaterialColor ambient;
    MaterialColor diffuse;
    MaterialColor specular;
    float shine;
    float shineStrength;
    float transparency;
    float wireSize;
    float selfIllum;
    int32_t textureIndex;  // into SceneModel::textureNames, -1 for none
    int32_t numSubMaterials;
    Material* subMaterials;
};

// Free what a record owns and null its pointers (the record itself stays).
void freeObjectArrays(SceneObject& object);
void freeMaterialArrays(Material& material);

class SceneModel {
public:
    SceneModel();
    SceneModel(const SceneModel&) = delete;
    SceneModel& operator=(const SceneModel&) = delete;
    virtual ~SceneModel();

    // Reads the scene file, makes its textures, turns and scales the geometry and computes
    // bounds, normals and (with normal maps) tangent frames. Starts with clear().
    bool load(const char* path, int mipLevels, bool swapAxes, float scale, bool makeNormalMaps,
              bool makeHeightMaps);
    void clear();

    // The material an object with this reference is drawn with, or null when it is not drawn.
    const Material* drawingMaterial(int32_t materialRef) const;

    bool createDiffuseTextures(int mipLevels);
    bool createNormalMaps(int mipLevels, int channel, float strength);
    bool createHeightMaps(int mipLevels);

    void swapAxes();
    void scaleModel(float s);
    void computeBounds();
    void computeNormals(SceneObject& object);
    void computeTangents();

    GrowableArray<Material> materials;
    GrowableArray<SceneObject> objects;
    GrowableArray<SceneLight> lights;
    GrowableArray<char*> textureNames;  // owned strings, one per distinct diffuse map
    TextureHolder* diffuseTextures;     // textureNames.size() holders, or null
    TextureHolder* normalMaps;
    TextureHolder* heightMaps;
    Vec3 boundsMin;
    Vec3 boundsMax;
    int32_t sceneVisible;
    FILE* file;  // open only while the scene file is read
    char folder[256];  // the scene path up to and including its last '/'
};
