// A context handed over with another device's state still in it, as a page's canvas hands its
// one WebGL context to every device made on it. The layer makes a fresh context per device on
// the desktop, so no device is made on a used one here: the device's context is dirtied by hand
// and a new cache takes it over, as a second device on the canvas does.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "device_fixture.h"
#include "gl_capabilities.h"
#include "gl_state_cache.h"
#include "shader_translator.h"

namespace {

// One piece of GL state as a pair of closures: leave dirties it, asTheCacheBelieves asks GL
// itself, not the cache, whether it is back. Two expected values besides the front face differ
// from a new context's: GL starts with dithering on and a scissor box the size of the window.
struct LeftState {
  const char* name;
  std::function<void()> leave;  // what an earlier device may have left
  std::function<bool()> asTheCacheBelieves;  // GL's defaults, but front face clockwise
};

// For state of a single value only: GL writes as many integers as the name has, so the scissor box
// and colour mask use arrays of their own. A query that fails leaves 0.
GLint integer(GLenum name) {
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value;
}

// Ends with unit 0 active whatever was active before. The check of the active unit therefore has
// to stand before the unit 5 row that calls this, or it would pass on this reset alone.
GLint textureUnitBinding(GLenum unit, GLenum binding) {
  glActiveTexture(unit);
  const GLint value = integer(binding);
  glActiveTexture(GL_TEXTURE0);
  return value;
}

// GL objects an earlier device may have left bound.
struct LeftObjects {
  GLuint texture = 0, buffer = 0, framebuffer = 0;
};

// The closures copy objects, so they stay valid after the call. The names must already be
// generated by then, or zeros would be copied and the bindings would dirty nothing.
std::vector<LeftState> leftStates(const LeftObjects& objects, const GlCapabilities& capabilities) {
  std::vector<LeftState> states = {
      {"blending", [] { glEnable(GL_BLEND); }, [] { return !glIsEnabled(GL_BLEND); }},
      {"blend factors", [] { glBlendFunc(GL_SRC_ALPHA, GL_ONE); },
       [] { return integer(GL_BLEND_SRC_RGB) == GL_ONE && integer(GL_BLEND_DST_RGB) == GL_ZERO; }},
      {"blend equation", [] { glBlendEquation(GL_FUNC_REVERSE_SUBTRACT); },
       [] { return integer(GL_BLEND_EQUATION_RGB) == GL_FUNC_ADD; }},
      {"culling", [] { glEnable(GL_CULL_FACE); }, [] { return !glIsEnabled(GL_CULL_FACE); }},
      {"culled face", [] { glCullFace(GL_FRONT); }, [] { return integer(GL_CULL_FACE_MODE) == GL_BACK; }},
      {"front face", [] { glFrontFace(GL_CCW); }, [] { return integer(GL_FRONT_FACE) == GL_CW; }},
      {"depth test", [] { glEnable(GL_DEPTH_TEST); }, [] { return !glIsEnabled(GL_DEPTH_TEST); }},
      {"depth function", [] { glDepthFunc(GL_EQUAL); }, [] { return integer(GL_DEPTH_FUNC) == GL_LESS; }},
      {"depth writes", [] { glDepthMask(GL_FALSE); }, [] { return integer(GL_DEPTH_WRITEMASK) == GL_TRUE; }},
      {"depth bias", [] { glEnable(GL_POLYGON_OFFSET_FILL); }, [] { return !glIsEnabled(GL_POLYGON_OFFSET_FILL); }},
      {"colour mask", [] { glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE); },
       [] {
         GLboolean mask[4] = {};
         glGetBooleanv(GL_COLOR_WRITEMASK, mask);
         return mask[0] && mask[1] && mask[2] && mask[3];
       }},
      {"dithering", [] { glEnable(GL_DITHER); }, [] { return !glIsEnabled(GL_DITHER); }},
      {"scissor test", [] { glEnable(GL_SCISSOR_TEST); }, [] { return !glIsEnabled(GL_SCISSOR_TEST); }},
      {"scissor box", [] { glScissor(1, 2, 3, 4); },
       [] {
         // Starts at -1 because the expected box is all zeros: a query that wrote nothing would
         // otherwise pass.
         GLint box[4] = {-1, -1, -1, -1};
         glGetIntegerv(GL_SCISSOR_BOX, box);
         return box[0] == 0 && box[1] == 0 && box[2] == 0 && box[3] == 0;
       }},
      {"array buffer", [objects] { glBindBuffer(GL_ARRAY_BUFFER, objects.buffer); },
       [] { return integer(GL_ARRAY_BUFFER_BINDING) == 0; }},
      {"read framebuffer", [objects] { glBindFramebuffer(GL_READ_FRAMEBUFFER, objects.framebuffer); },
       [] { return integer(GL_READ_FRAMEBUFFER_BINDING) == 0; }},
      {"active texture unit", [] { glActiveTexture(GL_TEXTURE3); },
       [] { return integer(GL_ACTIVE_TEXTURE) == GL_TEXTURE0; }},
      {"texture on unit 5",
       [objects] {
         // Leaves unit 5 active, overriding the unit 3 of the row before.
         glActiveTexture(GL_TEXTURE5);
         glBindTexture(GL_TEXTURE_2D, objects.texture);
       },
       [] { return textureUnitBinding(GL_TEXTURE5, GL_TEXTURE_BINDING_2D) == 0; }},
  };
  if (capabilities.polygonMode)
    states.push_back({"polygon mode", [] { glPolygonMode(GL_FRONT_AND_BACK, GL_LINE); },
                      [] {
                        // Room for two values, as a compatibility context reports front and back
                        // modes separately.
                        GLint modes[2] = {};
                        glGetIntegerv(GL_POLYGON_MODE, modes);
                        return modes[0] == GL_FILL;
                      }});
  return states;
}

TEST(LeftContextState, ANewCacheSetsWhatItBelievesBeforeTheEdgeProbeDraws) {
  DeviceFixture fixture;
  ASSERT_TRUE(fixture.ok());
  const GlCapabilities capabilities = readGlCapabilities();
  const std::string header = glslHeader(capabilities.glslTarget());
  std::string error;
  // Asked while the context is still clean, as the answer to compare with later. No value means
  // that the probe itself failed, and the test stops before it has generated any objects.
  const std::optional<bool> cleanAnswer = keepsLowEdgesThroughCentres(header, error);
  ASSERT_TRUE(cleanAnswer.has_value()) << error;
  LeftObjects objects;
  glGenTextures(1, &objects.texture);
  glGenBuffers(1, &objects.buffer);
  glGenFramebuffers(1, &objects.framebuffer);
  const std::vector<LeftState> states = leftStates(objects, capabilities);
  // All states are dirtied together before the cache starts, so a reset that is missing shows up
  // even where another state could mask it in a drawing.
  for (const LeftState& state : states) state.leave();
  // The unit 5 row ran last among those that choose a unit, so unit 3 is chosen again. Texture
  // work that assumes unit 0 would now land on the wrong unit.
  glActiveTexture(GL_TEXTURE3);

  GlStateCache cache;
  cache.initialise(capabilities);
  // Checked before the probe runs again, because its drawing could change the state and blur what
  // initialise set.
  for (const LeftState& state : states) EXPECT_TRUE(state.asTheCacheBelieves()) << state.name;
  // Compares optionals, so a probe that now fails differs from the clean answer as well. A colour
  // mask left at false, for one, would keep its drawing from writing any colour.
  EXPECT_EQ(keepsLowEdgesThroughCentres(header, error), cleanAnswer) << error;
  glDeleteTextures(1, &objects.texture);
  glDeleteBuffers(1, &objects.buffer);
  glDeleteFramebuffers(1, &objects.framebuffer);
}

}  // namespace
