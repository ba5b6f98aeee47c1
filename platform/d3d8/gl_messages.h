// GL's own reports of errors and warnings. With TARNWICK_GL_DEBUG set (the tests set it; users
// set it for a bug report) devices ask for a debug context, and the driver reports every
// message synchronously, from inside the GL call that caused it: a fault goes to stderr and to
// the handler the tests install (d3d8SetGlMessageHandler), any other warning to stderr alone.
#pragma once

#include <epoxy/gl.h>

// Errors, undefined behaviour, deprecated and unportable calls are faults of ours on any
// driver. Performance and "other" messages are the driver's advice, which vendor drivers give
// at low and medium severity for correct calls: logged. Notifications tell of normal work and
// the compiler's messages come back with the call that compiled: ignored.
enum class GlMessageVerdict { Ignored, Logged, Fault };
GlMessageVerdict glMessageVerdict(GLenum source, GLenum type, GLenum severity);

bool glMessagesWanted();
// On the current context, which must offer debug output.
void reportGlMessages();
