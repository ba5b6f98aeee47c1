// GL in the page: the browser's WebGL 2 as Emscripten's OpenGL ES 3.0, under the name of the
// header our Direct3D 8 layer includes on the desktop. What only desktop GL has is declared as
// well, so the layer compiles whole; on WebGL 2 its capability record keeps it off those calls,
// and one that is reached anyway stops the page with its name (entry_points_webgl_lacks.cpp).
// The record knows WebGL 2 by its version string, which names it.
// context.cpp answers what the loader would be asked.
#pragma once

#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

using GLdouble = double;

bool epoxy_is_desktop_gl();
int epoxy_gl_version();  // major * 10 + minor
bool epoxy_has_gl_extension(const char* extension);

// Desktop GL's values (OpenGL 4.6 core profile, its enumerant table) for what ES 3.0 lacks.
#define GL_POINT 0x1B00
#define GL_LINE 0x1B01
#define GL_FILL 0x1B02
#define GL_POLYGON_OFFSET_POINT 0x2A01
#define GL_POLYGON_OFFSET_LINE 0x2A02
#define GL_RGB5 0x8050
#define GL_BGR 0x80E0
#define GL_BGRA 0x80E1
#define GL_DEPTH_COMPONENT32 0x81A7
#define GL_CLAMP_TO_BORDER 0x812D
#define GL_UNSIGNED_SHORT_4_4_4_4_REV 0x8365
#define GL_UNSIGNED_SHORT_1_5_5_5_REV 0x8366
#define GL_TEXTURE_LOD_BIAS 0x8501
#define GL_LOWER_LEFT 0x8CA1
#define GL_TEXTURE_SWIZZLE_RGBA 0x8E46
#define GL_ZERO_TO_ONE 0x935F
#define GL_DEBUG_OUTPUT_SYNCHRONOUS 0x8242
#define GL_DEBUG_SOURCE_SHADER_COMPILER 0x8248
#define GL_DEBUG_TYPE_ERROR 0x824C
#define GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR 0x824D
#define GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR 0x824E
#define GL_DEBUG_TYPE_PORTABILITY 0x824F
#define GL_DEBUG_TYPE_PERFORMANCE 0x8250
#define GL_DEBUG_SEVERITY_NOTIFICATION 0x826B
#define GL_DEBUG_OUTPUT 0x92E0

#define GLAPIENTRY GL_APIENTRY
typedef void(GL_APIENTRY* GLDEBUGPROC)(GLenum source, GLenum type, GLuint id, GLenum severity,
                                       GLsizei length, const GLchar* message, const void* user);

void glPolygonMode(GLenum face, GLenum mode);
void glClipControl(GLenum origin, GLenum depth);
void glClearDepth(GLdouble depth);
void glDepthRange(GLdouble nearValue, GLdouble farValue);
void glDebugMessageCallback(GLDEBUGPROC callback, const void* user);
// WebGL 2 has it (getBufferSubData); ES 3.0's header does not declare it.
extern "C" void glGetBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, void* data);

