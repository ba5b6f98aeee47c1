// Wire frames (and point fill) on a context without glPolygonMode. Each edge index e of the
// triangles is one instanced draw of two-vertex lines, a triangle an instance: its corner e and
// corner e + 1 come in as instanced attributes, and the third corner's inputs that reach the
// position too. Every vertex runs the device's vertex stage for the three corners, knows the
// triangle's winding, and the edges of a culled triangle leave the clip volume whole. The edges
// are the ones GL draws for a polygon in line mode, the culled faces' left out as there.
#include "call_log.h"
#include "device.h"
#include "vertex_buffer.h"

namespace {

// The stage's own main becomes cornerMain, run for the other end, the third corner and this
// vertex's own end last, so its outputs are the ones left. The third corner sets only the
// inputs that reach the position; the others keep the other end's, which the position ignores.
std::string wireFrameText(const GlslVertexStage& stage, uint32_t positionMask, WireFrameStage& made) {
  static const std::string entry = "void main()";
  const size_t at = stage.body.rfind(entry);
  if (at == std::string::npos) return "";
  std::string text = stage.prologue;
  for (const GlslVertexInput& input : stage.inputs) text += "vec4 " + input.name + ";\n";
  text += stage.body.substr(0, at) + "void cornerMain()" + stage.body.substr(at + entry.size());
  std::string loads[3];
  for (size_t j = 0; j < stage.inputs.size(); ++j) {
    const GlslVertexInput& input = stage.inputs[j];
    made.inputs.push_back(input.location);
    for (size_t end = 0; end < 2; ++end) {
      const std::string copy = input.name + "End" + std::to_string(end);
      text += "layout(location = " + std::to_string(2 * j + end) + ") in vec4 " + copy + ";\n";
      loads[end] += "    " + input.name + " = " + copy + ";\n";
    }
    if (!(positionMask >> input.location & 1)) continue;
    const std::string copy = input.name + "Third";
    const size_t location = 2 * stage.inputs.size() + made.positionInputs.size();
    text += "layout(location = " + std::to_string(location) + ") in vec4 " + copy + ";\n";
    loads[2] += "    " + input.name + " = " + copy + ";\n";
    made.positionInputs.push_back(input.location);
  }
  return text +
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
}

}  // namespace

const WireFrameStage& Device::wireFrameStage() {
  WireFrameStage* stage = nullptr;
  GlslVertexStage source;
  uint32_t positionMask = 1u << PositionLocation;
  if (state.vertexShader & 1) {
    VertexShaderRecord& record = *vertexShaders[state.vertexShader >> 1];
    stage = &record.wireFrame;
    if (!stage->made) {
      source = record.stage;
      positionMask = record.translation.positionInputs;
    }
  } else {
    const FixedVertexKey key = fixedVertexKey(state);
    for (auto& [stageKey, fixedStage] : fixedWireFrames)
      if (stageKey == key) stage = &fixedStage;
    if (!stage) {
      stage = &fixedWireFrames.emplace_back(key, WireFrameStage()).second;
      source = fixedVertexStage(key, glCapabilities);
    }
  }
  if (stage->made) return *stage;
  stage->made = true;
  const std::string text = wireFrameText(source, positionMask, *stage);
  const size_t slotsUsed = 2 * stage->inputs.size() + stage->positionInputs.size();
  if (text.empty() || static_cast<GLint>(slotsUsed) > glCapabilities.maxVertexAttributes)
    stage->error = "a wire frame of this vertex stage needs more attributes than GL has";
  else
    stage->shader = programs.shader(GL_VERTEX_SHADER, text, stage->error);
  return *stage;
}

bool Device::drawWireFrame(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
  const char* call = "DrawPrimitive";
  const WireFrameStage& stage = wireFrameStage();
  if (!stage.shader) return failCall(call, D3DERR_INVALIDCALL, stage.error.c_str()), false;
  std::string log;
  LinkedProgram* program = programs.program(stage.shader, currentProgram->fragmentShader, log);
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
  for (GLuint location = 0; location < static_cast<GLuint>(glCapabilities.maxVertexAttributes); ++location)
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
