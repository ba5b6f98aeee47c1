// What the batches hold for the cases that decide which light a triangle gets in a pass, and
// how the passes are cut into draw calls and counted.
#include "render/pass_batches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "assets/lit_vertex.h"
#include "core/device_globals.h"
#include "core/statistics.h"
#include "program_device_suite.h"
#include "render/light_ranking.h"
#include "render/lit_renderer.h"
#include "support/ranking_fixtures.h"

namespace {

// Checks the vertex batches built from ranked lights, first by their contents and then by the draw
// calls they turn into. Most tests make a small floor, set the ranking by hand with rank, build
// the batches and read them back from the scene's stream buffer with contents. A randomised test
// ranks through assignFaceLights instead and compares the bytes with directBatch, a plain second
// implementation. The drawing tests read the global counters, which keep adding up and so are
// zeroed before each measurement. Ranking has to come before building, since the builders take
// their lights from it.
class PassBatches : public ProgramDeviceSuite<::testing::Test> {
protected:
    void SetUp() override {
        // The real caps are read first and one field is then overwritten; the other way round, the
        // device's own constant count would replace the 96 that the expected registers depend on.
        d3dDevice->GetDeviceCaps(&deviceCaps);
        deviceCaps.MaxVertexShaderConst = 96;  // 44 light slots, the null light in c94/c95
    }

    // Light i's weight on every face, and the order they give, set by hand (no two positive
    // weights are equal).
    static void rank(Scene& scene, const std::vector<float>& weights) {
        int n = static_cast<int>(weights.size());
        scene.lightList.clear();
        for (int i = 0; i < n; ++i) scene.lightList.append(SceneLight{{0, 0, 0}, {1, 1, 1}, 1, 0});
        // The per-face arrays must have room for n lights before the loops below write to them. A
        // failed ASSERT leaves only this function, not the test that called it.
        ASSERT_TRUE(growFaceLights(scene));
        std::vector<int> lit;
        for (int i = 0; i < n; ++i)
            if (weights[i] > 0) lit.push_back(i);
        // Strongest first. Equal weights would have no defined order under std::sort, which is why
        // the weights must differ.
        std::sort(lit.begin(), lit.end(), [&](int a, int b) { return weights[a] > weights[b]; });
        for (ObjectRenderData& data : scene.renderData)
            for (int f = 0; f < data.faceCount; ++f) {
                // Both arrays are laid out light by light or rank by rank, with one entry per
                // face: with 8 faces, light 2 on face 3 is at 2 * 8 + 3 = 19.
                for (int i = 0; i < n; ++i) data.lightWeights[i * data.faceCount + f] = weights[i];
                for (size_t j = 0; j < lit.size(); ++j) data.passLights[j * data.faceCount + f] = lit[j];
                // Entries of passLights beyond the lit count are not cleared here, so this count
                // tells which ranks are current. It is a byte, so more than 255 lit lights would
                // wrap.
                data.faceReach[f] = static_cast<uint8_t>(lit.size());
            }
    }

    // Copies a batch out of the stream buffer. An empty batch returns before Lock, because
    // Direct3D takes a size of 0 as a request for the whole buffer. A failed lock also gives an
    // empty vector, so check the size before indexing.
    static std::vector<LitVertex> contents(const Scene& scene, const PassBatch& batch) {
        std::vector<LitVertex> vertices(3 * batch.triangleCount);
        BYTE* data = nullptr;
        if (batch.triangleCount == 0 ||
            FAILED(scene.streamBuffer->Lock(batch.firstVertex * sizeof(LitVertex),
                                            vertices.size() * sizeof(LitVertex), &data,
                                            D3DLOCK_READONLY)))
            return {};
        std::memcpy(vertices.data(), data, vertices.size() * sizeof(LitVertex));
        scene.streamBuffer->Unlock();
        return vertices;
    }
};

TEST_F(PassBatches, RegisterNamesTheSlotPlusATenth) {
    // Each light takes two registers from c6 on. With 96 registers that is (96 - 6) / 2 = 45
    // pairs, of which the last is the null light, leaving 44; with 256 it is 125 - 1 = 124. Slot
    // 44 therefore starts at 6 + 2 * 44 = 94.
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
    std::vector<LitVertex> v = contents(scene, data.passBatches[0]);
    // A floor of size 2 has 2 * 2 squares of two triangles, so 8 faces with 3 corners each.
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
    // With no positive weight the faces have no ranked light at all. Pass 0 must still hold them,
    // here with register 94.1, while later passes leave them out.
    rank(scene, {0.0f, 0.0f, 0.0f});
    ASSERT_TRUE(buildPassBatches(scene, 3));
    const ObjectRenderData& data = scene.renderData[0];
    std::vector<LitVertex> v = contents(scene, data.passBatches[0]);
    ASSERT_EQ(v.size(), 6u);
    EXPECT_FLOAT_EQ(v[0].lightRegister0, lightRegister(44));
    EXPECT_EQ(data.passBatches[1].triangleCount, 0);
    EXPECT_EQ(data.passBatches[2].triangleCount, 0);
}

TEST_F(PassBatches, LightsWithoutASlotLeaveTheirFacesOut) {
    // Fifty lights on 96 registers: lights 44 to 49 have no constants. The best light is 47.
    std::vector<float> weights(50, 0.0f);
    // Light 47 takes rank 0 but has no slot, so the face drops out of pass 0. Light 3 does not
    // move up: it stays at rank 1 and appears in pass 1 with register 6 + 2 * 3 + 0.1 = 12.1.
    weights[47] = 3.0f;
    weights[3] = 1.0f;
    Scene scene;
    addFloor(scene, 1, 0, 0);
    rank(scene, weights);
    ASSERT_TRUE(buildPassBatches(scene, 50));
    const ObjectRenderData& data = scene.renderData[0];
    EXPECT_EQ(data.passBatches[0].triangleCount, 0);  // missing from pass 0 this frame
    std::vector<LitVertex> second = contents(scene, data.passBatches[1]);
    ASSERT_EQ(second.size(), 6u);
    EXPECT_FLOAT_EQ(second[0].lightRegister0, lightRegister(3));
}

TEST_F(PassBatches, TwoLightPassesPairTheRanks) {
    // Mode 7 with three passes: batch 0 carries ranks 0 and 1, batch 2 rank 2 and the null light.
    Scene scene;
    addFloor(scene, 1, 0, 0);
    // The weights rank the lights 1, 2, 0, and light 3 is unlit. Batch 0 gets registers 8.1 and
    // 10.1; batch 2 gets 6.1 and the null light's 94.1. Batch 1 stays empty because its rank is
    // already the second light of batch 0.
    rank(scene, {1.0f, 3.0f, 2.0f, 0.0f});
    ASSERT_TRUE(buildPairPassBatches(scene, 3));
    const ObjectRenderData& data = scene.renderData[0];
    ASSERT_EQ(data.passBatchCount, 3);
    std::vector<LitVertex> first = contents(scene, data.passBatches[0]);
    ASSERT_EQ(first.size(), 6u);
    EXPECT_FLOAT_EQ(first[0].lightRegister0, lightRegister(1));
    EXPECT_FLOAT_EQ(first[0].lightRegister1, lightRegister(2));
    EXPECT_EQ(data.passBatches[1].triangleCount, 0);
    std::vector<LitVertex> third = contents(scene, data.passBatches[2]);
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
    // A rebuild from this ranking would give the null light, register 94.1. Finding light 0's
    // register still there shows that the hidden object was skipped.
    rank(scene, {0.0f});
    ASSERT_TRUE(buildPassBatches(scene, 1));
    EXPECT_FLOAT_EQ(contents(scene, scene.renderData[0].passBatches[0])[0].lightRegister0, lightRegister(0));
}

// Lowering the light count leaves the batches of the passes above it as they were; they
// must not be drawn, and with one pass only pass 0 is.
TEST_F(PassBatches, OnlyThePassesBelowTheSettingAreDrawn) {
    Scene scene;
    addFloor(scene, 1, 0, 0);
    scene.sceneVisible = 1;
    rank(scene, {1.0f, 3.0f, 2.0f});
    struct Case {
        int built, drawn;
        int triangles;  // two faces in each pass drawn
    };
    // The order matters: {1, 1, 2} follows builds of three passes, so old batches for passes 1 and
    // 2 may still be there and must not be counted.
    const Case cases[] = {{3, 3, 6}, {3, 2, 4}, {1, 1, 2}, {3, 1, 2}};
    for (const Case& c : cases) {
        ASSERT_TRUE(buildPassBatches(scene, c.built));
        drawPrimitiveCount = vertexCount = triangleCount = 0;
        d3dDevice->BeginScene();
        drawLitPasses(scene, c.drawn, 0, 0, false);
        d3dDevice->EndScene();
        EXPECT_EQ(triangleCount, c.triangles) << "built " << c.built << ", drawn " << c.drawn;
    }
}

TEST_F(PassBatches, NoLightOrNoPassIsRefused) {
    Scene scene;
    addFloor(scene, 1, 0, 0);
    // The light list is still empty here, so the refusal comes from having no lights; the call
    // after rank has a light and is refused for its pass count of 0.
    EXPECT_FALSE(buildPassBatches(scene, 5));
    rank(scene, {1.0f});
    EXPECT_FALSE(buildPassBatches(scene, 0));
}

// The batches written out directly: every face tested in every pass, every corner gathered.
std::vector<LitVertex> directBatch(const Scene& scene, int k, int pass, int maxL, bool pairs) {
    const SceneObject& object = scene.objects[k];
    const ObjectRenderData& data = scene.renderData[k];
    int slots = lightSlotCount(deviceCaps.MaxVertexShaderConst);
    std::vector<LitVertex> out;
    for (int f = 0; f < object.numFaces; ++f) {
        int k1 = passLight(data, f, pass);
        // Pass 0 keeps faces without a light so that they are still drawn once; later passes would
        // add nothing to them.
        if (pass > 0 && k1 < 0) continue;
        // The last pass of an odd count has no partner: with maxL 3, pass 2 gives k2 = -1, which
        // becomes the null light below.
        int k2 = pairs && pass + 1 < maxL ? passLight(data, f, pass + 1) : -1;
        // One light without a slot drops the whole face, even when its partner has one. A missing
        // light is -1 and passes this test.
        if (k1 >= slots || k2 >= slots) continue;
        const uint16_t corners[3] = {object.faces[f].a, object.faces[f].b, object.faces[f].c};
        for (int c = 0; c < 3; ++c) {
            // Zeroed so that a floor without texture coordinates or tangent frames has known bytes
            // in those fields, as the memcmp in the test needs.
            LitVertex v{};
            v.position = object.vertices[corners[c]];
            v.normal = object.vertexNormals[corners[c]];
            if (data.hasTexCoords) {
                const uint16_t t[3] = {object.texFaces[f].a, object.texFaces[f].b, object.texFaces[f].c};
                v.u = object.texVertices[t[c]].u;
                // The v axis is flipped: 0.25 in the object becomes 0.75 in the batch.
                v.v = 1.0f - object.texVertices[t[c]].v;
            }
            if (object.tangents && object.binormals) {
                v.tangent = object.tangents[corners[c]];
                v.binormal = object.binormals[corners[c]];
            }
            v.lightRegister0 = lightRegister(k1 >= 0 ? k1 : slots);
            v.lightRegister1 = pairs ? lightRegister(k2 >= 0 ? k2 : slots) : 0.0f;
            out.push_back(v);
        }
    }
    return out;
}

// Texture coordinates and tangent frames for a floor from addFloor, varied per vertex.
void addSurfaceDetail(SceneObject& object) {
    // Replaces the floor's own texture vertices and faces.
    delete[] object.texVertices;
    delete[] object.texFaces;
    object.texVertices = new TexCoord[object.numVertices];
    object.numTexVertices = object.numVertices;
    object.tangents = new Vec3[object.numVertices];
    object.binormals = new Vec3[object.numVertices];
    for (int i = 0; i < object.numVertices; ++i) {
        object.vertexNormals[i] = {0.01f * i, 1, 0};
        object.texVertices[i] = {0.5f * i, 0.25f * i};
        object.tangents[i] = {1, 0.02f * i, 0};
        object.binormals[i] = {0, 0.03f * i, -1};
    }
    object.texFaces = new FaceIndices[object.numFaces];
    // Texture corners are rotated against the position corners, so a builder that used the
    // position indices for texture coordinates would give different bytes.
    for (int f = 0; f < object.numFaces; ++f)
        object.texFaces[f] = {object.faces[f].c, object.faces[f].a, object.faces[f].b};
}

TEST_F(PassBatches, SameBytesAsTheBatchesWrittenOutDirectly) {
    // Sixty lights on 96 registers, so some lit faces have no slot; one floor bare, one with
    // texture coordinates and tangent frames; several frames, so buffers are reused and grow.
    Scene scene;
    addFloor(scene, 6, 0, 0);
    addFloor(scene, 5, 2, -3);
    addSurfaceDetail(scene.objects[1]);
    std::mt19937 random(11);
    std::uniform_real_distribution<float> coord(-1.0f, 7.0f), height(0.2f, 2.0f), range(0.5f, 4.0f);
    for (int frame = 0; frame < 4; ++frame) {
        scene.lightList.clear();
        // Braced initialisers are evaluated left to right, so the draws come in a fixed order: x,
        // height, z, range. With the fixed seed this makes a failure repeatable.
        for (int i = 0; i < 60; ++i)
            scene.lightList.append(SceneLight{{coord(random), height(random), -coord(random)}, {1, 1, 1},
                                              range(random), 1});
        ASSERT_TRUE(assignFaceLights(scene));
        for (bool pairs : {false, true}) {
            // The last frame drops to a single pass, where a pair batch has no second rank to
            // take. The other frames build 50 passes for 60 lights, so the pass count is also
            // below the light count.
            int maxL = frame == 3 ? 1 : 50;
            ASSERT_TRUE(pairs ? buildPairPassBatches(scene, maxL) : buildPassBatches(scene, maxL));
            for (int k = 0; k < scene.objects.size(); ++k)
                for (int j = 0; j < maxL; ++j) {
                    const PassBatch& batch = scene.renderData[k].passBatches[j];
                    // In pair mode an odd pass must be empty, since the even pass before it
                    // already took its rank.
                    std::vector<LitVertex> expected =
                        pairs && j % 2 ? std::vector<LitVertex>{} : directBatch(scene, k, j, maxL, pairs);
                    // The counts are compared first, as a length mismatch would make the byte
                    // comparison below meaningless.
                    ASSERT_EQ(batch.triangleCount * 3, static_cast<int>(expected.size()))
                        << "frame " << frame << " object " << k << " pass " << j << " pairs " << pairs;
                    std::vector<LitVertex> written = contents(scene, batch);
                    // An empty batch has no storage to compare (memcmp takes no null pointer).
                    ASSERT_TRUE(expected.empty() ||
                                std::memcmp(written.data(), expected.data(), expected.size() * sizeof(LitVertex)) == 0)
                        << "frame " << frame << " object " << k << " pass " << j << " pairs " << pairs;
                }
        }
    }
}

// vertices is the number the primitives consume: 3n for a triangle list, n + 2 for a strip or fan,
// 2n for a line list, n + 1 for a line strip and n for points.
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
        // The primitive count is added whatever the type, so five lines also raise triangleCount
        // by 5.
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
        // The batch stands for `size` triangles of a stream buffer made that large.
        scene.streamBuffer->Release();
        // 192 bytes are three vertices of 64 bytes, one triangle. The old buffer is released first
        // because this call overwrites the only pointer to it used here.
        ASSERT_TRUE(SUCCEEDED(d3dDevice->CreateVertexBuffer(size * 192, D3DUSAGE_WRITEONLY,
                                                            litVertexFvf, D3DPOOL_DEFAULT,
                                                            &scene.streamBuffer)));
        PassBatch& built = scene.renderData[0].passBatches[0];
        built.firstVertex = 0;
        // The batch now claims far more triangles than were built. The new buffer's contents are
        // never filled in, which does not matter because only the counters are checked. The exact
        // multiple, 42000, shows that no empty third call follows.
        built.triangleCount = size;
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
