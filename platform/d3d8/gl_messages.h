// GL's own reports of errors and warnings. With TARNWICK_GL_DEBUG set (the tests set it; users
// set it for a bug report) devices ask for a debug context, and the driver reports every
// message synchronously, from inside the GL call that caused it: each goes to stderr and to
// the handler the tests install (d3d8SetGlMessageHandler).
#pragma once

bool glMessagesWanted();
// On the current context, which must offer debug output.
void reportGlMessages();
