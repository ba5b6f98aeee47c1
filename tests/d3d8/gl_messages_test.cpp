// Which of a debug context's messages fail a test: what any driver calls a fault of ours, not the
// advice vendor drivers give on correct calls.
#include <gtest/gtest.h>

#include "gl_messages.h"

namespace {

struct MessageCase {
  const char* what;
  GLenum source;
  GLenum type;
  GLenum severity;
  GlMessageVerdict verdict;
};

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
  for (const MessageCase& c : messageCases)
    EXPECT_EQ(glMessageVerdict(c.source, c.type, c.severity), c.verdict) << c.what;
}

}  // namespace
