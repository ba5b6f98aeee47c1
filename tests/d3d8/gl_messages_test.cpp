// Which of a debug context's messages fail a test: what any driver calls a fault of ours, not the
// advice vendor drivers give on correct calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "d3d8_hooks.h"
#include "device_fixture.h"
#include "gl_messages.h"

namespace {

// One row of the verdict table: the three values handed to glMessageVerdict and the answer
// expected. The text in what is printed only when the row fails, to tell which one it was.
struct MessageCase {
  const char* what;
  GLenum source;
  GLenum type;
  GLenum severity;
  GlMessageVerdict verdict;
};

// The rows pin down what outranks what. Type outranks severity: an API error is a Fault even at
// low severity, while performance advice is merely Logged even at high severity. Source outranks
// both for the shader compiler, whose high-severity error is Ignored.
const MessageCase messageCases[] = {
    {"an invalid call", GL_DEBUG_SOURCE_API, GL_DEBUG_TYPE_ERROR, GL_DEBUG_SEVERITY_HIGH, GlMessageVerdict::Fault},
    {"an error at low severity", GL_DEBUG_SOURCE_API, GL_DEBUG_TYPE_ERROR, GL_DEBUG_SEVERITY_LOW, GlMessageVerdict::Fault},
    {"undefined behaviour", GL_DEBUG_SOURCE_API, GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR, GL_DEBUG_SEVERITY_MEDIUM,
     GlMessageVerdict::Fault},
    {"a deprecated call", GL_DEBUG_SOURCE_API, GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR, GL_DEBUG_SEVERITY_LOW,
     GlMessageVerdict::Fault},
    {"an unportable call", GL_DEBUG_SOURCE_API, GL_DEBUG_TYPE_PORTABILITY, GL_DEBUG_SEVERITY_LOW, GlMessageVerdict::Fault},
    {"performance advice at medium severity", GL_DEBUG_SOURCE_API, GL_DEBUG_TYPE_PERFORMANCE, GL_DEBUG_SEVERITY_MEDIUM,
     GlMessageVerdict::Logged},
    {"performance advice at high severity", GL_DEBUG_SOURCE_API, GL_DEBUG_TYPE_PERFORMANCE, GL_DEBUG_SEVERITY_HIGH,
     GlMessageVerdict::Logged},
    {"an other message at low severity", GL_DEBUG_SOURCE_API, GL_DEBUG_TYPE_OTHER, GL_DEBUG_SEVERITY_LOW,
     GlMessageVerdict::Logged},
    {"a window-system message", GL_DEBUG_SOURCE_WINDOW_SYSTEM, GL_DEBUG_TYPE_OTHER, GL_DEBUG_SEVERITY_MEDIUM,
     GlMessageVerdict::Logged},
    {"a buffer placed (a notification)", GL_DEBUG_SOURCE_API, GL_DEBUG_TYPE_OTHER, GL_DEBUG_SEVERITY_NOTIFICATION,
     GlMessageVerdict::Ignored},
    {"a shader compiler's warning", GL_DEBUG_SOURCE_SHADER_COMPILER, GL_DEBUG_TYPE_OTHER, GL_DEBUG_SEVERITY_MEDIUM,
     GlMessageVerdict::Ignored},
    {"a shader compiler's error", GL_DEBUG_SOURCE_SHADER_COMPILER, GL_DEBUG_TYPE_ERROR, GL_DEBUG_SEVERITY_HIGH,
     GlMessageVerdict::Ignored},
};

TEST(GlMessageVerdicts, FailOnFaultsAndLogTheDriversAdvice) {
  // EXPECT rather than ASSERT, so one wrong row does not hide those after it.
  for (const MessageCase& c : messageCases)
    EXPECT_EQ(glMessageVerdict(c.source, c.type, c.severity), c.verdict) << c.what;
}

// Through a debug context: a fault reaches the tests' handler and stderr as "gl: ", the driver's
// advice only stderr, as "gl note: ", which no program test reads as a fault.
TEST(GlMessageVerdicts, FaultsReachTheHandlerAndAdviceOnlyTheLog) {
  DeviceFixture fixture;
  ASSERT_TRUE(fixture.ok());
  // Debug output comes with the extension or with desktop GL 4.3, which epoxy reports as 43.
  if (!epoxy_has_gl_extension("GL_KHR_debug") && epoxy_gl_version() < 43) GTEST_SKIP() << "no debug output";
  // Static, so that the handler's lambda can reach it without a capture. It outlives the test
  // body, hence the clear before each run.
  static std::vector<std::string> handled;
  handled.clear();
  d3d8SetGlMessageHandler([](const char* message) { handled.push_back(message); });
  ::testing::internal::CaptureStderr();
  const char advice[] = "advice";
  const char fault[] = "fault";
  // A length of -1 tells GL that the text ends at its null. The ids 1 and 2 come back in the
  // logged lines, as in "performance 1" and "error 2".
  glDebugMessageInsert(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_PERFORMANCE, 1, GL_DEBUG_SEVERITY_MEDIUM, -1, advice);
  glDebugMessageInsert(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_ERROR, 2, GL_DEBUG_SEVERITY_HIGH, -1, fault);
  const std::string logged = ::testing::internal::GetCapturedStderr();
  // Replaced before the assertions, since a failing ASSERT_EQ returns at once and would leave the
  // collecting handler installed.
  d3d8SetGlMessageHandler([](const char* message) { ADD_FAILURE() << message; });
  ASSERT_EQ(handled.size(), 1u);
  // rfind from position 0 matches only at the start, so the handler's text has to begin with this
  // prefix.
  EXPECT_EQ(handled[0].rfind("gl: error 2: fault", 0), 0u) << handled[0];
  EXPECT_NE(logged.find("gl note: performance 1: advice"), std::string::npos) << logged;
  EXPECT_NE(logged.find("gl: error 2: fault"), std::string::npos) << logged;
}

}  // namespace
