// The scene file reader: a line-by-line keyword matcher over the text export format's blocks
// (materials with their diffuse maps, geometry objects, omni lights); every other block is
// skipped whole.
#include "assets/ase_reader.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

// One line of the file. `text` moves past leading blanks and matched keywords; the brace
// tests look at the whole line.
struct Line {
    char buffer[256];
    char* text;

    bool opensBlock() const { return std::strchr(buffer, '{') != nullptr; }
    bool closesBlock() const { return std::strchr(buffer, '}') != nullptr; }
};

// Keywords match case-sensitively, trailing space included where the keyword has one.
bool matchKeyword(Line& line, const char* keyword) {
    while (*line.text == ' ' || *line.text == '\t') ++line.text;
    const size_t length = std::strlen(keyword);
    if (std::strncmp(line.text, keyword, length) != 0) return false;
    line.text += length;
    return true;
}

// The text after the first double quote up to the next one (or the end of the line).
void readQuoted(const char* text, char (&into)[128]) {
    into[0] = '\0';
    const char* quote = std::strchr(text, '"');
    if (!quote) return;
    size_t length = 0;
    for (const char* c = quote + 1; *c && *c != '"' && length < sizeof into - 1; ++c)
        into[length++] = *c;
    into[length] = '\0';
}

// A count the file gives; it may not change once an array is sized by it.
bool setCount(int32_t& count, const char* text, int32_t maxCount, bool arraySized) {
    const long value = std::strtol(text, nullptr, 10);
    if (value < 0 || value > maxCount || (arraySized && value != count)) return false;
    count = static_cast<int32_t>(value);
    return true;
}

bool indicesBelow(const FaceIndices* faces, int32_t numFaces, int32_t limit) {
    for (int32_t j = 0; j < numFaces; ++j)
        if (faces[j].a >= limit || faces[j].b >= limit || faces[j].c >= limit) return false;
    return true;
}

// Every index must name an existing entry: the normal, tangent and drawing code index the
// arrays without checks.
bool indicesAreValid(const SceneObject& object) {
    // Vertices counted but not listed are harmless until faces refer to them.
    if (object.numFaces > 0 && (!object.faces || (object.numVertices > 0 && !object.vertices)))
        return false;
    if (!indicesBelow(object.faces, object.numFaces, object.numVertices)) return false;
    if (object.texFaces && (!object.texVertices ||
                            !indicesBelow(object.texFaces, object.numFaces, object.numTexVertices)))
        return false;
    if (object.texFaces3 &&
        (!object.texVertices3 ||
         !indicesBelow(object.texFaces3, object.numFaces, object.numTexVertices3)))
        return false;
    return true;
}

Vec3 turned(const Vec3 (&axes)[3], const Vec3& n) {
    return {dot(axes[0], n), dot(axes[1], n), dot(axes[2], n)};
}

class AseReader {
public:
    explicit AseReader(SceneModel& model) : model(model) {}

    bool readTopLevel() {
        Line line;
        while (readLine(line)) {
            bool ok;
            if (matchKeyword(line, "*MATERIAL_LIST")) ok = readMaterialList();
            else if (matchKeyword(line, "*GEOMOBJECT")) ok = readObject();
            else if (matchKeyword(line, "*GROUP")) ok = readGroup();
            else if (matchKeyword(line, "*LIGHTOBJECT")) ok = readLight();
            else ok = skipBlock(line);
            if (!ok) return false;
        }
        return true;
    }

private:
    // At most 254 characters per read: a longer line is cut and its rest read as the next.
    bool readLine(Line& line) {
        if (!std::fgets(line.buffer, 255, model.file)) return false;
        line.text = line.buffer;
        return true;
    }

    // The lines of a block up to the first one holding '}', each given to `handle` before
    // that test; false at the end of the file or when `handle` fails.
    template <typename Handle>
    bool readBlock(Handle handle) {
        Line line;
        do {
            if (!readLine(line) || !handle(line)) return false;
        } while (!line.closesBlock());
        return true;
    }

    // Consumes the block a line opens, nested blocks included. Iterative, so deep nesting in
    // a broken file cannot exhaust the stack.
    bool skipBlock(const Line& opening) {
        if (!opening.opensBlock()) return true;
        // Per level opened inside: whether its opening line also held '}', which then ends
        // the level around it as soon as it ends itself.
        std::vector<bool> openerAlsoCloses;
        Line line;
        for (;;) {
            if (!readLine(line)) return false;
            if (line.opensBlock()) {
                openerAlsoCloses.push_back(line.closesBlock());
                continue;
            }
            if (!line.closesBlock()) continue;
            for (;;) {
                if (openerAlsoCloses.empty()) return true;
                const bool closesOuter = openerAlsoCloses.back();
                openerAlsoCloses.pop_back();
                if (!closesOuter) break;
            }
        }
    }

    bool readGroup() {
        return readBlock([&](Line& line) {
            if (matchKeyword(line, "*GEOMOBJECT ")) return readObject();
            if (matchKeyword(line, "*LIGHTOBJECT")) return readLight();
            return skipBlock(line);
        });
    }

    bool readMaterialList() {
        return readBlock([&](Line& line) {
            if (!matchKeyword(line, "*MATERIAL ")) return skipBlock(line);
            Material material{};
            material.textureIndex = -1;
            if (readMaterial(material, false) && model.materials.append(material)) return true;
            freeMaterialArrays(material);
            return false;
        });
    }

    bool readMaterial(Material& material, bool isSubMaterial) {
        return readBlock([&](Line& line) { return readMaterialLine(line, material, isSubMaterial); });
    }

    bool readMaterialLine(Line& line, Material& material, bool isSubMaterial) {
        if (matchKeyword(line, "*MATERIAL_NAME ")) {
            readQuoted(line.text, material.name);
            return true;
        }
        if (readMaterialValue(line, material)) return true;
        if (matchKeyword(line, "*MAP_DIFFUSE ")) return readDiffuseMap(material);
        if (isSubMaterial) return skipBlock(line);
        if (matchKeyword(line, "*NUMSUBMTLS ")) return allocateSubMaterials(material, line.text);
        if (matchKeyword(line, "*SUBMATERIAL ")) {
            const int k = std::atoi(line.text);
            if (k >= 0 && k < material.numSubMaterials) return readMaterial(material.subMaterials[k], true);
        }
        return skipBlock(line);
    }

    // The colour and number lines of a material; false when the line is none of them.
    static bool readMaterialValue(Line& line, Material& material) {
        static const struct {
            const char* keyword;
            MaterialColor Material::*member;
        } colors[] = {{"*MATERIAL_AMBIENT ", &Material::ambient},
                      {"*MATERIAL_DIFFUSE ", &Material::diffuse},
                      {"*MATERIAL_SPECULAR ", &Material::specular}};
        static const struct {
            const char* keyword;
            float Material::*member;
        } numbers[] = {{"*MATERIAL_SHINE ", &Material::shine},
                       {"*MATERIAL_SHINESTRENGTH ", &Material::shineStrength},
                       {"*MATERIAL_TRANSPARENCY ", &Material::transparency},
                       {"*MATERIAL_WIRESIZE ", &Material::wireSize},
                       {"*MATERIAL_SELFILLUM ", &Material::selfIllum}};
        for (const auto& color : colors) {
            if (matchKeyword(line, color.keyword)) {
                MaterialColor& into = material.*color.member;
                std::sscanf(line.text, "%f %f %f", &into.r, &into.g, &into.b);
                into.a = 1.0f;
                return true;
            }
        }
        for (const auto& number : numbers) {
            if (matchKeyword(line, number.keyword)) {
                material.*number.member = static_cast<float>(std::atof(line.text));
                return true;
            }
        }
        return false;
    }

    // A count of 0 or less, or one past the limit, leaves the material without sub-materials.
    static bool allocateSubMaterials(Material& material, const char* text) {
        delete[] material.subMaterials;
        material.subMaterials = nullptr;
        material.numSubMaterials = 0;
        const long count = std::strtol(text, nullptr, 10);
        if (count <= 0 || count > maxListCount) return true;
        material.subMaterials = new (std::nothrow) Material[count]();
        if (!material.subMaterials) return false;
        for (long k = 0; k < count; ++k) material.subMaterials[k].textureIndex = -1;
        material.numSubMaterials = static_cast<int32_t>(count);
        return true;
    }

    bool readDiffuseMap(Material& material) {
        char path[128] = "";
        const bool read = readBlock([&](Line& line) {
            if (!matchKeyword(line, "*BITMAP ")) return skipBlock(line);
            readQuoted(line.text, path);
            return true;
        });
        return read && path[0] != '\0' && addTextureName(path, material.textureIndex);
    }

    // A path that opens is kept (with '/' separators); otherwise its last element is looked
    // for in the scene's folder.
    bool addTextureName(const char* path, int32_t& index) {
        char resolved[sizeof model.folder + 128];
        if (FILE* exact = std::fopen(path, "rb")) {
            std::fclose(exact);
            std::strcpy(resolved, path);
            for (char* c = resolved; *c; ++c)
                if (*c == '\\') *c = '/';
        } else {
            const char* backslash = std::strrchr(path, '\\');
            const char* element = backslash && backslash[1] ? backslash + 1 : path;
            std::snprintf(resolved, sizeof resolved, "%s%s", model.folder, element);
        }
        for (int i = 0; i < model.textureNames.size(); ++i) {
            if (std::strcmp(model.textureNames[i], resolved) == 0) {
                index = i;
                return true;
            }
        }
        char* copy = strdup(resolved);
        if (!copy || !model.textureNames.append(copy)) {
            std::free(copy);
            return false;
        }
        index = model.textureNames.size() - 1;
        return true;
    }

    bool readObject() {
        SceneObject object{};
        object.normalAxes[0] = {1, 0, 0};
        object.normalAxes[1] = {0, 1, 0};
        object.normalAxes[2] = {0, 0, 1};
        if (readObjectBlock(object) && indicesAreValid(object) && model.objects.append(object))
            return true;
        freeObjectArrays(object);
        return false;
    }

    bool readObjectBlock(SceneObject& object) {
        return readBlock([&](Line& line) {
            if (matchKeyword(line, "*NODE_NAME ")) readQuoted(line.text, object.name);
            else if (matchKeyword(line, "*NODE_TM ")) return readNodeMatrix(object);
            else if (matchKeyword(line, "*MESH ")) return readMesh(object);
            else if (matchKeyword(line, "*MATERIAL_REF ")) object.materialRef = std::atoi(line.text);
            else return skipBlock(line);
            return true;
        });
    }

    // A row the block lacks stays the identity's row.
    bool readNodeMatrix(SceneObject& object) {
        Vec3 rows[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        static const char* const rowKeywords[3] = {"*TM_ROW0 ", "*TM_ROW1 ", "*TM_ROW2 "};
        const bool read = readBlock([&](Line& line) {
            for (int r = 0; r < 3; ++r) {
                if (matchKeyword(line, rowKeywords[r])) {
                    std::sscanf(line.text, "%f %f %f", &rows[r].x, &rows[r].y, &rows[r].z);
                    return true;
                }
            }
            return skipBlock(line);
        });
        if (!read) return false;
        object.normalAxes[0] = normalizeOrZero({rows[0].x, rows[1].x, rows[2].x});
        object.normalAxes[1] = normalizeOrZero({rows[0].y, rows[1].y, rows[2].y});
        object.normalAxes[2] = normalizeOrZero({rows[0].z, rows[1].z, rows[2].z});
        return true;
    }

    // A list block: `count` entries, zeroed, filled by the lines of `keyword` in file order;
    // other lines and lines beyond the count are ignored. A count of 0 skips the block.
    template <typename Entry, typename Parse>
    bool readList(const Line& opening, int32_t count, Entry*& entries, const char* keyword, Parse parse) {
        if (count == 0) return skipBlock(opening);
        delete[] entries;
        entries = new (std::nothrow) Entry[count]();
        if (!entries) return false;
        int32_t filled = 0;
        return readBlock([&](Line& line) {
            if (matchKeyword(line, keyword) && filled < count) parse(line.text, entries[filled++]);
            return true;
        });
    }

    static void parseVertex(const char* text, Vec3& v) {
        int index;
        std::sscanf(text, "%d\t%f\t%f\t%f", &index, &v.x, &v.y, &v.z);
    }
    static void parseFace(const char* text, FaceIndices& f) {
        int index;
        std::sscanf(text, "%d: A: %hu B: %hu C: %hu", &index, &f.a, &f.b, &f.c);
    }
    static void parseTexVertex(const char* text, TexCoord& t) {
        int index;
        std::sscanf(text, "%d %f %f", &index, &t.u, &t.v);
    }
    static void parseTexFace(const char* text, FaceIndices& f) {
        int index;
        std::sscanf(text, "%d %hu %hu %hu", &index, &f.a, &f.b, &f.c);
    }

    bool readMesh(SceneObject& o) {
        return readBlock([&](Line& line) {
            if (matchKeyword(line, "*MESH_NUMVERTEX "))
                return setCount(o.numVertices, line.text, maxListCount, o.vertices || o.vertexNormals);
            if (matchKeyword(line, "*MESH_NUMFACES "))
                return setCount(o.numFaces, line.text, maxFaceCount,
                                o.faces || o.texFaces || o.texFaces3 || o.faceNormals);
            if (matchKeyword(line, "*MESH_VERTEX_LIST "))
                return readList(line, o.numVertices, o.vertices, "*MESH_VERTEX ", parseVertex);
            if (matchKeyword(line, "*MESH_FACE_LIST "))
                return readList(line, o.numFaces, o.faces, "*MESH_FACE ", parseFace);
            const Handled channel =
                readTextureChannelLine(line, o.numFaces, o.numTexVertices, o.texVertices, o.texFaces);
            if (channel != Handled::no) return channel == Handled::yes;
            if (matchKeyword(line, "*MESH_NORMALS ")) return readNormals(line, o);
            if (matchKeyword(line, "*MESH_MAPPINGCHANNEL 3 ")) return readMappingChannel3(o);
            return skipBlock(line);
        });
    }

    bool readMappingChannel3(SceneObject& o) {
        return readBlock([&](Line& line) {
            const Handled channel =
                readTextureChannelLine(line, o.numFaces, o.numTexVertices3, o.texVertices3, o.texFaces3);
            return channel == Handled::no ? skipBlock(line) : channel == Handled::yes;
        });
    }

    // The lines the mesh block and channel 3's block share for their texture coordinates:
    // the count, the coordinates and the faces.
    enum class Handled { no, yes, failed };
    Handled readTextureChannelLine(Line& line, int32_t numFaces, int32_t& count, TexCoord*& coords,
                                   FaceIndices*& faces) {
        bool ok;
        if (matchKeyword(line, "*MESH_NUMTVERTEX "))
            ok = setCount(count, line.text, maxListCount, coords);
        else if (matchKeyword(line, "*MESH_TVERTLIST "))
            ok = readList(line, count, coords, "*MESH_TVERT ", parseTexVertex);
        else if (matchKeyword(line, "*MESH_TFACELIST "))
            ok = readList(line, numFaces, faces, "*MESH_TFACE ", parseTexFace);
        else
            return Handled::no;
        return ok ? Handled::yes : Handled::failed;
    }

    // The file's normals, turned by the node matrix. They are recomputed after loading for
    // every object with faces.
    bool readNormals(const Line& opening, SceneObject& o) {
        if (o.numVertices == 0) return skipBlock(opening);
        delete[] o.vertexNormals;
        delete[] o.faceNormals;
        o.faceNormals = nullptr;
        o.vertexNormals = new (std::nothrow) Vec3[o.numVertices]();
        if (!o.vertexNormals) return false;
        if (o.numFaces != 0) {
            o.faceNormals = new (std::nothrow) Vec3[o.numFaces]();
            if (!o.faceNormals) return false;
        }
        return readBlock([&](Line& line) {
            int i;
            Vec3 n{};
            if (matchKeyword(line, "*MESH_FACENORMAL ")) {
                if (std::sscanf(line.text, "%d", &i) == 1 && i >= 0 && i < o.numFaces) {
                    std::sscanf(line.text, "%d %f %f %f", &i, &n.x, &n.y, &n.z);
                    o.faceNormals[i] = normalizeOrZero(turned(o.normalAxes, n));
                }
            } else if (matchKeyword(line, "*MESH_VERTEXNORMAL ")) {
                if (std::sscanf(line.text, "%d", &i) == 1 && i >= 0 && i < o.numVertices) {
                    std::sscanf(line.text, "%d %f %f %f", &i, &n.x, &n.y, &n.z);
                    o.vertexNormals[i] = turned(o.normalAxes, n);
                }
            }
            return true;
        });
    }

    bool readLight() {
        SceneLight light{{0, 0, 0}, {1, 1, 1}, 100.0f, 1};
        bool omni = false;
        const bool read = readBlock([&](Line& line) {
            if (matchKeyword(line, "*LIGHT_TYPE ")) omni = omni || std::strncmp(line.text, "Omni", 4) == 0;
            else if (matchKeyword(line, "*NODE_TM ")) return readLightNode(light);
            else if (matchKeyword(line, "*LIGHT_SETTINGS ")) return readLightSettings(light);
            else return skipBlock(line);
            return true;
        });
        return read && (!omni || model.lights.append(light));
    }

    bool readLightNode(SceneLight& light) {
        return readBlock([&](Line& line) {
            if (!matchKeyword(line, "*TM_POS ")) return skipBlock(line);
            std::sscanf(line.text, "%f %f %f", &light.position.x, &light.position.y, &light.position.z);
            return true;
        });
    }

    bool readLightSettings(SceneLight& light) {
        return readBlock([&](Line& line) {
            if (matchKeyword(line, "*LIGHT_COLOR "))
                std::sscanf(line.text, "%f %f %f", &light.color.r, &light.color.g, &light.color.b);
            else if (matchKeyword(line, "*LIGHT_ATTNEND "))
                light.range = float(std::atof(line.text));
            else
                return skipBlock(line);
            return true;
        });
    }

    SceneModel& model;
};

}  // namespace

bool readAseFile(SceneModel& model) { return AseReader(model).readTopLevel(); }
