// Per-face light scores and their order.
//
// Every frame every visible face is ranked against the whole light list. Written out
// directly that is a score and a sort of all n lights per face. Here a face only scores the
// lights whose grown box holds its cluster (a run of consecutive faces) and its object, and
// only sorts the lights with a positive score:
// - a light farther than its range from a box on some axis is that far from every corner
//   inside, so it scores exactly 0 on every face there;
// - an object and each of its clusters remember which lights may have left a non-zero
//   weight on their faces, so a light that leaves a box is zeroed once instead of on every
//   face in every frame;
// - a light with score 0 fills the entries after the positive ones, as far as a pass can
//   reach. A pass uses a zero-score entry only as "no light", whatever its index, so the
//   batches are those of the full sort. Faces where two positive scores are equal take the
//   full sort, whose order among equal scores decides which light a pass draws.
#include "render/light_ranking.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {

constexpr int SpareSlots = 3;
// Small enough that a cluster of a room's walls and floors covers little more than a light's
// reach, large enough that its box test costs little beside the scoring it saves.
constexpr int FacesPerCluster = 16;

SceneLight fallbackLight() {
    return SceneLight{{1000.0f, 1000.0f, 1000.0f}, {0, 0, 0}, 0.0001f, 1};
}

bool lightTouchesBox(const Vec3& p, float r, const Vec3& boxMin, const Vec3& boxMax) {
    return boxMin.x - r <= p.x && p.x <= boxMax.x + r && boxMin.y - r <= p.y &&
           p.y <= boxMax.y + r && boxMin.z - r <= p.z && p.z <= boxMax.z + r;
}

// The object's own test is the one the direct ranking makes.
bool lightTouchesObject(const SceneLight& light, const SceneObject& object) {
    return lightTouchesBox(light.position, light.range, object.boundsMin, object.boundsMax);
}

// The cluster boxes are widened (here and when built) so that rounding in this test can
// never pass over a light that scores on a face inside.
bool lightTouchesCluster(const SceneLight& light, const FaceCluster& cluster) {
    return lightTouchesBox(light.position, light.range * 1.0001f, cluster.boundsMin,
                           cluster.boundsMax);
}

FaceCluster* buildFaceClusters(const SceneObject& object, int count) {
    FaceCluster* clusters = new (std::nothrow) FaceCluster[count];
    if (!clusters) return nullptr;
    for (int c = 0; c < count; ++c) {
        FaceCluster& cluster = clusters[c];
        cluster.firstFace = c * FacesPerCluster;
        cluster.faceCount = std::min(FacesPerCluster, object.numFaces - cluster.firstFace);
        Vec3 lo = object.vertices[object.faces[cluster.firstFace].a], hi = lo;
        float largest = 0.0f;
        for (int f = cluster.firstFace; f < cluster.firstFace + cluster.faceCount; ++f) {
            const FaceIndices& tri = object.faces[f];
            for (uint16_t v : {tri.a, tri.b, tri.c}) {
                const Vec3& p = object.vertices[v];
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
                largest = std::max({largest, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
            }
        }
        Vec3 pad{1, 1, 1};
        pad = pad * (1e-4f * (1.0f + largest));
        cluster.boundsMin = lo - pad;
        cluster.boundsMax = hi + pad;
    }
    return clusters;
}

// Frame-wide working lists, reused from frame to frame.
struct RankingScratch {
    GrowableArray<int> updated;        // lights with an update: rescored this frame
    GrowableArray<int> cached;         // lights without an update: their old scores stand
    GrowableArray<int> touching;       // updated lights whose grown box holds the object
    GrowableArray<int> clusterLights;  // ... and the cluster
    GrowableArray<int> positive;       // one face's lights with a score above 0
    GrowableArray<int> allEqualOrder;  // the full sort's order when every score is equal
    GrowableArray<unsigned char> isPositive;
};

RankingScratch& scratch() {
    static RankingScratch s;
    return s;
}

bool fillFlags(GrowableArray<unsigned char>& flags, int n) {
    if (!flags.reserve(n)) return false;
    while (flags.size() < n) flags.append(0);
    return true;
}

// What the full sort makes of n equal scores; the same for every face of the frame.
bool buildAllEqualOrder(GrowableArray<int>& order, int n) {
    order.clear();
    if (!order.reserve(n)) return false;
    for (int i = 0; i < n; ++i) order.append(i);
    float* zeros = new (std::nothrow) float[n]();
    if (!zeros) return false;
    FaceLights probe{zeros, order.data()};
    sortFaceLights(probe, 0, n - 1);
    delete[] zeros;
    return true;
}

// Orders the face's positive lights, then fills the passes that remain with lights of score 0.
void rankFace(FaceLights& face, int n, RankingScratch& s) {
    GrowableArray<int>& positive = s.positive;
    positive.clear();
    for (int i : s.cached)
        if (face.weights[i] > 0.0f) positive.append(i);
    for (int i : s.clusterLights)
        if (face.weights[i] > 0.0f) positive.append(i);
    int ranked = std::min(n, RankedPassLimit);
    if (positive.empty()) {
        std::memcpy(face.order, s.allEqualOrder.data(), static_cast<size_t>(ranked) * sizeof(int));
        return;
    }
    const float* w = face.weights;
    std::sort(positive.begin(), positive.end(), [w](int a, int b) { return w[a] > w[b]; });
    for (int k = 1; k < positive.size(); ++k) {
        if (w[positive[k]] == w[positive[k - 1]]) {
            for (int i = 0; i < n; ++i) face.order[i] = i;
            sortFaceLights(face, 0, n - 1);
            return;
        }
    }
    int next = 0;
    for (int i : positive) {
        if (next < ranked) face.order[next++] = i;
        s.isPositive[i] = 1;
    }
    if (next < ranked) {
        // Any light with score 0 stands for "no light" in the passes that remain.
        int unlit = 0;
        while (s.isPositive[unlit]) ++unlit;
        std::fill(face.order + next, face.order + ranked, unlit);
    }
    for (int i : positive) s.isPositive[i] = 0;
}

void zeroOnCluster(ObjectRenderData& data, const FaceCluster& cluster, int light) {
    for (int f = cluster.firstFace; f < cluster.firstFace + cluster.faceCount; ++f)
        data.faceLights[f].weights[light] = 0.0f;
}

// Scores the lights that reach the cluster on its faces, after zeroing those that left it.
void rankCluster(const Scene& scene, ObjectRenderData& data, const SceneObject& object, int c,
                 RankingScratch& s) {
    const FaceCluster& cluster = data.faceClusters[c];
    const int stride = 1 + data.clusterCount;
    s.clusterLights.clear();
    for (int i : s.touching) {
        uint8_t& mayScore = data.lightMayScore[i * stride + 1 + c];
        if (lightTouchesCluster(scene.lightList[i], cluster)) {
            s.clusterLights.append(i);  // never grows past the light count it was reserved for
            mayScore = 1;
        } else if (mayScore) {
            zeroOnCluster(data, cluster, i);
            mayScore = 0;
        }
    }
    int n = scene.lightList.size();
    for (int f = cluster.firstFace; f < cluster.firstFace + cluster.faceCount; ++f) {
        FaceLights& face = data.faceLights[f];
        const FaceIndices& tri = object.faces[f];
        const Vec3& a = object.vertices[tri.a];
        const Vec3& normal = object.faceNormals[f];
        for (int i : s.clusterLights) {
            const SceneLight& light = scene.lightList[i];
            // A light behind the face's plane, measured at its first corner, scores 0.
            face.weights[i] = dot(light.position - a, normal) >= 0.0f
                                  ? faceLightScore(light, a, object.vertices[tri.b],
                                                   object.vertices[tri.c])
                                  : 0.0f;
        }
        rankFace(face, n, s);
    }
}

// Collects the updated lights that reach the object; zeroes, on every cluster where they
// may have scored, those that no longer do.
void collectObjectLights(const Scene& scene, ObjectRenderData& data, const SceneObject& object,
                         RankingScratch& s) {
    const int stride = 1 + data.clusterCount;
    s.touching.clear();
    for (int i : s.updated) {
        uint8_t* mayScore = data.lightMayScore + i * stride;
        if (lightTouchesObject(scene.lightList[i], object)) {
            s.touching.append(i);  // never grows past the light count it was reserved for
            mayScore[0] = 1;
        } else if (mayScore[0]) {
            for (int c = 0; c < data.clusterCount; ++c) {
                if (mayScore[1 + c]) zeroOnCluster(data, data.faceClusters[c], i);
                mayScore[1 + c] = 0;
            }
            mayScore[0] = 0;
        }
    }
}

}  // namespace

float faceLightScore(const SceneLight& light, const Vec3& a, const Vec3& b, const Vec3& c) {
    float score = 0.0f;
    for (const Vec3* corner : {&a, &b, &c}) {
        Vec3 d = (light.position - *corner) / light.range;
        score += std::max(0.0f, 1.0f - dot(d, d));
    }
    return score;
}

void sortFaceLights(FaceLights& faceLights, int lo, int hi) {
    const float* weights = faceLights.weights;
    int32_t* order = faceLights.order;
    while (true) {
        int i = lo, j = hi;
        float pivot = weights[order[(lo + hi) / 2]];
        while (i <= j) {
            while (weights[order[i]] > pivot) ++i;
            while (pivot > weights[order[j]]) --j;
            if (i <= j) {
                std::swap(order[i], order[j]);
                ++i;
                --j;
            }
        }
        if (lo < j) sortFaceLights(faceLights, lo, j);
        if (i >= hi) return;
        lo = i;  // the second call as a loop
    }
}

bool growFaceLights(Scene& scene) {
    int n = scene.lightList.size();
    int capacity = n + SpareSlots;
    int old = scene.faceLightCapacity;
    for (int k = 0; k < scene.objects.size(); ++k) {
        const SceneObject& object = scene.objects[k];
        ObjectRenderData& data = scene.renderData[k];
        bool fresh = old <= 0 || !data.faceLights;
        if (fresh) {
            releaseFaceLights(data);
            if (object.numFaces <= 0) continue;
            data.faceLights = new (std::nothrow) FaceLights[object.numFaces]();
            data.clusterCount = (object.numFaces + FacesPerCluster - 1) / FacesPerCluster;
            // Geometry never changes after load, so the boxes are built once with the rankings.
            data.faceClusters = buildFaceClusters(object, data.clusterCount);
            if (!data.faceLights || !data.faceClusters) {
                releaseFaceLights(data);
                return false;
            }
        }
        // The count follows the array, so a failed growth never leaves one without the other.
        data.faceCount = object.numFaces;
        int kept = fresh ? 0 : old;
        const size_t stride = 1 + static_cast<size_t>(data.clusterCount);
        uint8_t* mayScore = new (std::nothrow) uint8_t[capacity * stride]();
        if (!mayScore) {
            if (fresh) releaseFaceLights(data);
            return false;
        }
        if (kept) std::memcpy(mayScore, data.lightMayScore, kept * stride);
        delete[] data.lightMayScore;
        data.lightMayScore = mayScore;
        for (int f = 0; f < object.numFaces; ++f) {
            FaceLights& face = data.faceLights[f];
            float* weights = new (std::nothrow) float[capacity];
            int32_t* order = new (std::nothrow) int32_t[capacity];
            if (!weights || !order) {
                delete[] weights;
                delete[] order;
                // A new ranking is all or nothing: the next growth starts it afresh.
                if (fresh) releaseFaceLights(data);
                return false;
            }
            if (kept) {
                std::memcpy(weights, face.weights, sizeof(float) * kept);
                std::memcpy(order, face.order, sizeof(int32_t) * kept);
            }
            for (int j = kept; j < capacity; ++j) {
                weights[j] = 0.0f;
                order[j] = j;
            }
            delete[] face.weights;
            delete[] face.order;
            face.weights = weights;
            face.order = order;
        }
    }
    for (SceneLight& light : scene.lightList) light.needsUpdate = 1;
    scene.faceLightCapacity = capacity;
    return true;
}

bool assignFaceLights(Scene& scene) {
    if (scene.lightList.empty()) scene.lightList.append(fallbackLight());
    int n = scene.lightList.size();
    if (scene.faceLightCapacity < n && !growFaceLights(scene)) return false;

    RankingScratch& s = scratch();
    if (!fillFlags(s.isPositive, n) || !buildAllEqualOrder(s.allEqualOrder, n)) return false;
    if (!s.touching.reserve(n) || !s.clusterLights.reserve(n)) return false;
    s.cached.clear();
    s.updated.clear();
    for (int i = 0; i < n; ++i) {
        GrowableArray<int>& list = scene.lightList[i].needsUpdate ? s.updated : s.cached;
        if (!list.append(i)) return false;
    }

    for (int k = 0; k < scene.objects.size(); ++k) {
        const SceneObject& object = scene.objects[k];
        ObjectRenderData& data = scene.renderData[k];
        if (!object.visible || !data.faceLights) continue;
        collectObjectLights(scene, data, object, s);
        for (int c = 0; c < data.clusterCount; ++c) rankCluster(scene, data, object, c, s);
    }
    for (SceneLight& light : scene.lightList) light.needsUpdate = 0;
    return true;
}
