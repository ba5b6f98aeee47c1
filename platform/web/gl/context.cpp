// What the desktop's GL loader tells of the context, asked of the page's WebGL 2 context.
#include <epoxy/gl.h>

#include <cstring>

bool epoxy_is_desktop_gl() {
    return false;
}

int epoxy_gl_version() {
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    return major * 10 + minor;
}

bool epoxy_has_gl_extension(const char* extension) {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const auto* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (name && std::strcmp(name, extension) == 0) return true;
    }
    return false;
}
