#include "render/light_ranking.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ostream>
#include <random>
#include <vector>

#include "menu/menu_contents.h"
#include "support/ranking_fixtures.h"

namespace {

SceneLight light(float x, float y, float z, float range) {
    return SceneLight{{x, y, z}, {1, 1, 1}, range, 1};
}

float weightOf(const Scene& scene, int object, int face, int light) {
    const ObjectRenderData& data = scene.renderData[object];
    return data.lightWeights[light * data.faceCount + face];
}

// The scores agree to rounding (the reference divides by the range where the program may
// not), and every pass the batches can draw sees the same light, or no light in both; only
// two lights whose scores differ by no more than rounding may change places.
void expectSameRanking(const Scene& scene, const ReferenceRanking& reference, int maxPasses) {
    const float rounding = 1e-5f;
    int n = scene.lightList.size();
    for (int k = 0; k < scene.objects.size(); ++k)
        for (int f = 0; f < scene.objects[k].numFaces; ++f) {
            for (int i = 0; i < n; ++i)
                ASSERT_NEAR(weightOf(scene, k, f, i), reference.weight(k, f, i), rounding)
                    << "object " << k << " face " << f << " light " << i;
            for (int j = 0; j < std::min(n, maxPasses); ++j) {
                int expected = reference.passLight(k, f, j);
                int got = passLight(scene.renderData[k], f, j);
                if (got == expected) continue;
                bool nearTie = expected >= 0 && got >= 0 &&
                               reference.weight(k, f, expected) != reference.weight(k, f, got) &&
                               std::fabs(reference.weight(k, f, expected) - reference.weight(k, f, got)) <= rounding;
                ASSERT_TRUE(nearTie) << "object " << k << " face " << f << " pass " << j << ": light "
                                     << got << " instead of " << expected;
            }
        }
}

TEST(FaceLightScore, CornersAtInsideAndBeyondRange) {
    Vec3 a{0, 0, 0}, b{1, 0, 0}, c{0, 0, 1};
    // At a corner: that corner adds 1, the others 1 - (1/2)^2.
    EXPECT_FLOAT_EQ(faceLightScore(light(0, 0, 0, 2), a, b, c), 1.0f + 0.75f + 0.75f);
    // Every corner at or beyond the range adds nothing.
    EXPECT_FLOAT_EQ(faceLightScore(light(0, 5, 0, 1), a, b, c), 0.0f);
    EXPECT_FLOAT_EQ(faceLightScore(light(0, 1, 0, 1), a, {5, 5, 5}, {6, 6, 6}), 0.0f);
}

// Equal weights: the first exchange swaps the first and the last entry, and the recursion
// then reorders the halves, so only short lists end with the last light first.
TEST(SortFaceLights, EqualWeightsFollowTheProcedure) {
    struct Case {
        int n;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {{1, {0}}, {2, {1, 0}}, {3, {2, 1, 0}}, {4, {2, 3, 0, 1}},
                          {5, {3, 4, 2, 0, 1}}};
    for (const Case& c : cases) {
        std::vector<float> weights(c.n, 0.0f);
        std::vector<int32_t> order(c.n);
        for (int i = 0; i < c.n; ++i) order[i] = i;
        FaceLights face{weights.data(), order.data()};
        sortFaceLights(face, 0, c.n - 1);
        EXPECT_EQ(order, c.expected) << c.n << " lights";
    }
}

// Worked through the procedure by hand: with ties among unequal weights the pivot's place
// decides which of two equal lights comes first.
TEST(SortFaceLights, LargestFirstAndTiesAsTheProcedureLeavesThem) {
    struct Case {
        std::vector<float> weights;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {{{0.5f, 2.0f, 0.0f, 1.5f, 3.0f, 0.25f}, {4, 1, 3, 0, 5, 2}},
                          {{1.0f, 2.0f, 1.0f, 0.0f, 2.0f}, {1, 4, 2, 0, 3}},
                          {{0.0f, 1.0f, 1.0f}, {2, 1, 0}}};
    for (const Case& c : cases) {
        std::vector<float> weights = c.weights;
        std::vector<int32_t> order(weights.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int32_t>(i);
        FaceLights face{weights.data(), order.data()};
        sortFaceLights(face, 0, static_cast<int>(order.size()) - 1);
        EXPECT_EQ(order, c.expected);
    }
}

// The first batch build asks for RankedPassLimit passes, and the setting can never ask for more.
TEST(RankedPassLimit, CoversTheLightCountSettingsLargestValue) {
    int32_t ints[16] = {};
    float floats[7] = {};
    int32_t lightCount = 0;
    MenuSettings settings{.lightingMode = &ints[0], .maxLightsPerTriangle = &lightCount,
                          .staticLightsOn = &ints[1], .dynamicLightsOn = &ints[2],
                          .ambientColor = floats, .cubeNormalizerSize = &ints[3],
                          .collisionOn = &ints[4], .gravityOn = &ints[5],
                          .lightsMoving = &ints[6], .lightRotateSpeed = &floats[3],
                          .shotSpeed = &floats[4], .shotRange = &floats[5],
                          .shotsPerSecond = &floats[6], .showLights = &ints[7],
                          .wireFrame = &ints[8], .cullFace = &ints[9],
                          .printStatistics = &ints[10], .printVariables = &ints[11],
                          .anisotropy = &ints[12], .switchLanguage = &ints[13]};
    Menu menus[menuLanguageCount];
    ASSERT_TRUE(buildMenus(menus, nullptr, settings, MenuDeviceSupport{true, true, 16}));
    const MenuItem* item = nullptr;
    for (const MenuItem& candidate : menus[0].items)
        if (candidate.target == &lightCount) item = &candidate;
    ASSERT_NE(item, nullptr);
    EXPECT_LE(item->intMax, RankedPassLimit);
}

TEST(AssignFaceLights, OnlyFallbackLightLeavesEveryFaceUnlit) {
    Scene scene;
    addFloor(scene, 2, 0, 0);
    ASSERT_TRUE(assignFaceLights(scene));
    ASSERT_EQ(scene.lightList.size(), 1);
    EXPECT_EQ(scene.faceLightCapacity, 4);  // three spare slots
    EXPECT_EQ(weightOf(scene, 0, 0, 0), 0.0f);
    EXPECT_EQ(passLight(scene.renderData[0], 0, 0), -1);
}

TEST(AssignFaceLights, LightInThePlaneScoresAndLightBehindDoesNot) {
    Scene scene;
    addFloor(scene, 1, 0, 0);
    scene.lightList.append(light(0.5f, 0.0f, -0.5f, 2));   // in the plane
    scene.lightList.append(light(0.5f, -0.5f, -0.5f, 2));  // below the floor
    ASSERT_TRUE(assignFaceLights(scene));
    EXPECT_GT(weightOf(scene, 0, 0, 0), 0.0f);
    EXPECT_EQ(weightOf(scene, 0, 0, 1), 0.0f);
    EXPECT_EQ(passLight(scene.renderData[0], 0, 0), 0);
    EXPECT_EQ(passLight(scene.renderData[0], 0, 1), -1);
}

TEST(AssignFaceLights, HiddenObjectKeepsItsOldScores) {
    Scene scene;
    addFloor(scene, 1, 0, 0);
    scene.lightList.append(light(0.5f, 1.0f, -0.5f, 3));
    ASSERT_TRUE(assignFaceLights(scene));
    float before = weightOf(scene, 0, 0, 0);
    scene.objects[0].visible = 0;
    scene.lightList[0] = light(0.5f, 1.0f, -20.0f, 3);
    ASSERT_TRUE(assignFaceLights(scene));
    EXPECT_EQ(weightOf(scene, 0, 0, 0), before);
}

TEST(AssignFaceLights, CachedLightsKeepTheirScoresUntilGrowth) {
    Scene scene;
    addFloor(scene, 1, 0, 0);
    scene.lightList.append(light(0.5f, 1.0f, -0.5f, 3));
    ASSERT_TRUE(assignFaceLights(scene));
    float first = weightOf(scene, 0, 0, 0);
    // The same slot now holds a light far away, but without an update the old score stands.
    scene.lightList[0] = light(0.5f, 1.0f, -50.0f, 3);
    scene.lightList[0].needsUpdate = 0;
    ASSERT_TRUE(assignFaceLights(scene));
    EXPECT_EQ(weightOf(scene, 0, 0, 0), first);
    // Outgrowing the spare slots rescores everything.
    for (int i = 0; i < 4; ++i) scene.lightList.append(light(100, 100, 100, 1));
    scene.lightList[0].needsUpdate = 0;
    ASSERT_TRUE(assignFaceLights(scene));
    EXPECT_EQ(weightOf(scene, 0, 0, 0), 0.0f);
}

// Two lights in one place score the same on every face: the sort of all three lights, worked
// through by hand for weights (0, w, w), puts the later one first.
TEST(AssignFaceLights, EqualScoresTakeTheFullSortsOrder) {
    Scene scene;
    addFloor(scene, 2, 0, 0);
    scene.lightList.append(light(50, 50, 50, 1));
    scene.lightList.append(light(1, 1, -1, 3));
    scene.lightList.append(light(1, 1, -1, 3));
    ASSERT_TRUE(assignFaceLights(scene));
    for (int f = 0; f < scene.objects[0].numFaces; ++f) {
        EXPECT_EQ(passLight(scene.renderData[0], f, 0), 2) << "face " << f;
        EXPECT_EQ(passLight(scene.renderData[0], f, 1), 1) << "face " << f;
        EXPECT_EQ(passLight(scene.renderData[0], f, 2), -1) << "face " << f;
    }
}

TEST(AssignFaceLights, MatchesTheDirectProcedureOnRandomLights) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coord(-2.0f, 12.0f), height(-1.0f, 3.0f),
        range(0.5f, 6.0f);
    Scene fast, reference;
    ReferenceRanking direct;
    for (Scene* scene : {&fast, &reference}) {
        addFloor(*scene, 8, 0, 0);
        addFloor(*scene, 6, 4, -9);
    }
    for (int frame = 0; frame < 6; ++frame) {
        int lights = 10 + 20 * frame;
        fast.lightList.clear();
        reference.lightList.clear();
        for (int i = 0; i < lights; ++i) {
            SceneLight l = light(coord(random), height(random), -coord(random), range(random));
            // The first few keep their cached scores after the first frame, as static lights do.
            l.needsUpdate = frame == 0 || i >= 3;
            fast.lightList.append(l);
            reference.lightList.append(l);
        }
        // Two lights with the same score on every face they reach: the tie takes the full sort.
        if (frame == 3) {
            fast.lightList[5] = fast.lightList[6];
            reference.lightList[5] = reference.lightList[6];
        }
        ASSERT_TRUE(assignFaceLights(fast));
        direct.assign(reference);
        expectSameRanking(fast, direct, 100);
    }
}

// Every light reaches every face, a few dozen of them or more than a pass can reach down the
// order; where equal scores lie decides whether the kept order needs the full sort's word.
struct CrowdCase {
    const char* name;
    int nearLights;   // close above the floor: the strongest on every face
    int middlePairs;  // pairs of lights in one place, scoring equally, below the near ones
    int farLights;    // the weakest
};

void PrintTo(const CrowdCase& c, std::ostream* out) { *out << c.name; }

class CrowdedFaces : public testing::TestWithParam<CrowdCase> {};

TEST_P(CrowdedFaces, KeepTheDirectProceduresOrder) {
    const CrowdCase& c = GetParam();
    std::mt19937 random(11);
    std::uniform_real_distribution<float> across(0.0f, 2.0f), unit(0.0f, 1.0f);
    Scene fast, reference;
    for (Scene* scene : {&fast, &reference}) addFloor(*scene, 2, 0, 0);
    auto add = [&](const SceneLight& l) {
        fast.lightList.append(l);
        reference.lightList.append(l);
    };
    // Range 20 over a floor two wide: every light scores on every face, by its height.
    for (int i = 0; i < c.nearLights; ++i) add(light(across(random), 0.5f + 0.5f * unit(random), -across(random), 20));
    for (int i = 0; i < c.middlePairs; ++i) {
        SceneLight l = light(across(random), 5.0f + 0.1f * i, -across(random), 20);
        add(l);
        add(l);
    }
    for (int i = 0; i < c.farLights; ++i) add(light(across(random), 10.0f + 5.0f * unit(random), -across(random), 20));
    ASSERT_TRUE(assignFaceLights(fast));
    ReferenceRanking direct;
    direct.assign(reference);
    expectSameRanking(fast, direct, RankedPassLimit);
}

INSTANTIATE_TEST_SUITE_P(
    Lights, CrowdedFaces,
    testing::Values(CrowdCase{"a_few_dozen_with_pairs", 10, 6, 6},
                    CrowdCase{"no_pairs", 100, 0, 50},
                    // The equal pairs lie below the last kept place.
                    CrowdCase{"equal_below_the_kept", 110, 10, 10},
                    // One light of the pair is kept, the other is not.
                    CrowdCase{"equal_across_the_last_kept", 99, 1, 50},
                    CrowdCase{"equal_among_the_kept", 60, 10, 50}),
    [](const testing::TestParamInfo<CrowdCase>& info) { return std::string(info.param.name); });

// A short-range light walks down a long floor, so it enters and leaves runs of faces while
// staying inside the floor's box; a light fixed at one end keeps its cached scores.
TEST(AssignFaceLights, LightWalkingAlongOneObjectMatchesTheDirectProcedure) {
    Scene fast, reference;
    ReferenceRanking direct;
    for (Scene* scene : {&fast, &reference}) {
        addFloor(*scene, 6, 0, 0);
        scene->lightList.append(light(1.5f, 0.5f, -0.5f, 1.5f));
        scene->lightList.append(light(0.0f, 0.0f, 0.0f, 1.0f));
    }
    // Over the floor at x 2.3 and at x 5.9, then down at the floor's corner edge.
    const float heights[] = {0.2f, 0.6f, 0.05f};
    const float xs[] = {2.3f, 5.9f, 6.0f};
    for (int walk = 0; walk < 3; ++walk)
        for (float z = 0.5f; z > -6.5f; z -= 0.35f) {
            for (Scene* scene : {&fast, &reference}) {
                scene->lightList[0].needsUpdate = 0;
                scene->lightList[1] = light(xs[walk], heights[walk], z, 0.7f);
            }
            ASSERT_TRUE(assignFaceLights(fast));
            direct.assign(reference);
            SCOPED_TRACE(testing::Message() << "walk " << walk << " z " << z);
            expectSameRanking(fast, direct, 100);
            if (HasFatalFailure()) return;
        }
}

}  // namespace
