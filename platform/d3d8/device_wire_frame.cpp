// Wire frames (and point fill) on a context without glPolygonMode. Each edge index e of the
// triangles is one instanced draw of two-vertex lines, a triangle an instance: its corner e and
// corner e + 1 come in as instanced attributes, and the third corner's inputs that reach the
// position too. Every vertex runs the device's vertex stage for the three corners, knows the
// triangle's winding, and the edges of a culled triangle leave the clip volume whole. The edges
// are the ones GL draws for a polygon in line mode, the culled faces' left out as there.
#include <regex>

#include "call_log.h"
#include "device.h"
#include "vertex_buffer.h"

namespace {

struct WireFrameStage {
  std::string glsl;
  std::vector<GLuint> inputs;          // input j's two edge ends are at 2j and 2j + 1
  std::vector<GLuint> positionInputs;  // position input i's third corner is at 2 * inputs + i
};

// The stage's own main becomes cornerMain, run for the other end, the third corner and this
// vertex's own end last, so its outputs are the ones left. The third corner sets only the
// inputs that reach the position; the others keep the other end's, which the position ignores.
WireFrameStage wireFrameStage(const std::string& stage, uint32_t positionMask) {
  WireFrameStage result;
  static const std::regex input(R"(layout\(location = (\d+)\) in vec4 (\w+);)");
  std::vector<std::string> names;
  std::string text;
  auto at = stage.cbegin();
  for (std::sregex_iterator match(stage.begin(), stage.end(), input), end; match != end; ++match) {
    text.append(at, (*match)[0].first);
    at = (*match)[0].second;
    names.push_back((*match)[2]);
    result.inputs.push_back(static_cast<GLuint>(std::stoul((*match)[1])));
    text += "vec4 " + names.back() + ";";
  }
  text.append(at, stage.cend());
  const size_t entry = text.rfind("void main()");
  if (entry == std::string::npos) return result;
  text.replace(entry, 11, "void cornerMain()");
  std::string loads[3];
  for (size_t j = 0; j < names.size(); ++j) {
    for (size_t end = 0; end < 2; ++end) {
      const std::string copy = names[j] + "End" + std::to_string(end);
      text += "layout(location = " + std::to_string(2 * j + end) + ") in vec4 " + copy + ";\n";
      loads[end] += "    " + names[j] + " = " + copy + ";\n";
    }
    if (!(positionMask >> result.inputs[j] & 1)) continue;
    const std::string copy = names[j] + "Third";
    const size_t location = 2 * names.size() + result.positionInputs.size();
    text += "layout(location = " + std::to_string(location) + ") in vec4 " + copy + ";\n";
    loads[2] += "    " + names[j] + " = " + copy + ";\n";
    result.positionInputs.push_back(result.inputs[j]);
  }
  text +=
      "// x: +1 culls counter-clockwise triangles (as GL sees them), -1 clockwise ones, 0 none;\n"
      "// y: 1 for a strip, whose odd triangles wind the other way.\n"
      "uniform vec2 ffWireFrameCulling;\n"
      "void loadCorner(int corner) {\n"
      "  if (corner == 0) {\n" + loads[0] + "  } else if (corner == 1) {\n" + loads[1] +
      "  } else {\n" + loads[2] + "  }\n}\n"
      "void main() {\n"
      "  int own = gl_VertexID;\n"
      "  loadCorner(1 - own);\n  cornerMain();\n  vec4 other = gl_Position;\n"
      "  loadCorner(2);\n  cornerMain();\n  vec4 third = gl_Position;\n"
      "  loadCorner(own);\n  cornerMain();\n"
      "  vec4 first = own == 0 ? gl_Position : other;\n"
      "  vec4 second = own == 0 ? other : gl_Position;\n"
      "  float winding = determinant(mat3(first.xyw, second.xyw, third.xyw));\n"
      "  if (ffWireFrameCulling.y > 0.0 && gl_InstanceID % 2 == 1) winding = -winding;\n"
      "  if (winding * ffWireFrameCulling.x > 0.0) gl_Position = vec4(0.0, 0.0, 2.0, 1.0);\n"
      "}\n";
  result.glsl = text;
  return result;
}

}  // namespace

bool Device::drawWireFrame(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
  const char* call = "DrawPrimitive";
  std::string source;
  uint32_t positionMask = 1u << PositionLocation;
  if (state.vertexShader & 1) {
    const VertexShaderRecord& record = *vertexShaders[state.vertexShader >> 1];
    source = record.stageGlsl;
    positionMask = record.translation.positionInputs;
  } else {
    source = fixedVertexGlsl(fixedVertexKey(state), glCapabilities);
  }
  const WireFrameStage stage = wireFrameStage(source, positionMask);
  GLint attributeSlots = 0;
  glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &attributeSlots);
  const size_t slotsUsed = 2 * stage.inputs.size() + stage.positionInputs.size();
  if (stage.glsl.empty() || static_cast<GLint>(slotsUsed) > attributeSlots)
    return failCall(call, D3DERR_INVALIDCALL, "a wire frame of this vertex stage needs more attributes than GL has"),
           false;
  std::string log;
  const GLuint vertex = programs.shader(GL_VERTEX_SHADER, stage.glsl, log);
  LinkedProgram* program = vertex ? programs.program(vertex, currentProgram->fragmentShader, log) : nullptr;
  if (!program) return failCall(call, D3DERR_INVALIDCALL, log.c_str()), false;

  LinkedProgram* drawn = currentProgram;
  currentProgram = program;
  cache.useProgram(program->program);
  uploadUniforms();
  const DWORD cull = state.renderStates[D3DRS_CULLMODE];
  glUniform2f(program->wireFrameCulling, cull == D3DCULL_CW ? 1.0f : cull == D3DCULL_CCW ? -1.0f : 0.0f,
              type == D3DPT_TRIANGLESTRIP ? 1.0f : 0.0f);
  cache.bindVertexArray(wireFrameVertexArray);
  cache.bindArrayBuffer(static_cast<VertexBuffer*>(state.streamSource)->name());
  for (GLuint location = 0; location < static_cast<GLuint>(attributeSlots); ++location)
    glDisableVertexAttribArray(location);
  // Corner k of triangle t: list 3t + k; strip t + k; fan its centre for 0, else t + k.
  const UINT stride = state.streamStride;
  const UINT step = type == D3DPT_TRIANGLELIST ? 3 * stride : stride;
  auto pointCorner = [&](GLuint location, const VertexInput& input, UINT corner) {
    const bool fanCentre = type == D3DPT_TRIANGLEFAN && corner == 0;
    pointAttribute(location, input.type, step, (startVertex + corner) * stride + input.offset,
                   glCapabilities.bgraVertexColours);
    // The fan's centre never advances: its divisor outlasts every instance.
    glVertexAttribDivisor(location, fanCentre ? primitiveCount : 1);
    glEnableVertexAttribArray(location);
  };
  const GLenum mode = state.renderStates[D3DRS_FILLMODE] == D3DFILL_POINT ? GL_POINTS : GL_LINES;
  for (UINT edge = 0; edge < 3; ++edge) {
    for (const VertexInput& input : vertexInputs) {
      for (size_t j = 0; j < stage.inputs.size(); ++j)
        if (stage.inputs[j] == input.location)
          for (UINT end = 0; end < 2; ++end) pointCorner(static_cast<GLuint>(2 * j + end), input, (edge + end) % 3);
      for (size_t i = 0; i < stage.positionInputs.size(); ++i)
        if (stage.positionInputs[i] == input.location)
          pointCorner(static_cast<GLuint>(2 * stage.inputs.size() + i), input, (edge + 2) % 3);
    }
    // A point per corner: each edge draws its first end only.
    glDrawArraysInstanced(mode, 0, mode == GL_POINTS ? 1 : 2, static_cast<GLsizei>(primitiveCount));
  }
  currentProgram = drawn;
  cache.useProgram(drawn->program);
  cache.bindVertexArray(vertexArray);
  return true;
}
