// Normals and tangent frames: a closed box and a textured quad worked out by hand, and the
// one-pass gathering against a literal scan of all faces per vertex on a random mesh.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "asset_fixtures.h"
#include "assets/scene.h"

namespace {

// An object over arrays the test owns; detach() before the model is destroyed.
struct HeldObject {
    std::vector<Vec3> vertices;
    std::vector<FaceIndices> faces;
    std::vector<TexCoord> texVertices;
    std::vector<FaceIndices> texFaces;

    SceneObject object() {
        SceneObject o{};
        o.vertices = vertices.data();
        o.numVertices = static_cast<int32_t>(vertices.size());
        o.faces = faces.data();
        o.numFaces = static_cast<int32_t>(faces.size());
        if (!texFaces.empty()) {
            o.texVertices = texVertices.data();
            o.numTexVertices = static_cast<int32_t>(texVertices.size());
            o.texFaces = texFaces.data();
        }
        return o;
    }
};

void detach(SceneObject& o) {
    o.vertices = nullptr;
    o.faces = nullptr;
    o.texVertices = nullptr;
    o.texFaces = nullptr;
}

void expectNear(const Vec3& v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, 1e-6f);
    EXPECT_NEAR(v.y, y, 1e-6f);
    EXPECT_NEAR(v.z, z, 1e-6f);
}

bool sameBits(const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(SceneNormals, ClosedBoxCornersAverageEveryTriangleThatUsesThem) {
    // Unit cube, corners numbered by bits x=1, y=2, z=4; each side split along a diagonal,
    // wound so the normals point outwards.
    HeldObject box;
    for (int i = 0; i < 8; ++i) box.vertices.push_back({float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1)});
    box.faces = {
        {0, 4, 6}, {0, 6, 2},  // x = 0: both use corner 0
        {1, 3, 7}, {1, 7, 5},  // x = 1
        {0, 1, 5}, {5, 4, 0},  // y = 0: both use corner 0
        {2, 6, 7}, {2, 7, 3},  // y = 1
        {1, 0, 3}, {3, 0, 2},  // z = 0: both use corner 0
        {4, 5, 7}, {4, 7, 6},  // z = 1
    };
    SceneModel model;
    SceneObject object = box.object();
    model.computeNormals(object);
    expectNear(object.faceNormals[0], -1, 0, 0);
    expectNear(object.faceNormals[4], 0, -1, 0);
    expectNear(object.faceNormals[8], 0, 0, -1);
    // Corner 0: six triangles, two per side: the plain diagonal.
    const float third = 1.0f / std::sqrt(3.0f);
    expectNear(object.vertexNormals[0], -third, -third, -third);
    // Corner 1 (1, 0, 0): both triangles of x = 1, one of y = 0, one of z = 0, so the side
    // x = 1 counts twice: (2, -1, -1) / 4, normalised.
    const float six = std::sqrt(6.0f);
    expectNear(object.vertexNormals[1], 2 / six, -1 / six, -1 / six);
    delete[] object.faceNormals;
    delete[] object.vertexNormals;
    detach(object);
}

// The vertex normals and tangents as the literal rule states them: for every vertex, a scan
// of all faces in order.
void naiveFrames(const SceneObject& o, const std::vector<Vec3>& faceTangents, std::vector<Vec3>& normals,
                 std::vector<Vec3>& tangents) {
    for (int32_t i = 0; i < o.numVertices; ++i) {
        Vec3 normalSum{0, 0, 0}, tangentSum{0, 0, 0};
        int count = 0;
        for (int32_t j = 0; j < o.numFaces; ++j) {
            const FaceIndices& f = o.faces[j];
            if (f.a == i || f.b == i || f.c == i) {
                normalSum += o.faceNormals[j];
                tangentSum += faceTangents[j];
                ++count;
            }
        }
        normals.push_back(count ? normalizeOrZero(normalSum / float(count)) : Vec3{0, 0, 0});
        tangents.push_back(normalizeOrZero(tangentSum));
    }
}

TEST(SceneNormals, OnePassSumsEqualTheScanOfAllFacesBitForBit) {
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> coordinate(-10.0f, 10.0f);
    HeldObject mesh;
    const int vertexCount = 300;
    for (int i = 0; i < vertexCount; ++i) mesh.vertices.push_back({coordinate(random), coordinate(random), coordinate(random)});
    for (int i = 0; i < vertexCount; ++i) mesh.texVertices.push_back({coordinate(random), coordinate(random)});
    std::uniform_int_distribution<int> index(0, vertexCount - 21);  // the last 20 stay unused
    for (int j = 0; j < 2000; ++j) {
        FaceIndices f{uint16_t(index(random)), uint16_t(index(random)), uint16_t(index(random))};
        if (j % 50 == 0) f.c = f.a;       // corners named twice
        if (j % 97 == 0) f.b = f.c = f.a;  // one point
        mesh.faces.push_back(f);
        mesh.texFaces.push_back(j % 31 == 0 ? FaceIndices{f.a, f.a, f.a} : f);  // some degenerate mappings
    }
    mesh.vertices[7] = mesh.vertices[8];  // coinciding corners
    SceneModel model;
    model.objects.append(mesh.object());
    model.objects[0].numTexVertices = vertexCount;
    model.computeNormals(model.objects[0]);
    model.computeTangents();
    const SceneObject& o = model.objects[0];

    std::vector<Vec3> faceTangents;
    for (int32_t j = 0; j < o.numFaces; ++j) {
        const FaceIndices& f = o.faces[j];
        const FaceIndices& t = o.texFaces[j];
        const Vec3 e1 = o.vertices[f.b] - o.vertices[f.a], e2 = o.vertices[f.c] - o.vertices[f.a];
        const float du1 = o.texVertices[t.b].u - o.texVertices[t.a].u, dv1 = o.texVertices[t.b].v - o.texVertices[t.a].v;
        const float du2 = o.texVertices[t.c].u - o.texVertices[t.a].u, dv2 = o.texVertices[t.c].v - o.texVertices[t.a].v;
        const float det = du1 * dv2 - dv1 * du2;
        faceTangents.push_back(det == 0.0f ? Vec3{0, 0, 0} : (dv2 * e1 - dv1 * e2) / det);
    }
    std::vector<Vec3> normals, tangents;
    naiveFrames(o, faceTangents, normals, tangents);
    int unused = 0;
    for (int32_t i = 0; i < o.numVertices; ++i) {
        EXPECT_TRUE(sameBits(o.vertexNormals[i], normals[i])) << "normal of vertex " << i;
        EXPECT_TRUE(sameBits(o.tangents[i], tangents[i])) << "tangent of vertex " << i;
        EXPECT_TRUE(sameBits(o.binormals[i], normalizeOrZero(cross(normals[i], tangents[i])))) << i;
        unused += normals[i] == Vec3{0, 0, 0};
    }
    EXPECT_GT(unused, 0) << "the mesh should leave some vertices unused";
    detach(model.objects[0]);
}

const std::string quadScene =
    // Positions (file coordinates): P0 (0,0,0), P1 (2,0,0), P2 (2,1,0), P3 (0,1,0); u, v per
    // corner: (0,0) (1,0) (1,1) (0,1.5). Face 0 = (0,1,2), face 1 = (0,2,3). Vertex 4 is unused.
    "*GEOMOBJECT {\n"
    "\t*NODE_NAME \"quad\"\n"
    "\t*MESH {\n"
    "\t\t*MESH_NUMVERTEX 5\n"
    "\t\t*MESH_NUMFACES 2\n"
    "\t\t*MESH_VERTEX_LIST {\n"
    "\t\t\t*MESH_VERTEX 0\t0.0\t0.0\t0.0\n"
    "\t\t\t*MESH_VERTEX 1\t2.0\t0.0\t0.0\n"
    "\t\t\t*MESH_VERTEX 2\t2.0\t1.0\t0.0\n"
    "\t\t\t*MESH_VERTEX 3\t0.0\t1.0\t0.0\n"
    "\t\t\t*MESH_VERTEX 4\t5.0\t5.0\t5.0\n"
    "\t\t}\n"
    "\t\t*MESH_FACE_LIST {\n"
    "\t\t\t*MESH_FACE 0: A: 0 B: 1 C: 2\n"
    "\t\t\t*MESH_FACE 1: A: 0 B: 2 C: 3\n"
    "\t\t}\n"
    "\t\t*MESH_NUMTVERTEX 4\n"
    "\t\t*MESH_TVERTLIST {\n"
    "\t\t\t*MESH_TVERT 0\t0.0\t0.0\t0.0\n"
    "\t\t\t*MESH_TVERT 1\t1.0\t0.0\t0.0\n"
    "\t\t\t*MESH_TVERT 2\t1.0\t1.0\t0.0\n"
    "\t\t\t*MESH_TVERT 3\t0.0\t1.5\t0.0\n"
    "\t\t}\n"
    "\t\t*MESH_TFACELIST {\n"
    "\t\t\t*MESH_TFACE 0\t0\t1\t2\n"
    "\t\t\t*MESH_TFACE 1\t0\t2\t3\n"
    "\t\t}\n"
    "\t}\n"
    "}\n"
    "*GEOMOBJECT {\n"
    "\t*NODE_NAME \"untextured\"\n"
    "\t*MESH {\n"
    "\t\t*MESH_NUMVERTEX 3\n"
    "\t\t*MESH_NUMFACES 1\n"
    "\t\t*MESH_VERTEX_LIST {\n"
    "\t\t\t*MESH_VERTEX 0\t0.0\t0.0\t0.0\n"
    "\t\t\t*MESH_VERTEX 1\t1.0\t0.0\t0.0\n"
    "\t\t\t*MESH_VERTEX 2\t0.0\t1.0\t0.0\n"
    "\t\t}\n"
    "\t\t*MESH_FACE_LIST {\n"
    "\t\t\t*MESH_FACE 0: A: 0 B: 1 C: 2\n"
    "\t\t}\n"
    "\t}\n"
    "}\n";

TEST(SceneTangents, TexturedQuadAgainstHandWorkedFrames) {
    TempFolder folder;
    Scene scene;
    ASSERT_TRUE(scene.load(folder.write("quad.ase", quadScene).c_str(), 0, false, 1.0f, false));
    const SceneObject& quad = scene.objects[0];
    // Face 0: e1 (2,0,0), e2 (2,1,0), du1 1, dv1 0, du2 1, dv2 1, det 1: T0 = (2, 0, 0).
    // Face 1: e1 (2,1,0), e2 (0,1,0), du1 1, dv1 1, du2 0, dv2 1.5, det 1.5: T1 = (2, 1/3, 0).
    const float s145 = std::sqrt(145.0f), s37 = std::sqrt(37.0f);
    expectNear(quad.tangents[0], 12 / s145, 1 / s145, 0);  // T0 + T1 = (4, 1/3, 0)
    expectNear(quad.tangents[1], 1, 0, 0);
    expectNear(quad.tangents[2], 12 / s145, 1 / s145, 0);
    expectNear(quad.tangents[3], 6 / s37, 1 / s37, 0);
    // Normals face +z; binormal = normal x tangent = (-ty, tx, 0).
    for (int i = 0; i < 4; ++i) expectNear(quad.vertexNormals[i], 0, 0, 1);
    expectNear(quad.binormals[0], -1 / s145, 12 / s145, 0);
    expectNear(quad.binormals[1], 0, 1, 0);
    expectNear(quad.binormals[3], -1 / s37, 6 / s37, 0);
    // The unused vertex: zero normal, zero tangent.
    expectNear(quad.vertexNormals[4], 0, 0, 0);
    expectNear(quad.tangents[4], 0, 0, 0);

    ASSERT_EQ(scene.renderData.size(), 2);
    EXPECT_EQ(scene.renderData[0].hasTexCoords, 1);
    EXPECT_EQ(scene.renderData[1].hasTexCoords, 0);
    EXPECT_EQ(scene.objects[1].tangents, nullptr);
    EXPECT_EQ(scene.objects[1].binormals, nullptr);
}

TEST(SceneLoad, LightListStartsWithTheSceneLightsInFileOrder) {
    TempFolder folder;
    std::string text;
    for (int i = 0; i < 3; ++i)
        text += "*LIGHTOBJECT {\n*LIGHT_TYPE Omni\n*LIGHT_SETTINGS {\n*LIGHT_ATTNEND " + std::to_string(10 * (i + 1)) +
                "\n}\n}\n";
    Scene scene;
    ASSERT_TRUE(scene.load(folder.write("lights.ase", text).c_str(), 0, true, 0.1f, false));
    ASSERT_EQ(scene.lightList.size(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(scene.lightList[i].range, float(i + 1)) << i;
    // A second load drops the render data and the list before reading again.
    scene.faceLightCapacity = 4;
    ASSERT_TRUE(scene.load(folder.write("lights.ase", text).c_str(), 0, true, 0.1f, false));
    EXPECT_EQ(scene.lightList.size(), 3);
    EXPECT_EQ(scene.faceLightCapacity, 0);
}

}  // namespace
