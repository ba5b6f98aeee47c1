// GL entry points that WebGL 2 lacks: desktop GL's, and buffer mapping (ES 3.0 has it, WebGL 2
// not). The capability record keeps the layer off each of them on the page, as a device test
// shows natively with a record of WebGL's; one reached anyway stops the page with its name,
// since drawing on without it would draw something else.
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void missing(const char* name) {
    std::fprintf(stderr, "%s is not in WebGL 2\n", name);
    std::abort();
}

}  // namespace

void glPolygonMode(GLenum, GLenum) { missing("glPolygonMode"); }

void glClipControl(GLenum, GLenum) { missing("glClipControl"); }

void glDebugMessageCallback(GLDEBUGPROC, const void*) { missing("glDebugMessageCallback"); }

void glClearDepth(GLdouble) { missing("glClearDepth"); }

void glDepthRange(GLdouble, GLdouble) { missing("glDepthRange"); }

void* glMapBufferRange(GLenum, GLintptr, GLsizeiptr, GLbitfield) { missing("glMapBufferRange"); }

GLboolean glUnmapBuffer(GLenum) { missing("glUnmapBuffer"); }
