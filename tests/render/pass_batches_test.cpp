// What the batches hold for the cases that decide which light a triangle gets in a pass, and
// how the passes are cut into draw calls and counted.
#include "render/pass_batches.h"

#include <gtest/gtest.h>

#include <vector>

#include "assets/lit_vertex.h"
#include "core/device_globals.h"
#include "core/statistics.h"
#include "device_fixture.h"
#include "render/light_ranking.h"
#include "render/lit_renderer.h"
#include "support/ranking_fixtures.h"

namespace {

class PassBatches : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        fixture = new DeviceFixture;
        ASSERT_TRUE(fixture->ok());
        d3dDevice = fixture->device;
    }
    static void TearDownTestSuite() {
        delete fixture;
        d3dDevice = nullptr;
    }
    void SetUp() override {
        d3dDevice->GetDeviceCaps(&deviceCaps);
        deviceCaps.MaxVertexShaderConst = 96;  // 44 light slots, the null light in c94/c95
    }

    // Light i's weight on every face, and the order they give, set by hand.
    static void rank(Scene& scene, const std::vector<float>& weights) {
        int n = static_cast<int>(weights.size());
        scene.lightList.clear();
        for (int i = 0; i < n; ++i) scene.lightList.append(SceneLight{{0, 0, 0}, {1, 1, 1}, 1, 0});
        ASSERT_TRUE(growFaceLights(scene));
        for (ObjectRenderData& data : scene.renderData)
            for (int f = 0; f < data.faceCount; ++f) {
                FaceLights& face = data.faceLights[f];
                for (int i = 0; i < n; ++i) {
                    face.weights[i] = weights[i];
                    face.order[i] = i;
                }
                sortFaceLights(face, 0, n - 1);
            }
    }

    static std::vector<LitVertex> contents(const PassBatch& batch) {
        std::vector<LitVertex> vertices(3 * batch.triangleCount);
        BYTE* data = nullptr;
        if (batch.triangleCount == 0 || FAILED(batch.vertexBuffer->Lock(0, 0, &data, D3DLOCK_READONLY)))
            return {};
        std::memcpy(vertices.data(), data, vertices.size() * sizeof(LitVertex));
        batch.vertexBuffer->Unlock();
        return vertices;
    }

    static DeviceFixture* fixture;
};

DeviceFixture* PassBatches::fixture = nullptr;

TEST_F(PassBatches, RegisterNamesTheSlotPlusATenth) {
    EXPECT_EQ(lightSlotCount(96), 44);
    EXPECT_EQ(lightSlotCount(256), 124);
    EXPECT_FLOAT_EQ(lightRegister(0), 6.1f);
    EXPECT_FLOAT_EQ(lightRegister(44), 94.1f);
}

TEST_F(PassBatches, OnePassHoldsEveryFaceWithItsBestLight) {
    Scene scene;
    addFloor(scene, 2, 0, 0);
    rank(scene, {0.5f, 2.0f, 1.0f});
    ASSERT_TRUE(buildPassBatches(scene, 1));
    const ObjectRenderData& data = scene.renderData[0];
    ASSERT_EQ(data.passBatchCount, 1);
    std::vector<LitVertex> v = contents(data.passBatches[0]);
    ASSERT_EQ(v.size(), 3u * 8);
    for (const LitVertex& vertex : v) {
        EXPECT_FLOAT_EQ(vertex.lightRegister0, lightRegister(1));
        EXPECT_EQ(vertex.lightRegister1, 0.0f);
    }
    // Corners in face order, positions from the vertex array.
    EXPECT_EQ(v[1].position.x, 1.0f);
}

TEST_F(PassBatches, FaceWithoutALightGetsTheNullLightInPassZeroOnly) {
    Scene scene;
    addFloor(scene, 1, 0, 0);
    rank(scene, {0.0f, 0.0f, 0.0f});
    ASSERT_TRUE(buildPassBatches(scene, 3));
    const ObjectRenderData& data = scene.renderData[0];
    std::vector<LitVertex> v = contents(data.passBatches[0]);
    ASSERT_EQ(v.size(), 6u);
    EXPECT_FLOAT_EQ(v[0].lightRegister0, lightRegister(44));
    EXPECT_EQ(data.passBatches[1].triangleCount, 0);
    EXPECT_EQ(data.passBatches[2].triangleCount, 0);
}

TEST_F(PassBatches, LightsWithoutASlotLeaveTheirFacesOut) {
    // Fifty lights on 96 registers: lights 44 to 49 have no constants. The best light is 47.
    std::vector<float> weights(50, 0.0f);
    weights[47] = 3.0f;
    weights[3] = 1.0f;
    Scene scene;
    addFloor(scene, 1, 0, 0);
    rank(scene, weights);
    ASSERT_TRUE(buildPassBatches(scene, 50));
    const ObjectRenderData& data = scene.renderData[0];
    EXPECT_EQ(data.passBatches[0].triangleCount, 0);  // missing from pass 0 this frame
    std::vector<LitVertex> second = contents(data.passBatches[1]);
    ASSERT_EQ(second.size(), 6u);
    EXPECT_FLOAT_EQ(second[0].lightRegister0, lightRegister(3));
}

TEST_F(PassBatches, TwoLightPassesPairTheRanks) {
    // Mode 7 with three passes: batch 0 carries ranks 0 and 1, batch 2 rank 2 and the null light.
    Scene scene;
    addFloor(scene, 1, 0, 0);
    rank(scene, {1.0f, 3.0f, 2.0f, 0.0f});
    ASSERT_TRUE(buildPairPassBatches(scene, 3));
    const ObjectRenderData& data = scene.renderData[0];
    ASSERT_EQ(data.passBatchCount, 3);
    std::vector<LitVertex> first = contents(data.passBatches[0]);
    ASSERT_EQ(first.size(), 6u);
    EXPECT_FLOAT_EQ(first[0].lightRegister0, lightRegister(1));
    EXPECT_FLOAT_EQ(first[0].lightRegister1, lightRegister(2));
    EXPECT_EQ(data.passBatches[1].triangleCount, 0);
    std::vector<LitVertex> third = contents(data.passBatches[2]);
    ASSERT_EQ(third.size(), 6u);
    EXPECT_FLOAT_EQ(third[0].lightRegister0, lightRegister(0));
    EXPECT_FLOAT_EQ(third[0].lightRegister1, lightRegister(44));
}

TEST_F(PassBatches, HiddenObjectKeepsLastFramesBatches) {
    Scene scene;
    addFloor(scene, 1, 0, 0);
    rank(scene, {1.0f});
    ASSERT_TRUE(buildPassBatches(scene, 1));
    scene.objects[0].visible = 0;
    rank(scene, {0.0f});
    ASSERT_TRUE(buildPassBatches(scene, 1));
    EXPECT_FLOAT_EQ(contents(scene.renderData[0].passBatches[0])[0].lightRegister0, lightRegister(0));
}

TEST_F(PassBatches, NoLightOrNoPassIsRefused) {
    Scene scene;
    addFloor(scene, 1, 0, 0);
    EXPECT_FALSE(buildPassBatches(scene, 5));
    rank(scene, {1.0f});
    EXPECT_FALSE(buildPassBatches(scene, 0));
}

struct DrawCase {
    D3DPRIMITIVETYPE type;
    UINT count;
    int vertices;
};

TEST_F(PassBatches, CountedDrawAddsToTheStatistics) {
    const DrawCase cases[] = {{D3DPT_TRIANGLELIST, 100, 300}, {D3DPT_TRIANGLESTRIP, 100, 102},
                              {D3DPT_TRIANGLEFAN, 4, 6},      {D3DPT_LINELIST, 5, 10},
                              {D3DPT_LINESTRIP, 5, 6},        {D3DPT_POINTLIST, 7, 7}};
    for (const DrawCase& c : cases) {
        drawPrimitiveCount = vertexCount = triangleCount = 0;
        countedDraw(c.type, 0, c.count);
        EXPECT_EQ(drawPrimitiveCount, 1);
        EXPECT_EQ(triangleCount, static_cast<int>(c.count));
        EXPECT_EQ(vertexCount, c.vertices) << c.type;
    }
}

TEST_F(PassBatches, LongBatchesAreDrawnInChunksOf21000) {
    // 21 001 and 42 000 triangles: calls of 21 000 and 1, and two of 21 000.
    for (int size : {21001, 42000}) {
        Scene scene;
        addFloor(scene, 1, 0, 0);
        rank(scene, {1.0f});
        ASSERT_TRUE(buildPassBatches(scene, 1));
        PassBatch& built = scene.renderData[0].passBatches[0];
        built.vertexBuffer->Release();
        ASSERT_TRUE(SUCCEEDED(d3dDevice->CreateVertexBuffer(size * 192, D3DUSAGE_WRITEONLY,
                                                            litVertexFvf, D3DPOOL_DEFAULT,
                                                            &built.vertexBuffer)));
        built.capacity = built.triangleCount = size;
        scene.sceneVisible = 1;
        drawPrimitiveCount = vertexCount = triangleCount = 0;
        d3dDevice->BeginScene();
        drawLitPasses(scene, 1, 0, 0, false);
        d3dDevice->EndScene();
        EXPECT_EQ(drawPrimitiveCount, 2) << size;
        EXPECT_EQ(triangleCount, size);
    }
}

}  // namespace
