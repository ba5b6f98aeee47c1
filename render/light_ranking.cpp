// Per-face light scores and their order.
//
// Every frame every visible face is ranked against the whole light list. Written out
// directly that is a score and a sort of all n lights per face. Here a face only scores the
// lights whose grown box holds its object, and only sorts the lights with a positive score:
// - an object remembers which lights may have left a non-zero weight on its faces, so a
//   light that leaves its box is zeroed once instead of on every face in every frame;
// - a light with score 0 fills the entries after the positive ones, as far as a pass can
//   reach. A pass uses a zero-score entry only as "no light", whatever its index, so the
//   batches are those of the full sort. Faces where two positive scores are equal take the full sort, whose order
//   among equal scores decides which light a pass draws.
#include "render/light_ranking.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr int SpareSlots = 3;

SceneLight fallbackLight() {
    return SceneLight{{1000.0f, 1000.0f, 1000.0f}, {0, 0, 0}, 0.0001f, 1};
}

bool lightTouchesBox(const SceneLight& light, const Vec3& boxMin, const Vec3& boxMax) {
    const Vec3& p = light.position;
    float r = light.range;
    return boxMin.x - r <= p.x && p.x <= boxMax.x + r && boxMin.y - r <= p.y &&
           p.y <= boxMax.y + r && boxMin.z - r <= p.z && p.z <= boxMax.z + r;
}

// Frame-wide working lists, reused from frame to frame.
struct RankingScratch {
    GrowableArray<int> touching;       // lights with an update whose grown box holds the object
    GrowableArray<int> cached;         // lights without an update: their old scores stand
    GrowableArray<int> positive;       // one face's lights with a score above 0
    GrowableArray<int> allEqualOrder;  // the full sort's order when every score is equal
    GrowableArray<unsigned char> isPositive;
    GrowableArray<unsigned char> isTouching;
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
    for (int i : s.touching)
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

// Zeroes, on every face, the weights of lights that are rescored this frame but no longer
// reach the object; marks the lights that do.
void forgetLightsThatLeft(const SceneObject& object, ObjectRenderData& data,
                          const GrowableArray<SceneLight>& lights, const RankingScratch& s) {
    for (int i = 0; i < lights.size(); ++i) {
        if (!data.lightMayScore[i] || !lights[i].needsUpdate || s.isTouching[i]) continue;
        for (int f = 0; f < object.numFaces; ++f) data.faceLights[f].weights[i] = 0.0f;
        data.lightMayScore[i] = 0;
    }
    for (int i : s.touching) data.lightMayScore[i] = 1;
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
            if (!data.faceLights) return false;
        }
        // The count follows the array, so a failed growth never leaves one without the other.
        data.faceCount = object.numFaces;
        int kept = fresh ? 0 : old;
        uint8_t* mayScore = new (std::nothrow) uint8_t[capacity]();
        if (!mayScore) {
            if (fresh) releaseFaceLights(data);
            return false;
        }
        if (kept) std::memcpy(mayScore, data.lightMayScore, kept);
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
    if (!fillFlags(s.isPositive, n) || !fillFlags(s.isTouching, n)) return false;
    if (!buildAllEqualOrder(s.allEqualOrder, n)) return false;
    s.cached.clear();
    for (int i = 0; i < n; ++i)
        if (!scene.lightList[i].needsUpdate && !s.cached.append(i)) return false;

    for (int k = 0; k < scene.objects.size(); ++k) {
        const SceneObject& object = scene.objects[k];
        ObjectRenderData& data = scene.renderData[k];
        if (!object.visible || !data.faceLights) continue;
        s.touching.clear();
        for (int i = 0; i < n; ++i) {
            const SceneLight& light = scene.lightList[i];
            bool touches =
                light.needsUpdate && lightTouchesBox(light, object.boundsMin, object.boundsMax);
            s.isTouching[i] = touches;
            if (touches && !s.touching.append(i)) return false;
        }
        forgetLightsThatLeft(object, data, scene.lightList, s);
        for (int f = 0; f < data.faceCount; ++f) {
            FaceLights& face = data.faceLights[f];
            const FaceIndices& tri = object.faces[f];
            const Vec3& a = object.vertices[tri.a];
            const Vec3& normal = object.faceNormals[f];
            for (int i : s.touching) {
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
    for (SceneLight& light : scene.lightList) light.needsUpdate = 0;
    return true;
}
