// The scene file reader on small hand-made scenes: keywords and blocks, lists and counts,
// materials and sub-materials, lights, texture names, the load's geometry steps and failures.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>

#include "asset_fixtures.h"
#include "assets/scene_model.h"

namespace {

// One triangle object with the given vertices (file coordinates).
std::string triangleObject(const std::string& name, const std::string& vertexLines,
                           const std::string& extra = "") {
    // vertexLines brings its own indentation and line breaks. extra goes inside the mesh block
    // after the face list, so a case can add lists there or give a count a second time.
    return "*GEOMOBJECT {\n"
           "\t*NODE_NAME \"" + name + "\"\n"
           "\t*MESH {\n"
           "\t\t*MESH_NUMVERTEX 3\n"
           "\t\t*MESH_NUMFACES 1\n"
           "\t\t*MESH_VERTEX_LIST {\n" + vertexLines +
           "\t\t}\n"
           "\t\t*MESH_FACE_LIST {\n"
           "\t\t\t*MESH_FACE    0:    A:    0 B:    1 C:    2 AB:    1 BC:    1 CA:    0\n"
           "\t\t}\n" + extra +
           "\t}\n"
           "}\n";
}

// A right angle at vertex 0 with legs of 3 and 4 in the plane z = 3. The edges (3, 0, 0) and (0,
// 4, 0) give a normal along +z, which becomes +y when the axes are swapped.
const std::string unitTriangle =
    "\t\t\t*MESH_VERTEX    0\t1.0000\t2.0000\t3.0000\n"
    "\t\t\t*MESH_VERTEX    1\t4.0000\t2.0000\t3.0000\n"
    "\t\t\t*MESH_VERTEX    2\t1.0000\t6.0000\t3.0000\n";

// settings lands in the settings block. The position comes from TM_POS in the node matrix, so a
// light made here sits at (10, 20, 30) in the file.
std::string lightObject(const std::string& type, const std::string& settings) {
    return "*LIGHTOBJECT {\n"
           "\t*NODE_NAME \"lamp\"\n"
           "\t*LIGHT_TYPE " + type + "\n"
           "\t*NODE_TM {\n"
           "\t\t*NODE_NAME \"lamp\"\n"
           "\t\t*TM_ROW0 1.0000\t0.0000\t0.0000\n"
           "\t\t*TM_POS 10.0000\t20.0000\t30.0000\n"
           "\t}\n"
           "\t*LIGHT_SETTINGS {\n"
           "\t\t*TIMEVALUE 0\n" + settings +
           "\t}\n"
           "}\n";
}

void expectVec(const Vec3& v, float x, float y, float z) {
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

// Runs the full load, which fails when a texture file is missing. Tests that want the names of
// missing bitmaps accepted use readSceneText instead.
bool loadText(SceneModel& model, const TempFolder& folder, const std::string& text, bool swapAxes,
              float scale) {
    return model.load(folder.write("scene.ase", text).c_str(), 0, swapAxes, scale, false, false);
}

TEST(AseReader, LoadTurnsTheFileZAxisUpAndScales) {
    TempFolder folder;
    SceneModel model;
    const std::string text = triangleObject("t", unitTriangle) +
                             lightObject("Omni", "\t\t*LIGHT_ATTNEND 50.0\n");
    ASSERT_TRUE(loadText(model, folder, text, true, 0.1f));
    ASSERT_EQ(model.objects.size(), 1);
    // (x, y, z) becomes (x, z, -y), then times 0.1.
    expectVec(model.objects[0].vertices[0], 0.1f, 0.3f, -0.2f);
    expectVec(model.objects[0].vertices[2], 0.1f, 0.3f, -0.6f);
    ASSERT_EQ(model.lights.size(), 1);
    expectVec(model.lights[0].position, 1.0f, 3.0f, -2.0f);
    // A range is a length, so it is scaled but not turned: 50 * 0.1 = 5.
    EXPECT_FLOAT_EQ(model.lights[0].range, 5.0f);
    // The face (0,0,1)-facing in the file now faces down the -z... its normal is recomputed.
    expectVec(model.objects[0].faceNormals[0], 0.0f, 1.0f, 0.0f);
}

TEST(AseReader, ScaleOfOneAndNoSwapKeepFileCoordinates) {
    TempFolder folder;
    SceneModel model;
    ASSERT_TRUE(loadText(model, folder, triangleObject("t", unitTriangle) + lightObject("Omni", ""), false, 1.0f));
    EXPECT_EQ(model.objects[0].vertices[1], (Vec3{4, 2, 3}));
    EXPECT_EQ(model.lights[0].position, (Vec3{10, 20, 30}));
    // 100 is the range of a light without a LIGHT_ATTNEND line.
    EXPECT_EQ(model.lights[0].range, 100.0f);
}

TEST(AseReader, BoundsCoverEveryObjectAndAnEmptyObjectMakesTheSceneBoxHuge) {
    TempFolder folder;
    SceneModel model;
    const std::string second = "\t\t\t*MESH_VERTEX 0\t-5.0\t0.0\t9.0\n"
                               "\t\t\t*MESH_VERTEX 1\t0.0\t0.0\t0.0\n"
                               "\t\t\t*MESH_VERTEX 2\t0.0\t1.0\t0.0\n";
    ASSERT_TRUE(loadText(model, folder, triangleObject("a", unitTriangle) + triangleObject("b", second), false, 1.0f));
    expectVec(model.objects[0].boundsMin, 1, 2, 3);
    expectVec(model.objects[0].boundsMax, 4, 6, 3);
    // The corners are taken axis by axis over both objects: the smallest x comes from b, the
    // largest y from a and the largest z from b.
    expectVec(model.boundsMin, -5, 0, 0);
    expectVec(model.boundsMax, 4, 6, 9);
    EXPECT_EQ(model.objects[0].visible, 1);
    EXPECT_EQ(model.sceneVisible, 1);

    ASSERT_TRUE(loadText(model, folder, triangleObject("a", unitTriangle) + "*GEOMOBJECT {\n\t*NODE_NAME \"empty\"\n}\n",
                         false, 1.0f));
    ASSERT_EQ(model.objects.size(), 2);
    const SceneObject& empty = model.objects[1];
    EXPECT_STREQ(empty.name, "empty");
    EXPECT_EQ(empty.vertices, nullptr);
    EXPECT_EQ(empty.faces, nullptr);
    EXPECT_EQ(empty.numVertices, 0);
    EXPECT_EQ(empty.visible, 0);
    // With no vertices the box keeps the start values of the search, so its minimum lies above its
    // maximum.
    expectVec(empty.boundsMin, 1e10f, 1e10f, 1e10f);
    expectVec(empty.boundsMax, -1e10f, -1e10f, -1e10f);
    // The empty object's far-away corners widen the scene box too: it becomes huge.
    expectVec(model.boundsMin, -1e10f, -1e10f, -1e10f);
    // The scene's minimum takes in the empty object's maximum corner too, and the other way round,
    // which is how an inverted box turns into an enormous one.
    expectVec(model.boundsMax, 1e10f, 1e10f, 1e10f);
}

// Material 0 announces two sub-materials but gives numbers 5 and 1, so one is out of range and
// slot 0 is never filled. Its shine strength stands before the shine, and *MATERIAL_SHINE is the
// beginning of both keywords, so a match on the beginning alone would mix them up. Material 1
// announces a sub-material and gives none.
const std::string materials =
    "*MATERIAL_LIST {\n"
    "\t*MATERIAL_COUNT 3\n"
    "\t*MATERIAL 0 {\n"
    "\t\t*MATERIAL_NAME \"multi\"\n"
    "\t\t*MATERIAL_SHINESTRENGTH 0.7\n"
    "\t\t*MATERIAL_SHINE 0.25\n"
    "\t\t*MATERIAL_DIFFUSE 0.5\t0.25\t0.125\n"
    "\t\t*NUMSUBMTLS 2\n"
    "\t\t*SUBMATERIAL 5 {\n"
    "\t\t\t*MATERIAL_NAME \"out of range\"\n"
    "\t\t\t*MAP_DIFFUSE {\n"
    "\t\t\t\t*BITMAP \"never.bmp\"\n"
    "\t\t\t}\n"
    "\t\t}\n"
    "\t\t*SUBMATERIAL 1 {\n"
    "\t\t\t*MATERIAL_NAME \"second\"\n"
    "\t\t\t*MAP_DIFFUSE {\n"
    "\t\t\t\t*MAP_NAME \"x\"\n"
    "\t\t\t\t*BITMAP \"C:\\maps\\wall.bmp\"\n"
    "\t\t\t}\n"
    "\t\t}\n"
    "\t}\n"
    "\t*MATERIAL 1 {\n"
    "\t\t*MATERIAL_NAME \"textured\"\n"
    "\t\t*MATERIAL_AMBIENT 0.1 0.2 0.3\n"
    "\t\t*MAP_DIFFUSE {\n"
    "\t\t\t*BITMAP \"wall.bmp\"\n"
    "\t\t}\n"
    "\t\t*NUMSUBMTLS 1\n"
    "\t}\n"
    "\t*MATERIAL 2 {\n"
    "\t\t*MATERIAL_NAME \"plain\"\n"
    "\t}\n"
    "}\n";

TEST(AseReader, MaterialsSubMaterialsAndSharedTextureNames) {
    TempFolder folder;
    SceneModel model;
    ASSERT_TRUE(readSceneText(model, folder, materials));
    ASSERT_EQ(model.materials.size(), 3);
    const Material& multi = model.materials[0];
    EXPECT_STREQ(multi.name, "multi");
    EXPECT_FLOAT_EQ(multi.shine, 0.25f);
    EXPECT_FLOAT_EQ(multi.shineStrength, 0.7f);
    EXPECT_FLOAT_EQ(multi.diffuse.g, 0.25f);
    EXPECT_FLOAT_EQ(multi.diffuse.a, 1.0f);
    // A colour line sets its alpha to 1 along with red, green and blue. This material has no
    // ambient line, so that alpha stays 0.
    EXPECT_FLOAT_EQ(multi.ambient.a, 0.0f);
    EXPECT_EQ(multi.textureIndex, -1);
    ASSERT_EQ(multi.numSubMaterials, 2);
    // Slot 0 exists because of the count alone and keeps an empty name and texture index -1, which
    // stands for no texture.
    EXPECT_STREQ(multi.subMaterials[0].name, "");
    EXPECT_EQ(multi.subMaterials[0].textureIndex, -1);
    EXPECT_STREQ(multi.subMaterials[1].name, "second");
    // Both the sub-material's backslash path and material 1's plain name resolve to the same
    // file in the scene's folder: one texture name.
    ASSERT_EQ(model.textureNames.size(), 1);
    // Of C:\maps\wall.bmp only the part after the last backslash is kept and put behind the
    // scene's folder. never.bmp of the out-of-range block is not in the list.
    EXPECT_EQ(std::string(model.textureNames[0]), folder.file("wall.bmp"));
    EXPECT_EQ(multi.subMaterials[1].textureIndex, 0);
    EXPECT_EQ(model.materials[1].textureIndex, 0);
    EXPECT_FLOAT_EQ(model.materials[1].ambient.b, 0.3f);
    EXPECT_FLOAT_EQ(model.materials[1].ambient.a, 1.0f);

    // Drawing: a material without texture falls back on its first sub-material.
    EXPECT_EQ(model.drawingMaterial(0), &multi.subMaterials[0]);
    // A material's own texture wins over its sub-materials. The last two calls show that an index
    // outside the list gives null, so a caller has to expect it.
    EXPECT_EQ(model.drawingMaterial(1), &model.materials[1]);
    EXPECT_EQ(model.drawingMaterial(2), &model.materials[2]);
    EXPECT_EQ(model.drawingMaterial(3), nullptr);
    EXPECT_EQ(model.drawingMaterial(-1), nullptr);
}

TEST(AseReader, SubMaterialCountsOutsideTheLimitsGiveNoSubMaterials) {
    TempFolder folder;
    for (const char* count : {"-1", "0", "2000000000"}) {
        SCOPED_TRACE(count);
        SceneModel model;
        // The name outer stands after the sub-material block. It is found only if that block is
        // skipped as a whole, since a closing brace left over from it would end material 0 first.
        ASSERT_TRUE(readSceneText(model, folder,
                                  std::string("*MATERIAL_LIST {\n*MATERIAL 0 {\n*NUMSUBMTLS ") + count +
                                      "\n*SUBMATERIAL 0 {\n*MATERIAL_NAME \"sub\"\n}\n"
                                      "*MATERIAL_NAME \"outer\"\n}\n}\n"));
        ASSERT_EQ(model.materials.size(), 1);
        EXPECT_STREQ(model.materials[0].name, "outer");
        EXPECT_EQ(model.materials[0].numSubMaterials, 0);
        EXPECT_EQ(model.materials[0].subMaterials, nullptr);
        EXPECT_EQ(model.drawingMaterial(0), &model.materials[0]);
    }
}

TEST(AseReader, DiffuseMapThatOpensKeepsItsPathWithForwardSlashes) {
    TempFolder folder;
    folder.write("sub\\wall.bmp", std::string("x"));  // a file whose name holds a backslash
    SceneModel model;
    // Here the path opens as written, so it is kept in full and only its backslashes change,
    // instead of being cut down to wall.bmp in the scene's folder.
    const std::string path = folder.file("sub\\wall.bmp");
    ASSERT_TRUE(readSceneText(model, folder,
                              "*MATERIAL_LIST {\n*MATERIAL 0 {\n*MAP_DIFFUSE {\n*BITMAP \"" + path +
                                  "\"\n}\n}\n}\n"));
    ASSERT_EQ(model.textureNames.size(), 1);
    EXPECT_EQ(std::string(model.textureNames[0]), folder.file("sub/wall.bmp"));
}

TEST(AseReader, ScenePathWithoutFolderLooksForTexturesInTheWorkingFolder) {
    TempFolder folder;
    folder.write("room.ase", std::string("*MATERIAL_LIST {\n*MATERIAL 0 {\n*MAP_DIFFUSE {\n"
                                         "*BITMAP \"D:\\art\\stone.jpg\"\n}\n}\n}\n"));
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    // The working folder belongs to the whole process. It is changed back before the names are
    // checked, so a failing check does not leave later tests in the temporary folder.
    ASSERT_EQ(chdir(folder.path().c_str()), 0);
    SceneModel model;
    testing::internal::CaptureStderr();
    // The diffuse map does not exist, so the load ends at the texture step.
    EXPECT_FALSE(model.load("room.ase", 0, false, 1.0f, false, false));
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(chdir(previous), 0);
    // A scene path without a separator has an empty folder part, so D:\art\stone.jpg is reduced to
    // the bare name, relative to the working folder.
    EXPECT_STREQ(model.folder, "");
    ASSERT_EQ(model.textureNames.size(), 1);
    EXPECT_STREQ(model.textureNames[0], "stone.jpg");
}

TEST(AseReader, OnlyOmniLightsAreKeptWithTheirDefaults) {
    TempFolder folder;
    SceneModel model;
    const std::string text = lightObject("Target", "\t\t*LIGHT_COLOR 1.0 0.0 0.0\n") +
                             lightObject("Omni", "\t\t*LIGHT_COLOR 0.5\t0.25\t0.75\n") +
                             "*GROUP \"g\" {\n" + lightObject("Omni", "\t\t*LIGHT_ATTNEND 7.5\n") + "}\n" +
                             lightObject("Free", "");
    ASSERT_TRUE(readSceneText(model, folder, text));
    // Of four lights, the Target and Free ones are dropped; the Omni light inside the group counts
    // like one at the top level.
    ASSERT_EQ(model.lights.size(), 2);
    const SceneLight& first = model.lights[0];
    expectVec(first.position, 10, 20, 30);
    EXPECT_FLOAT_EQ(first.color.g, 0.25f);
    EXPECT_FLOAT_EQ(first.range, 100.0f);
    EXPECT_EQ(first.needsUpdate, 1);
    const SceneLight& grouped = model.lights[1];
    EXPECT_FLOAT_EQ(grouped.color.r, 1.0f);
    EXPECT_FLOAT_EQ(grouped.color.b, 1.0f);
    EXPECT_FLOAT_EQ(grouped.range, 7.5f);
}

TEST(AseReader, GroupsHoldObjectsAndSkipGroupsWithinThem) {
    TempFolder folder;
    SceneModel model;
    const std::string text = "*GROUP \"outer\" {\n\t*NODE_NAME \"outer\"\n" + triangleObject("inside", unitTriangle) +
                             "\t*GROUP \"nested\" {\n" + triangleObject("skipped", unitTriangle) + "\t}\n}\n" +
                             triangleObject("after", unitTriangle);
    ASSERT_TRUE(readSceneText(model, folder, text));
    // The nested group is passed over with the object in it, so skipped is not in the list and
    // after follows directly on inside.
    ASSERT_EQ(model.objects.size(), 2);
    EXPECT_STREQ(model.objects[0].name, "inside");
    EXPECT_STREQ(model.objects[1].name, "after");
}

TEST(AseReader, KeywordMatchingEdgeCases) {
    TempFolder folder;
    SceneModel model;
    // The keyword counts only with a blank behind it, so the bare second line takes no slot and
    // vertex 1 comes from the line after it. With a count of 3 the last usable number is 2.
    const std::string vertices =
        " \t \t*MESH_VERTEX 0\t1.0\t1.0\t1.0\n"          // spaces and tabs before the keyword
        "\t\t\t*MESH_VERTEX\n"                             // no trailing space: not a vertex
        "\t\t\t*MESH_VERTEX 1\t2.0\t2.0\t2.0\n"
        "\t\t\t*MESH_VERTEX 2\t3.0\t3.0\t3.0\n"
        "\t\t\t*MESH_VERTEX 3\t9.0\t9.0\t9.0\n";          // beyond the count: ignored
    // Channel 2 announces one texture vertex. If its lines were read as the object's own,
    // numTexVertices would be 1 instead of 0. Channel 3 goes to texVertices3 and texFaces3.
    const std::string channels =
        "\t\t*MESH_MAPPINGCHANNEL 2 {\n"
        "\t\t\t*MESH_NUMTVERTEX 1\n"
        "\t\t\t*MESH_TVERTLIST {\n"
        "\t\t\t\t*MESH_TVERT 0\t0.5\t0.5\t0.0\n"
        "\t\t\t}\n"
        "\t\t}\n"
        "\t\t*MESH_MAPPINGCHANNEL 3 {\n"
        "\t\t\t*MESH_NUMTVERTEX 2\n"
        "\t\t\t*MESH_TVERTLIST {\n"
        "\t\t\t\t*MESH_TVERT 0\t0.25\t0.75\t0.0\n"
        "\t\t\t\t*MESH_TVERT 1\t1.0\t0.0\t0.0\n"
        "\t\t\t}\n"
        "\t\t\t*MESH_TFACELIST {\n"
        "\t\t\t\t*MESH_TFACE 0\t1\t0\t1\n"
        "\t\t\t}\n"
        "\t\t}\n";
    ASSERT_TRUE(readSceneText(model, folder, triangleObject("k", vertices, channels)));
    const SceneObject& object = model.objects[0];
    EXPECT_EQ(object.vertices[1], (Vec3{2, 2, 2}));
    EXPECT_EQ(object.vertices[2], (Vec3{3, 3, 3}));
    // Channel 2 changed nothing; channel 3 filled its own arrays.
    EXPECT_EQ(object.numTexVertices, 0);
    EXPECT_EQ(object.texVertices, nullptr);
    ASSERT_EQ(object.numTexVertices3, 2);
    EXPECT_FLOAT_EQ(object.texVertices3[0].u, 0.25f);
    EXPECT_FLOAT_EQ(object.texVertices3[0].v, 0.75f);
    // The first number in the line is the face itself, so 0 1 0 1 gives face 0 the corners 1, 0
    // and 1.
    EXPECT_EQ(object.texFaces3[0].a, 1);
    EXPECT_EQ(object.texFaces3[0].c, 1);
}

TEST(AseReader, ZeroCountListsAreSkippedWhole) {
    TempFolder folder;
    SceneModel model;
    // A count of 0 means no array is made, so the entries of the list have nowhere to go. The skip
    // has to count the inner pair of braces to find the list's own end.
    const std::string extra =
        "\t\t*MESH_NUMTVERTEX 0\n"
        "\t\t*MESH_TVERTLIST {\n"
        "\t\t\t*MESH_TVERT 0\t0.5\t0.5\t0.0\n"
        "\t\t\t*MESH_NORMALS {\n"     // a brace inside the skipped list is consumed with it
        "\t\t\t}\n"
        "\t\t}\n";
    ASSERT_TRUE(readSceneText(model, folder, triangleObject("z", unitTriangle, extra) + triangleObject("next", unitTriangle)));
    ASSERT_EQ(model.objects.size(), 2);
    EXPECT_EQ(model.objects[0].texVertices, nullptr);
    EXPECT_STREQ(model.objects[1].name, "next");
}

TEST(AseReader, SkippedBlockWhoseOpeningLineAlsoClosesEndsTheBlockAroundIt) {
    TempFolder folder;
    struct Case {
        const char* name;
        std::string material;
        const char* firstName;
    };
    // The skip reads on to the next line holding '}'; then the block around it tests the
    // opening line, finds '}' there too, and ends as well.
    const Case cases[] = {
        {"skipped one-line block", "*MATERIAL_NAME \"a\"\n*MAP_BUMP { }\n*MATERIAL_NAME \"b\"\n}\n", "a"},
        // Nested in a skipped block: the one-line block ends the skip, not the material.
        {"one-line block inside a skipped block",
         "*MATERIAL_NAME \"a\"\n*MAP_BUMP {\n*MAP_X { }\n*MATERIAL_NAME \"b\"\n}\n*MATERIAL_NAME \"c\"\n}\n",
         "c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneModel model;
        ASSERT_TRUE(readSceneText(model, folder,
                                  "*MATERIAL_LIST {\n*MATERIAL 0 {\n" + c.material +
                                      "*MATERIAL 1 {\n*MATERIAL_NAME \"next\"\n}\n}\n" +
                                      triangleObject("after", unitTriangle)));
        // The braces still come out even. In the first case the skip uses up name b and the brace
        // meant for material 0, which then ends on the opening line instead. In the second, the
        // inner skip uses up b and the brace of *MAP_BUMP, so c is still read inside the material.
        ASSERT_EQ(model.materials.size(), 2);
        EXPECT_STREQ(model.materials[0].name, c.firstName);
        EXPECT_STREQ(model.materials[1].name, "next");
        ASSERT_EQ(model.objects.size(), 1);
        EXPECT_STREQ(model.objects[0].name, "after");
    }
}

TEST(AseReader, LinesEndingInCarriageReturnAndLineFeedReadTheSame) {
    TempFolder folder;
    const std::string text = materials + triangleObject("t", unitTriangle,
                                                        "\t\t*MESH_NUMTVERTEX 1\n\t\t*MESH_TVERTLIST {\n"
                                                        "\t\t\t*MESH_TVERT 0\t0.5\t0.25\t0.0\n\t\t}\n") +
                             lightObject("Omni", "\t\t*LIGHT_COLOR 0.5\t0.25\t0.75\n\t\t*LIGHT_ATTNEND 7.5\n");
    std::string crlf;
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    SceneModel model;
    ASSERT_TRUE(readSceneText(model, folder, crlf));
    ASSERT_EQ(model.materials.size(), 3);
    EXPECT_STREQ(model.materials[0].name, "multi");
    EXPECT_STREQ(model.materials[0].subMaterials[1].name, "second");
    EXPECT_FLOAT_EQ(model.materials[1].ambient.b, 0.3f);
    ASSERT_EQ(model.textureNames.size(), 1);
    EXPECT_EQ(std::string(model.textureNames[0]), folder.file("wall.bmp"));
    ASSERT_EQ(model.objects.size(), 1);
    EXPECT_STREQ(model.objects[0].name, "t");
    EXPECT_EQ(model.objects[0].vertices[2], (Vec3{1, 6, 3}));
    EXPECT_EQ(model.objects[0].faces[0].c, 2);
    EXPECT_FLOAT_EQ(model.objects[0].texVertices[0].v, 0.25f);
    ASSERT_EQ(model.lights.size(), 1);
    EXPECT_FLOAT_EQ(model.lights[0].color.b, 0.75f);
    EXPECT_FLOAT_EQ(model.lights[0].range, 7.5f);
}

TEST(AseReader, FileNormalsAreTurnedByTheNodeMatrix) {
    TempFolder folder;
    SceneModel model;
    // With row vectors the face normal (3, 0, 0) turns into a multiple of row 0 and is normalised
    // to (0, 1, 0). The shift of 5 in row 3 must not enter, since a normal is a direction.
    const std::string text =
        "*GEOMOBJECT {\n"
        "\t*NODE_TM {\n"
        "\t\t*TM_ROW0 0.0 2.0 0.0\n"      // a quarter turn about z with a scale of 2
        "\t\t*TM_ROW1 -2.0 0.0 0.0\n"
        "\t\t*TM_ROW2 0.0 0.0 2.0\n"
        "\t\t*TM_ROW3 5.0 5.0 5.0\n"
        "\t}\n"
        "\t*MESH {\n"
        "\t\t*MESH_NUMVERTEX 3\n"
        "\t\t*MESH_NUMFACES 1\n"
        "\t\t*MESH_NORMALS {\n"
        "\t\t\t*MESH_FACENORMAL 0\t3.0\t0.0\t0.0\n"
        "\t\t\t\t*MESH_VERTEXNORMAL 2\t1.0\t0.0\t0.0\n"
        "\t\t\t\t*MESH_VERTEXNORMAL 7\t1.0\t0.0\t0.0\n"  // no such vertex: ignored
        "\t\t\t*MESH_FACENORMAL 1\t0.0\t0.0\t1.0\n"
        "\t\t}\n"
        "\t}\n"
        "}\n";
    // The text announces 3 vertices and 1 face but holds neither list. It serves again below, cut
    // open before the normals so that the two lists can be put in.
    ASSERT_FALSE(readSceneText(model, folder, text)) << "counts without their lists are refused";
    // Lists present: normals are read turned (face normals normalised, vertex normals not).
    const std::string withLists =
        text.substr(0, text.find("\t\t*MESH_NORMALS")) +
        "\t\t*MESH_VERTEX_LIST {\n" + unitTriangle + "\t\t}\n"
        "\t\t*MESH_FACE_LIST {\n\t\t\t*MESH_FACE 0: A: 0 B: 1 C: 2\n\t\t}\n" +
        text.substr(text.find("\t\t*MESH_NORMALS"));
    ASSERT_TRUE(readSceneText(model, folder, withLists));
    const SceneObject& object = model.objects[0];
    // Row vectors: the file's x axis turns into +y.
    expectVec(object.faceNormals[0], 0, 1, 0);
    // Row 0 as written would make this (0, 2, 0); the expected length of 1 shows that the matrix's
    // scale of 2 does not reach the normals.
    expectVec(object.vertexNormals[2], 0, 1, 0);
    expectVec(object.vertexNormals[0], 0, 0, 0);
}

TEST(AseReader, LongLinesAreReadInPiecesOf254Characters) {
    TempFolder folder;
    SceneModel model;
    // The object keyword starts right after the cut, so it is read as a line of its own.
    const std::string text = std::string(254, 'x') + "*GEOMOBJECT {\n\t*NODE_NAME \"cut\"\n}\n";
    // The x's match no keyword and are ignored. With one more or one fewer the cut would fall
    // elsewhere and *GEOMOBJECT would not stand at the start of a piece.
    ASSERT_TRUE(readSceneText(model, folder, text));
    ASSERT_EQ(model.objects.size(), 1);
    EXPECT_STREQ(model.objects[0].name, "cut");
}

TEST(AseReader, QuotedTextWithoutClosingQuoteRunsToTheLineBreakAndIsCut) {
    TempFolder folder;
    SceneModel model;
    const std::string longName(200, 'n');
    ASSERT_TRUE(readSceneText(model, folder,
                              "*GEOMOBJECT {\n\t*NODE_NAME \"open\n}\n*GEOMOBJECT {\n\t*NODE_NAME \"" + longName +
                                  "\"\n}\n"));
    // Without a closing quote the line break becomes part of the name.
    EXPECT_STREQ(model.objects[0].name, "open\n");
    // 200 characters are cut to 127, which with the terminator makes 128 bytes.
    EXPECT_EQ(std::strlen(model.objects[1].name), 127u);
}

TEST(AseReader, UnopenableSceneFileIsReported) {
    TempFolder folder;
    SceneModel model;
    const std::string path = folder.file("missing.ase");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(model.load(path.c_str(), 0, true, 0.1f, true, false));
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("Unable to find the file: " + path + "!"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Error"), std::string::npos) << shown;
}

TEST(AseReader, BrokenFilesFailTheRead) {
    TempFolder folder;
    struct Case {
        const char* name;
        std::string text;
    };
    // Opens two blocks, so a case that should fail for another reason than a missing end closes
    // both.
    const std::string mesh = "*GEOMOBJECT {\n*MESH {\n";
    // 16-bit indices run from 0 to 65535, so 65537 vertices are one more than they can reach; face
    // corner 3 and texture corner 1 are one past the last entry of lists of 3 and 1. 99999999999
    // does not even fit in 32 bits. A count that changes after its list would no longer match the
    // array made for it. The light text is cut after 40 characters, in the middle of its
    // *LIGHT_TYPE line.
    const Case cases[] = {
        {"end of file inside a material", "*MATERIAL_LIST {\n*MATERIAL 0 {\n*MATERIAL_NAME \"m\"\n"},
        {"end of file inside a vertex list", mesh + "*MESH_NUMVERTEX 3\n*MESH_VERTEX_LIST {\n*MESH_VERTEX 0 1 1 1\n"},
        {"end of file inside a skipped block", "*SCENE {\n*SCENE_FILENAME \"x\"\n{\n}\n"},
        {"end of file inside a light", lightObject("Omni", "").substr(0, 40)},
        {"diffuse map without bitmap", "*MATERIAL_LIST {\n*MATERIAL 0 {\n*MAP_DIFFUSE {\n*MAP_NAME \"m\"\n}\n}\n}\n"},
        {"diffuse map with an empty bitmap", "*MATERIAL_LIST {\n*MATERIAL 0 {\n*MAP_DIFFUSE {\n*BITMAP \"\"\n}\n}\n}\n"},
        {"two billion vertices", mesh + "*MESH_NUMVERTEX 2000000000\n*MESH_VERTEX_LIST {\n}\n}\n}\n"},
        {"more vertices than 16-bit indices reach", mesh + "*MESH_NUMVERTEX 65537\n}\n}\n"},
        {"negative face count", mesh + "*MESH_NUMFACES -1\n}\n}\n"},
        {"huge face count", mesh + "*MESH_NUMFACES 99999999999\n}\n}\n"},
        {"face index past the vertices", triangleObject("f", unitTriangle).replace(
                                             triangleObject("f", unitTriangle).find("C:    2"), 7, "C:    3")},
        {"texture face index past the texture vertices",
         triangleObject("t", unitTriangle,
                        "*MESH_NUMTVERTEX 1\n*MESH_TVERTLIST {\n*MESH_TVERT 0 0 0 0\n}\n"
                        "*MESH_TFACELIST {\n*MESH_TFACE 0 0 0 1\n}\n")},
        {"texture faces without texture vertices",
         triangleObject("t", unitTriangle, "*MESH_NUMTVERTEX 3\n*MESH_TFACELIST {\n*MESH_TFACE 0 0 1 2\n}\n")},
        {"vertex count changed after its list", triangleObject("c", unitTriangle, "*MESH_NUMVERTEX 300\n")},
        {"face count changed after its list", triangleObject("c", unitTriangle, "*MESH_NUMFACES 2\n")},
        {"faces counted but not listed", mesh + "*MESH_NUMVERTEX 0\n*MESH_NUMFACES 4\n}\n}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneModel model;
        EXPECT_FALSE(readSceneText(model, folder, c.text));
        // A failed read leaves no half-read object behind, even when the mesh had already been
        // started.
        EXPECT_EQ(model.objects.size(), 0);
    }
}

TEST(AseReader, EndOfFileAtTheTopLevelEndsTheReadWell) {
    TempFolder folder;
    SceneModel model;
    // The end of the file is an error inside an open block but not here. An empty text, unknown
    // keywords and a closing brace with nothing to close are accepted at the top level.
    EXPECT_TRUE(readSceneText(model, folder, ""));
    EXPECT_TRUE(readSceneText(model, folder, "*3DSMAX_ASCIIEXPORT 200\n*COMMENT \"x\"\n}\n"));
    EXPECT_TRUE(readSceneText(model, folder, triangleObject("no final line break", unitTriangle) + "}"));
}

TEST(AseReader, LoadingAgainReplacesTheScene) {
    TempFolder folder;
    SceneModel model;
    // This load fails at the textures, after the text has been read, so materials, an object and a
    // light are left in the model for the second load to clear.
    ASSERT_TRUE(loadText(model, folder, materials + triangleObject("a", unitTriangle) + lightObject("Omni", ""), false,
                         1.0f) == false);  // the texture files are missing
    ASSERT_TRUE(loadText(model, folder, triangleObject("b", unitTriangle), false, 1.0f));
    ASSERT_EQ(model.objects.size(), 1);
    EXPECT_STREQ(model.objects[0].name, "b");
    EXPECT_EQ(model.materials.size(), 0);
    EXPECT_EQ(model.lights.size(), 0);
    EXPECT_EQ(model.textureNames.size(), 0);
    EXPECT_EQ(model.diffuseTextures, nullptr);
}

}  // namespace
