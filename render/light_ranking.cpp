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
//   face in every frame, and a light whose old scores stand is read only where it may score;
// - only the lights with a positive score are kept in order, as far as a pass can reach. A
//   pass uses a zero-score entry only as "no light", whatever its index, so the batches are
//   those of the full sort. Faces where two positive scores are equal take the full sort,
//   whose order among equal scores decides which light a pass draws.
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

float outside(float p, float lo, float hi) { return std::max({lo - p, p - hi, 0.0f}); }

// A light farther than its range from the cluster's box is that far from every corner inside.
// The boxes are widened (here and when built) so that rounding in this test can never pass
// over a light that scores on a face inside.
bool lightTouchesCluster(const SceneLight& light, const FaceCluster& cluster) {
    const Vec3& p = light.position;
    Vec3 away{outside(p.x, cluster.boundsMin.x, cluster.boundsMax.x),
              outside(p.y, cluster.boundsMin.y, cluster.boundsMax.y),
              outside(p.z, cluster.boundsMin.z, cluster.boundsMax.z)};
    const float reach = light.range * 1.0001f;
    return dot(away, away) <= reach * reach;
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

template <typename T>
bool ensureSize(GrowableArray<T>& array, int n) {
    if (!array.reserve(n)) return false;
    while (array.size() < n) array.append(T{});
    return true;
}

// The full sort of the face's scores, for faces where two positive ones are equal; leaves
// the positive lights in its order.
void fullSort(int n, RankedLight* positive, int count, Scene::Scratch& s) {
    float* weights = s.faceWeights.data();
    int32_t* order = s.faceOrder.data();
    std::fill(weights, weights + n, 0.0f);
    for (int k = 0; k < count; ++k) weights[positive[k].light] = positive[k].weight;
    for (int i = 0; i < n; ++i) order[i] = i;
    FaceLights face{weights, order};
    sortFaceLights(face, 0, n - 1);
    for (int k = 0; k < count; ++k) positive[k] = {weights[order[k]], order[k]};
}

// Four faces (or four lights) at a time: the compiler's vector types work the same on every
// target we build for, and each lane does exactly the scalar arithmetic.
using Lanes = float __attribute__((vector_size(16)));
using LaneMask = int32_t __attribute__((vector_size(16)));
constexpr int LaneCount = 4;

// How a face's positive lights are put in order: this many or fewer by insertion, up to
// CountedLights by counting places, more by a comparison sort of the kept ones alone.
constexpr int InsertedLights = 8;
constexpr int CountedLights = 32;

// Largest weight first: each light's place is the number of larger weights, counted without
// the branches a sort takes on these irregular scores. False, the order untouched, when two
// weights are equal.
bool placeByCount(RankedLight* lights, int count) {
    constexpr int Groups = CountedLights / LaneCount;
    const int groups = (count + LaneCount - 1) / LaneCount;
    Lanes weights[Groups];
    for (int g = 0; g < groups; ++g)
        for (int lane = 0; lane < LaneCount; ++lane) {
            const int k = g * LaneCount + lane;
            weights[g][lane] = k < count ? lights[k].weight : -1.0f;  // below every positive score
        }
    int place[CountedLights];
    LaneMask equal{};
    for (int k = 0; k < count; ++k) {
        const float w = lights[k].weight;
        LaneMask larger{}, same{};
        for (int g = 0; g < groups; ++g) {
            larger += weights[g] > w;  // -1 in every lane that holds a larger weight
            same += weights[g] == w;
        }
        place[k] = -(larger[0] + larger[1] + larger[2] + larger[3]);
        equal += same;
    }
    // Each light meets itself once; any further meeting is a tie.
    if (-(equal[0] + equal[1] + equal[2] + equal[3]) != count) return false;
    RankedLight ordered[CountedLights];
    for (int k = 0; k < count; ++k) ordered[place[k]] = lights[k];
    std::copy(ordered, ordered + count, lights);
    return true;
}

// The `kept` largest weights first, in order; false when two weights are equal among them or
// one of them equals a weight left out. Equal weights further down cannot move a kept light.
bool sortByWeight(RankedLight* lights, int count, int kept) {
    if (count > InsertedLights && count <= CountedLights) return placeByCount(lights, count);
    auto larger = [](const RankedLight& a, const RankedLight& b) { return a.weight > b.weight; };
    if (count <= InsertedLights) {
        for (int k = 1; k < count; ++k) {
            RankedLight entry = lights[k];
            int at = k;
            for (; at > 0 && larger(entry, lights[at - 1]); --at) lights[at] = lights[at - 1];
            lights[at] = entry;
        }
    } else {
        if (kept < count) {
            std::nth_element(lights, lights + kept, lights + count, larger);
            const float last = std::min_element(lights, lights + kept, [](const RankedLight& a, const RankedLight& b) {
                                   return a.weight < b.weight;
                               })->weight;
            for (int k = kept; k < count; ++k)
                if (lights[k].weight == last) return false;
        }
        std::sort(lights, lights + kept, larger);
    }
    for (int k = 1; k < kept; ++k)
        if (lights[k].weight == lights[k - 1].weight) return false;
    return true;
}

// Orders the face's `count` positive lights as far as a pass can reach and keeps those. Where
// two scores are equal the full sort decides, as its order among equals picks a pass's light.
void rankFace(ObjectRenderData& data, int f, int n, RankedLight* positive, int count,
              Scene::Scratch& s) {
    const int reach = std::min(count, static_cast<int>(data.rankedPasses));
    if (!sortByWeight(positive, count, reach)) fullSort(n, positive, count, s);
    const int faces = data.faceCount;
    for (int j = 0; j < reach; ++j) data.passLights[j * faces + f] = positive[j].light;
    data.faceReach[f] = static_cast<uint8_t>(reach);
}

// Each lane of the cluster's scoring does exactly the arithmetic of faceLightScore.
constexpr int LaneGroups = FacesPerCluster / LaneCount;
static_assert(FacesPerCluster % LaneCount == 0);

// x where `keep` holds, else 0.
Lanes keepWhere(Lanes x, LaneMask keep) { return reinterpret_cast<Lanes>(reinterpret_cast<LaneMask>(x) & keep); }

Lanes cornerTerms(Lanes dx, Lanes dy, Lanes dz) {
    const Lanes term = 1.0f - (dx * dx + dy * dy + dz * dz);
    return keepWhere(term, term > Lanes{});  // max(0, term)
}

// A cluster's corners and normals, one array per coordinate; a short cluster repeats its
// last face.
struct ClusterFaces {
    Lanes ax[LaneGroups], ay[LaneGroups], az[LaneGroups];
    Lanes bx[LaneGroups], by[LaneGroups], bz[LaneGroups];
    Lanes cx[LaneGroups], cy[LaneGroups], cz[LaneGroups];
    Lanes nx[LaneGroups], ny[LaneGroups], nz[LaneGroups];
};

void gatherCluster(const SceneObject& object, const FaceCluster& cluster, ClusterFaces& out) {
    for (int t = 0; t < FacesPerCluster; ++t) {
        const int f = cluster.firstFace + std::min(t, cluster.faceCount - 1);
        const FaceIndices& tri = object.faces[f];
        const Vec3 &a = object.vertices[tri.a], &b = object.vertices[tri.b], &c = object.vertices[tri.c];
        const Vec3& n = object.faceNormals[f];
        const int g = t / LaneCount, lane = t % LaneCount;
        out.ax[g][lane] = a.x, out.ay[g][lane] = a.y, out.az[g][lane] = a.z;
        out.bx[g][lane] = b.x, out.by[g][lane] = b.y, out.bz[g][lane] = b.z;
        out.cx[g][lane] = c.x, out.cy[g][lane] = c.y, out.cz[g][lane] = c.z;
        out.nx[g][lane] = n.x, out.ny[g][lane] = n.y, out.nz[g][lane] = n.z;
    }
}

// One light's score on every face of the cluster, 0 behind a face's plane (measured at its
// first corner).
void scoreCluster(const ClusterFaces& faces, const Vec3& p, float inverseRange,
                  float (&out)[FacesPerCluster]) {
    for (int g = 0; g < LaneGroups; ++g) {
        const Lanes ax = p.x - faces.ax[g], ay = p.y - faces.ay[g], az = p.z - faces.az[g];
        const Lanes score =
            cornerTerms(ax * inverseRange, ay * inverseRange, az * inverseRange) +
            cornerTerms((p.x - faces.bx[g]) * inverseRange, (p.y - faces.by[g]) * inverseRange,
                        (p.z - faces.bz[g]) * inverseRange) +
            cornerTerms((p.x - faces.cx[g]) * inverseRange, (p.y - faces.cy[g]) * inverseRange,
                        (p.z - faces.cz[g]) * inverseRange);
        const Lanes side = ax * faces.nx[g] + ay * faces.ny[g] + az * faces.nz[g];
        const Lanes kept = keepWhere(score, side >= Lanes{});
        std::memcpy(out + LaneCount * g, &kept, sizeof kept);
    }
}

void zeroOnCluster(ObjectRenderData& data, const FaceCluster& cluster, int light) {
    float* weights = data.lightWeights + light * data.faceCount + cluster.firstFace;
    std::fill(weights, weights + cluster.faceCount, 0.0f);
}

// Scores the lights that reach the cluster on its faces, after zeroing those that left it.
void rankCluster(const Scene& scene, ObjectRenderData& data, const SceneObject& object,
                 int clusterIndex, Scene::Scratch& s) {
    const FaceCluster& cluster = data.faceClusters[clusterIndex];
    const int stride = 1 + data.clusterCount;
    const int first = cluster.firstFace;
    s.clusterLights.clear();
    for (int i : s.touching) {
        uint8_t& mayScore = data.lightMayScore[i * stride + 1 + clusterIndex];
        if (lightTouchesCluster(scene.lightList[i], cluster)) {
            s.clusterLights.append(i);  // never grows past the light count it was reserved for
            mayScore = 1;
        } else if (mayScore) {
            zeroOnCluster(data, cluster, i);
            mayScore = 0;
        }
    }
    s.clusterCached.clear();
    for (int i : s.cached)
        if (data.lightMayScore[i * stride + 1 + clusterIndex]) s.clusterCached.append(i);
    ClusterFaces corners;
    gatherCluster(object, cluster, corners);
    const int faces = data.faceCount, count = cluster.faceCount, n = scene.lightList.size();
    // Each face's positive lights, face t's from t * n on. Every score is written and kept or
    // not by the count alone: which lights score on a face is too irregular for a branch.
    RankedLight* positive = s.positive.data();
    int positiveCount[FacesPerCluster] = {};
    auto collect = [&](int i, const float* weights) {
        for (int t = 0; t < count; ++t) {
            positive[t * n + positiveCount[t]] = {weights[t], i};
            positiveCount[t] += weights[t] > 0.0f;
        }
    };
    for (int i : s.clusterCached) collect(i, data.lightWeights + i * faces + first);
    for (int i : s.clusterLights) {
        float scores[FacesPerCluster];
        scoreCluster(corners, scene.lightList[i].position, 1.0f / scene.lightList[i].range, scores);
        std::copy(scores, scores + count, data.lightWeights + i * faces + first);
        collect(i, scores);
    }
    for (int t = 0; t < count; ++t) rankFace(data, first + t, n, positive + t * n, positiveCount[t], s);
}

// Collects the updated lights that reach the object; zeroes, on every cluster where they
// may have scored, those that no longer do.
void collectObjectLights(const Scene& scene, ObjectRenderData& data, const SceneObject& object,
                         Scene::Scratch& s) {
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

// The object's arrays for `capacity` lights, keeping what the old ones held; all or nothing.
bool growObject(const SceneObject& object, ObjectRenderData& data, int oldCapacity, int capacity) {
    const size_t faces = static_cast<size_t>(object.numFaces);
    const size_t stride = 1 + static_cast<size_t>(data.clusterCount);
    const int passes = std::min(capacity, RankedPassLimit);
    float* weights = new (std::nothrow) float[capacity * faces]();
    int32_t* passLights = new (std::nothrow) int32_t[passes * faces]();
    uint8_t* mayScore = new (std::nothrow) uint8_t[capacity * stride]();
    if (!weights || !passLights || !mayScore) {
        delete[] weights;
        delete[] passLights;
        delete[] mayScore;
        return false;
    }
    if (oldCapacity > 0) {
        std::memcpy(weights, data.lightWeights, sizeof(float) * oldCapacity * faces);
        std::memcpy(passLights, data.passLights, sizeof(int32_t) * data.rankedPasses * faces);
        std::memcpy(mayScore, data.lightMayScore, oldCapacity * stride);
    }
    delete[] data.lightWeights;
    delete[] data.passLights;
    delete[] data.lightMayScore;
    data.lightWeights = weights;
    data.passLights = passLights;
    data.rankedPasses = passes;
    data.lightMayScore = mayScore;
    return true;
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
        bool fresh = old <= 0 || !data.lightWeights;
        if (fresh) {
            releaseFaceLights(data);
            if (object.numFaces <= 0) continue;
            data.faceReach = new (std::nothrow) uint8_t[object.numFaces]();
            data.clusterCount = (object.numFaces + FacesPerCluster - 1) / FacesPerCluster;
            // Geometry never changes after load, so the boxes are built once with the rankings.
            data.faceClusters = buildFaceClusters(object, data.clusterCount);
            if (!data.faceReach || !data.faceClusters) {
                releaseFaceLights(data);
                return false;
            }
        }
        if (!growObject(object, data, fresh ? 0 : old, capacity)) {
            // A new ranking is all or nothing: the next growth starts it afresh.
            if (fresh) releaseFaceLights(data);
            return false;
        }
        data.faceCount = object.numFaces;
    }
    for (SceneLight& light : scene.lightList) light.needsUpdate = 1;
    scene.faceLightCapacity = capacity;
    return true;
}

bool assignFaceLights(Scene& scene) {
    if (scene.lightList.empty()) scene.lightList.append(fallbackLight());
    int n = scene.lightList.size();
    if (scene.faceLightCapacity < n && !growFaceLights(scene)) return false;

    Scene::Scratch& s = scene.scratch;
    if (!s.touching.reserve(n) || !s.clusterLights.reserve(n) || !s.clusterCached.reserve(n) ||
        !ensureSize(s.positive, FacesPerCluster * n) || !ensureSize(s.faceWeights, n) || !ensureSize(s.faceOrder, n))
        return false;
    s.cached.clear();
    s.updated.clear();
    for (int i = 0; i < n; ++i) {
        GrowableArray<int32_t>& list = scene.lightList[i].needsUpdate ? s.updated : s.cached;
        if (!list.append(i)) return false;
    }

    for (int k = 0; k < scene.objects.size(); ++k) {
        const SceneObject& object = scene.objects[k];
        ObjectRenderData& data = scene.renderData[k];
        if (!object.visible || !data.lightWeights) continue;
        collectObjectLights(scene, data, object, s);
        for (int c = 0; c < data.clusterCount; ++c) rankCluster(scene, data, object, c, s);
    }
    for (SceneLight& light : scene.lightList) light.needsUpdate = 0;
    return true;
}
