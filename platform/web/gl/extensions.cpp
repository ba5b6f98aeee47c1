// Whether the context offers an extension, asked as the desktop's GL loader is asked.
#include <epoxy/gl.h>

#include <cstring>

bool epoxy_has_gl_extension(const char* extension) {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const auto* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (name && std::strcmp(name, extension) == 0) return true;
    }
    return false;
}
