// Wire frames (and point fill) on a context without glPolygonMode. Each triangle is one
// instance of a three-vertex line loop (or three points); its three corners come in as
// instanced attributes, so every vertex runs the device's vertex stage for all three corners,
// knows the triangle's winding, and a culled triangle leaves the clip volume whole. The edges
// are the ones GL draws for a polygon in line mode, the culled faces' left out as there.
#include <regex>

#include "call_log.h"
#include "device.h"
#include "vertex_buffer.h"

namespace {

struct WireFrameStage {
  std::string glsl;
  std::vector<GLuint> inputs;  // the stage's input locations; input j's corner k is at 3j + k
};

// The stage's own main becomes cornerMain, run once per corner with that corner's inputs, this
// vertex's own corner last so its outputs are the ones left.
WireFrameStage wireFrameStage(const std::string& stage) {
  WireFrameStage result;
  static const std::regex input(R"(layout\(location = (\d+)\) in vec4 (\w+);)");
  std::string loads[3], declarations;
  std::string text;
  auto at = stage.cbegin();
  for (std::sregex_iterator match(stage.begin(), stage.end(), input), end; match != end; ++match) {
    text.append(at, (*match)[0].first);
    at = (*match)[0].second;
    const std::string name = (*match)[2];
    const size_t j = result.inputs.size();
    result.inputs.push_back(static_cast<GLuint>(std::stoul((*match)[1])));
    text += "vec4 " + name + ";";
    for (size_t k = 0; k < 3; ++k) {
      const std::string corner = name + "Corner" + std::to_string(k);
      declarations += "layout(location = " + std::to_string(3 * j + k) + ") in vec4 " + corner + ";\n";
      loads[k] += "    " + name + " = " + corner + ";\n";
    }
  }
  text.append(at, stage.cend());
  const size_t entry = text.rfind("void main()");
  if (entry == std::string::npos) return result;
  text.replace(entry, 11, "void cornerMain()");
  text += declarations;
  text +=
      "// x: +1 culls counter-clockwise triangles (as GL sees them), -1 clockwise ones, 0 none;\n"
      "// y: 1 for a strip, whose odd triangles wind the other way.\n"
      "uniform vec2 ffWireFrameCulling;\n"
      "void loadCorner(int corner) {\n"
      "  if (corner == 0) {\n" + loads[0] + "  } else if (corner == 1) {\n" + loads[1] +
      "  } else {\n" + loads[2] + "  }\n}\n"
      "void main() {\n"
      "  int own = gl_VertexID;\n"
      "  loadCorner((own + 1) % 3);\n  cornerMain();\n  vec4 next = gl_Position;\n"
      "  loadCorner((own + 2) % 3);\n  cornerMain();\n  vec4 last = gl_Position;\n"
      "  loadCorner(own);\n  cornerMain();\n"
      "  float winding = determinant(mat3(gl_Position.xyw, next.xyw, last.xyw));\n"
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
  if (state.vertexShader & 1)
    source = vertexShaders[state.vertexShader >> 1]->stageGlsl;
  else
    source = fixedVertexGlsl(fixedVertexKey(state), glCapabilities);
  const WireFrameStage stage = wireFrameStage(source);
  GLint attributeSlots = 0;
  glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &attributeSlots);
  if (stage.glsl.empty() || static_cast<GLint>(stage.inputs.size() * 3) > attributeSlots)
    return failCall(call, D3DERR_INVALIDCALL, "a wire frame of this vertex stage needs more attributes than GL has"),
           false;
  std::string log;
  const GLuint vertex = programs.shader(GL_VERTEX_SHADER, stage.glsl, log);
  LinkedProgram* program = vertex ? programs.program(vertex, currentProgram->fragmentShader, log) : nullptr;
  if (!program) return failCall(call, D3DERR_INVALIDCALL, log.c_str()), false;

  // Corner k of triangle t: list 3t + k; strip t + k; fan 0, then t + k.
  const UINT stride = state.streamStride;
  const UINT step = type == D3DPT_TRIANGLELIST ? 3 * stride : stride;
  cache.bindVertexArray(wireFrameVertexArray);
  cache.bindArrayBuffer(static_cast<VertexBuffer*>(state.streamSource)->name());
  for (GLuint location = 0; location < static_cast<GLuint>(attributeSlots); ++location)
    glDisableVertexAttribArray(location);
  for (const VertexInput& input : vertexInputs) {
    for (size_t j = 0; j < stage.inputs.size(); ++j) {
      if (stage.inputs[j] != input.location) continue;
      for (UINT k = 0; k < 3; ++k) {
        const auto location = static_cast<GLuint>(3 * j + k);
        const bool fanCentre = type == D3DPT_TRIANGLEFAN && k == 0;
        const UINT first = fanCentre ? startVertex : startVertex + k;
        pointAttribute(location, input.type, step, first * stride + input.offset, glCapabilities.bgraVertexColours);
        // The fan's centre never advances: its divisor outlasts every instance.
        glVertexAttribDivisor(location, fanCentre ? primitiveCount : 1);
        glEnableVertexAttribArray(location);
      }
    }
  }
  LinkedProgram* drawn = currentProgram;
  currentProgram = program;
  cache.useProgram(program->program);
  uploadUniforms();
  const DWORD cull = state.renderStates[D3DRS_CULLMODE];
  glUniform2f(program->wireFrameCulling, cull == D3DCULL_CW ? 1.0f : cull == D3DCULL_CCW ? -1.0f : 0.0f,
              type == D3DPT_TRIANGLESTRIP ? 1.0f : 0.0f);
  const GLenum mode = state.renderStates[D3DRS_FILLMODE] == D3DFILL_POINT ? GL_POINTS : GL_LINE_LOOP;
  glDrawArraysInstanced(mode, 0, 3, static_cast<GLsizei>(primitiveCount));
  currentProgram = drawn;
  cache.useProgram(drawn->program);
  cache.bindVertexArray(vertexArray);
  return true;
}
