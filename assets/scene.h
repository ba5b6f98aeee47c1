// Scene: the scene model with what drawing needs per object (light rankings, pass batches)
// and the active light list. The ranking and the batches are filled by the renderer; the
// scene owns and frees them.
#pragma once

#include <cstdint>

#include <d3d8.h>

#include "assets/lit_vertex.h"
#include "assets/scene_model.h"

// One face's light ranking as the sort sees it: both arrays hold at least as many entries as
// the light list.
struct FaceLights {
    float* weights;  // score of each light-list entry for this face
    int32_t* order;  // light-list indices, strongest first: entry k is the light of pass k
};

// A light-list entry with its score on one face.
struct RankedLight {
    float weight;
    int32_t light;
};

// A run of consecutive faces of one object and the box around their corners, so the ranking
// can pass over the lights that reach none of them.
struct FaceCluster {
    Vec3 boundsMin, boundsMax;
    int32_t firstFace, faceCount;
};

// One pass of one object: the triangles lit in that pass, in the scene's stream buffer.
struct PassBatch {
    int32_t firstVertex;    // where the batch starts in the stream buffer
    int32_t triangleCount;  // triangles written this frame
};

// The rankings are kept light by light, so that scoring a light on a run of faces and
// zeroing it where it left write one stretch of memory, and pass by pass, so that a pass's
// batch reads one stretch too.
struct ObjectRenderData {
    int32_t hasTexCoords;  // 1 when the object has texture vertices and texture faces
    int32_t materialIndex;
    PassBatch* passBatches;  // new[], or null
    int32_t passBatchCount;
    // new[] of faceLightCapacity x faceCount: light i's score on face f at i * faceCount + f.
    float* lightWeights;
    // new[] of rankedPasses x faceCount: the light of face f in pass j at j * faceCount + f,
    // for the passes below the face's reach.
    int32_t* passLights;
    int32_t rankedPasses;
    // new[] of faceCount: how many passes of the face have a light with a positive score.
    uint8_t* faceReach;
    int32_t faceCount;  // faces the arrays above are made for; 0 when there are none
    FaceCluster* faceClusters;  // new[], built with the rankings, or null
    int32_t clusterCount;
    // new[] of faceLightCapacity x (1 + clusterCount) flags, light by light: first the
    // object's, then each cluster's. 0 where no face of the object or cluster can hold a
    // non-zero weight for that light-list entry, which lets the ranking skip lights that left it.
    uint8_t* lightMayScore;
    // new[] of faceCount x 3 vertices: the object's faces as the batches carry them, all but
    // the light registers; geometry never changes after load.
    LitVertex* faceVertices;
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
    int32_t faceLightCapacity;                    // light slots of every object's ranking
    GrowableArray<SceneLight> lightList;

    // One dynamic buffer holds every batch of a frame, appended behind the last frame's.
    IDirect3DVertexBuffer8* streamBuffer;
    int32_t streamCapacity;  // triangles
    int32_t streamUsed;      // triangles written since the buffer was last discarded

    // Lists the ranking and the batch rewrite reuse from frame to frame.
    struct Scratch {
        GrowableArray<int32_t> updated;        // lights rescored this frame
        GrowableArray<int32_t> cached;         // lights whose old scores stand
        GrowableArray<int32_t> touching;       // updated lights whose grown box holds the object
        GrowableArray<int32_t> clusterLights;  // ... and the cluster
        GrowableArray<int32_t> clusterCached;  // cached lights that may score on the cluster
        GrowableArray<RankedLight> positive;   // room for one face's lights with a score above 0
        GrowableArray<float> faceWeights;      // one face's scores in light-list order
        GrowableArray<int32_t> faceOrder;      // ... and the order the full sort makes of them
        GrowableArray<int32_t> batchFaces;     // one object's faces in the batch being written
    } scratch;
};
