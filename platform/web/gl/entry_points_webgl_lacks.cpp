// GL entry points that WebGL 2 lacks: desktop GL's, and buffer mapping (ES 3.0 has it, WebGL 2
// not). The two with an ES form take it; the others stop the page with their name, since
// drawing on without them would draw something else.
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

void glClearDepth(GLdouble depth) { glClearDepthf(static_cast<GLfloat>(depth)); }

void glDepthRange(GLdouble nearValue, GLdouble farValue) {
    glDepthRangef(static_cast<GLfloat>(nearValue), static_cast<GLfloat>(farValue));
}

void* glMapBufferRange(GLenum, GLintptr, GLsizeiptr, GLbitfield) { missing("glMapBufferRange"); }

GLboolean glUnmapBuffer(GLenum) { missing("glUnmapBuffer"); }
