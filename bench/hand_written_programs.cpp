/*
 * Assembles the GLSL text of each lighting pixel program from shared pieces and puts it in place
 * of the program loaded from the matching file. A common header supplies the inputs, samplers and
 * lighting functions. Most bodies are cut before their last statements, so that one opening can
 * take an ending with or without the ambient term. The constructor loads a file first, because the
 * replacement needs the handle which that load creates, and the index ties file, handle and text
 * together.
 */
#include "hand_written_programs.h"

#include <d3d8_hooks.h>

#include <string>

#include "core/device_globals.h"

namespace {

// What every program sees: the vertex program's outputs, the constants and the colour.
const char* const header = R"(#version 330 core
in vec4 vsOutD0;
in vec4 vsOutD1;
in vec4 vsOutT0;
in vec4 vsOutT1;
in vec4 vsOutT2;
in vec4 vsOutT3;
in vec4 vsOutT4;
in vec4 vsOutT5;
uniform vec4 psC[8];
uniform sampler2D psTex2D_0;
uniform sampler2D psTex2D_1;
layout(location = 0) out vec4 fragColor;
vec3 unpack(vec3 v) { return 2.0 * v - 1.0; }
vec4 diffuseAt(vec2 coordinate) { return texture(psTex2D_0, coordinate); }
vec3 normalAt(vec2 coordinate) { return unpack(texture(psTex2D_1, coordinate).xyz); }
// N.L or N.H, the direction packed into 0..1
float facing(vec3 normal, vec4 packedDirection) {
  return clamp(dot(normal, unpack(packedDirection.xyz)), 0.0, 1.0);
}
float attenuation(vec3 packedOffset) {
  vec3 offset = unpack(packedOffset);
  return 1.0 - dot(offset, offset);
}
// N.L through a cube map that renormalises the direction, times the attenuation
float litFraction(vec3 normal, samplerCube directions, vec3 direction, vec3 packedOffset) {
  return clamp(facing(normal, texture(directions, direction)) * attenuation(packedOffset), 0.0, 1.0);
}
float power8(float x) {
  float x2 = x * x;
  float x4 = x2 * x2;
  return x4 * x4;
}
)";

// ps 1.1: texture coordinates and colours reach the program clamped to 0..1.
const char* const ps11Lit = R"(
uniform samplerCube psTexCube_2;
void main() {
  vec4 diffuse = diffuseAt(vsOutT0.xy);
  vec3 normal = normalAt(vsOutT1.xy);
  float lambert = facing(normal, clamp(vsOutD1, 0.0, 1.0));
  float highlight = power8(facing(normal, texture(psTexCube_2, vsOutT2.xyz))) * lambert;
  vec3 light = clamp(clamp(vsOutD0.rgb, 0.0, 1.0) * attenuation(clamp(vsOutT3.xyz, 0.0, 1.0)), 0.0, 1.0);
  vec3 colour = highlight * light + diffuse.rgb * lambert * light;
)";
// Closes the main that ps11Lit leaves open, so an ambient line can go between the two. Alpha
// carries the lambert term, not the diffuse map's alpha.
const char* const ps11LitEnd = R"(  fragColor = clamp(vec4(colour, lambert), 0.0, 1.0);
}
)";

// The offset is packed into 0..1 with 0.5 as its zero: (0.5, 0.5, 0.5) unpacks to 0 and gives full
// light, (1, 0.5, 0.5) unpacks to length 1 and gives none. A corner such as (1, 1, 0.5) gives -1,
// which the outer clamp turns to 0.
const char* const ps11OnlyAttenuation = R"(
void main() {
  fragColor = clamp(clamp(vsOutD0, 0.0, 1.0) * attenuation(clamp(vsOutT3.xyz, 0.0, 1.0)), 0.0, 1.0);
}
)";

// No highlight and no cube map here. The colour stays a vec4, so alpha is the product of the
// diffuse, lambert and light alphas, unlike ps11Lit.
const char* const ps11Diffuse = R"(
void main() {
  vec4 diffuse = diffuseAt(vsOutT0.xy);
  float lambert = facing(normalAt(vsOutT1.xy), clamp(vsOutD1, 0.0, 1.0));
  vec4 light = clamp(clamp(vsOutD0, 0.0, 1.0) * attenuation(clamp(vsOutT3.xyz, 0.0, 1.0)), 0.0, 1.0);
  vec4 colour = diffuse * lambert * light;
)";
const char* const ps11DiffuseEnd = R"(  fragColor = clamp(colour, 0.0, 1.0);
}
)";

// The ambient constant reaches ps 1.x clamped to -1..1.
const char* const ambientRgb = "  colour += diffuse.rgb * clamp(psC[0].rgb, -1.0, 1.0);\n";
// Pairs with ps11Diffuse, whose `colour` is a vec4; ambientRgb pairs with ps11Lit, where it is a
// vec3. Exchanged, the text would not compile.
const char* const ambientRgba = "  colour += diffuse * clamp(psC[0], -1.0, 1.0);\n";

// ps 1.4: texcrd copies unclamped and leaves alpha 0, as does the phase for every register;
// the normal map is stage 1 read at the diffuse map's coordinates.
const char* const ps14Lit = R"(
uniform samplerCube psTexCube_2;
uniform samplerCube psTexCube_4;
void main() {
  vec3 normal = normalAt(vsOutT0.xy);
  vec3 light = litFraction(normal, psTexCube_2, vsOutT4.xyz, vsOutT3.xyz) * vsOutT5.rgb;
  vec3 highlight = power8(facing(normal, texture(psTexCube_4, vsOutT2.xyz))) * light;
  vec4 diffuse = diffuseAt(vsOutT0.xy);
)";
const char* const ps14LitEnd = "  fragColor = clamp(vec4(diffuse.rgb * light + highlight, 0.0), 0.0, 1.0);\n}\n";
// Ambient joins `light` after the highlight was computed from it, so it brightens the diffuse part
// alone. The light's own alpha is 0, which leaves diffuse alpha times ambient alpha: 0.8 with an
// ambient alpha of 1 gives 0.8.
const char* const ps14LitAmbient = R"(  light += clamp(psC[0].rgb, -1.0, 1.0);
  fragColor = clamp(vec4(diffuse.rgb * light + highlight, diffuse.a * clamp(psC[0].a, -1.0, 1.0)), 0.0, 1.0);
}
)";

// The offset arrives unclamped, so it can unpack beyond 1: a packed 1.5 becomes 2 and the
// attenuation 1 - 4 = -3. The final clamp keeps that from reaching the target.
const char* const ps14OnlyAttenuation = R"(
void main() {
  fragColor = clamp(vec4(vsOutT5.rgb * attenuation(vsOutT3.xyz), 0.0), 0.0, 1.0);
}
)";

// The light direction goes through the cube map on stage 4 here, while ps14Lit reads it on stage 2
// and uses stage 4 for the highlight. The cube map has to be bound to the stages that each program
// declares.
const char* const ps14Diffuse = R"(
uniform samplerCube psTexCube_4;
void main() {
  vec4 diffuse = diffuseAt(vsOutT0.xy);
  vec4 light = vec4(litFraction(normalAt(vsOutT0.xy), psTexCube_4, vsOutT4.xyz, vsOutT3.xyz) * vsOutT5.rgb, 0.0);
)";
// This ending and the ambient one also close ps14TwoLights, so both openings must declare
// `diffuse` and `light` as vec4. With the light's alpha at 0, the alpha written here is 0.
const char* const ps14DiffuseEnd = "  fragColor = clamp(diffuse * light, 0.0, 1.0);\n}\n";
const char* const ps14DiffuseAmbient =
    "  fragColor = clamp(diffuse * (light + clamp(psC[0], -1.0, 1.0)), 0.0, 1.0);\n}\n";

// Two lights: light directions on cube stages 2 and 3, their colours in the two colours.
const char* const ps14TwoLights = R"(
uniform samplerCube psTexCube_2;
uniform samplerCube psTexCube_3;
void main() {
  vec3 normal = normalAt(vsOutT0.xy);
  vec3 first = litFraction(normal, psTexCube_2, vsOutT1.xyz, vsOutT3.xyz) * clamp(vsOutD0.rgb, 0.0, 1.0);
  vec3 second = litFraction(normal, psTexCube_3, vsOutT2.xyz, vsOutT4.xyz) * clamp(vsOutD1.rgb, 0.0, 1.0);
  vec4 light = vec4(first + second, 0.0);
  vec4 diffuse = diffuseAt(vsOutT0.xy);
)";

// In the order of pixelProgramFiles.
std::string programText(int index) {
    // Position is the only link to the file list: index 1 must be the text for
    // pixelProgramFiles[1], here ps11Lit with ambient. An array with too few entries still
    // compiles and leaves empty bodies at its end.
    const std::string body[PixelProgramCount] = {
        std::string(ps11Lit) + ps11LitEnd,
        std::string(ps11Lit) + ambientRgb + ps11LitEnd,
        ps11OnlyAttenuation,
        std::string(ps11Diffuse) + ps11DiffuseEnd,
        std::string(ps11Diffuse) + ambientRgba + ps11DiffuseEnd,
        std::string(ps14Lit) + ps14LitEnd,
        std::string(ps14Lit) + ps14LitAmbient,
        ps14OnlyAttenuation,
        std::string(ps14Diffuse) + ps14DiffuseEnd,
        std::string(ps14Diffuse) + ps14DiffuseAmbient,
        std::string(ps14TwoLights) + ps14DiffuseEnd,
        std::string(ps14TwoLights) + ps14DiffuseAmbient,
    };
    // The header goes first because GLSL wants #version ahead of all other statements.
    return header + body[index];
}

}  // namespace

HandWrittenPrograms::HandWrittenPrograms() {
    ready = true;
    // Stops at the first program that fails to load or to be replaced, leaving ok() false and the
    // later entries unloaded.
    for (int i = 0; i < PixelProgramCount && ready; ++i)
        ready = pixel[i].load(pixelProgramFiles[i]) &&
                d3d8ReplacePixelShaderGlsl(d3dDevice, pixel[i].handle, programText(i).c_str());
}
