// Scene: the scene model with what drawing needs per object (light rankings, pass batches)
// and the active light list. The ranking and the batches are filled by the renderer; the
// scene owns and frees them.
#pragma once

#include <cstdint>

#include <d3d8.h>

#include "assets/scene_model.h"

// One face's light ranking; both arrays hold Scene::faceLightCapacity entries (new[]).
struct FaceLights {
    float* weights;  // score of each light-list entry for this face
    int32_t* order;  // light-list indices, strongest first: entry k is the light of pass k
};

// A run of consecutive faces of one object and the box around their corners, so the ranking
// can pass over the lights that reach none of them.
struct FaceCluster {
    Vec3 boundsMin, boundsMax;
    int32_t firstFace, faceCount;
};

// One pass of one object: the triangles lit in that pass.
struct PassBatch {
    IDirect3DVertexBuffer8* vertexBuffer;
    int32_t capacity;       // triangles the buffer can hold
    int32_t triangleCount;  // triangles written this frame
};

struct ObjectRenderData {
    int32_t hasTexCoords;  // 1 when the object has texture vertices and texture faces
    int32_t materialIndex;
    PassBatch* passBatches;  // new[], or null
    int32_t passBatchCount;
    FaceLights* faceLights;  // new[], one per face, or null
    int32_t faceCount;
    FaceCluster* faceClusters;  // new[], built with faceLights, or null
    int32_t clusterCount;
    // new[] of faceLightCapacity x (1 + clusterCount) flags, light by light: first the
    // object's, then each cluster's. 0 where no face of the object or cluster can hold a
    // non-zero weight for that light-list entry, which lets the ranking skip lights that left it.
    uint8_t* lightMayScore;
};

// Frees an object's light rankings and leaves it with none.
void releaseFaceLights(ObjectRenderData& data);

class Scene : public SceneModel {
public:
    Scene();
    ~Scene() override;

    // Reloads the scene with normal maps and starts the light list with the scene's lights.
    bool load(const char* path, int mipLevels, bool swapAxes, float scale, bool makeHeightMaps);
    void buildRenderData();
    // Releases the batches' vertex buffers, so it must run while the device exists.
    void releaseRenderData();

    GrowableArray<ObjectRenderData> renderData;  // one per object, same order
    int32_t faceLightCapacity;                    // light slots in every FaceLights record
    GrowableArray<SceneLight> lightList;
};
