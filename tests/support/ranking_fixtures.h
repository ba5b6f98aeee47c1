// Shared by the ranking tests and benchmarks: scenes made in memory and the ranking written
// out directly, the yardstick the real one must match.
#pragma once

#include <vector>

#include "assets/scene.h"

// Appends a floor of size x size unit quads at height y, facing up, from (x0, z0) towards -z,
// as one visible, textured object with its render data; the first floor also brings the
// scene's one material on an empty texture pair.
void addFloor(Scene& scene, int size, float x0, float z0, float y = 0.0f);

// The ranking written out directly, with storage, scores and sort of its own: every light
// scored on every face of every visible object, and all of them sorted. It ranks the lights
// of the scene it is given and clears their update marks, as the program's ranking does.
class ReferenceRanking {
public:
    void assign(Scene& scene);

    float weight(int object, int face, int light) const {
        return objects[object].weights[face * capacity + light];
    }
    // The light of pass j, or -1 when the light there has score 0.
    int passLight(int object, int face, int j) const {
        int k = objects[object].order[face * capacity + j];
        return weight(object, face, k) > 0.0f ? k : -1;
    }

private:
    struct ObjectRanking {
        std::vector<float> weights;  // face by face, `capacity` per face
        std::vector<int> order;
    };
    void grow(const Scene& scene, int n);

    std::vector<ObjectRanking> objects;
    int capacity = 0;
};

// The quicksort of order[lo..hi], largest weight first, step by step as the ranking's
// description gives it.
void referenceSort(const float* weights, int* order, int lo, int hi);
