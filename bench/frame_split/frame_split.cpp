// The program itself, with its frame split into the GL implementation's time (every GL entry
// point the program calls, and the swap) and the rest: the program and our layers. Frames are
// counted by their swap; from the swap of frame TARNWICK_SPLIT_FIRST (default 20) to that of
// TARNWICK_SPLIT_LAST (default 220) it prints one line to stdout. Entry points are timed from
// that first swap on, when the frames before have resolved them (libepoxy resolves each at its
// first call and puts the result in its pointer, which would replace a timing hook put there
// earlier); one still unresolved then is timed only at its first call, and the line says how
// many there were.
#include <SDL.h>
#include <dlfcn.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "epoxy_hook.h"

namespace {

using Clock = std::chrono::steady_clock;

double glSeconds = 0;
long glCalls = 0;

template <typename Work>
auto timedInGl(Work&& work) {
    ++glCalls;
    const Clock::time_point start = Clock::now();
    struct Tally {
        Clock::time_point start;
        ~Tally() { glSeconds += std::chrono::duration<double>(Clock::now() - start).count(); }
    } tally{start};
    return work();
}

struct TimedInGl {
    template <auto* Slot, typename Real, typename... Args>
    static auto around(Real real, Args... args) {
        return timedInGl([&] { return real(args...); });
    }
};

template <auto* Slot>
using Hook = EpoxyHook<TimedInGl, Slot>;

// Every GL entry point the program's code calls.
using ProgramEntryPoints = EpoxyHookSet<
    Hook<&epoxy_glActiveTexture>, Hook<&epoxy_glAttachShader>, Hook<&epoxy_glBindBuffer>,
    Hook<&epoxy_glBindFramebuffer>, Hook<&epoxy_glBindRenderbuffer>, Hook<&epoxy_glBindSampler>,
    Hook<&epoxy_glBindTexture>, Hook<&epoxy_glBindVertexArray>, Hook<&epoxy_glBlendEquation>,
    Hook<&epoxy_glBlendFunc>, Hook<&epoxy_glBlitFramebuffer>, Hook<&epoxy_glBufferData>,
    Hook<&epoxy_glBufferSubData>, Hook<&epoxy_glCheckFramebufferStatus>, Hook<&epoxy_glClear>,
    Hook<&epoxy_glClearColor>, Hook<&epoxy_glClearDepth>, Hook<&epoxy_glClearDepthf>,
    Hook<&epoxy_glClearStencil>, Hook<&epoxy_glClientWaitSync>, Hook<&epoxy_glClipControl>,
    Hook<&epoxy_glColorMask>, Hook<&epoxy_glCompileShader>, Hook<&epoxy_glCreateProgram>,
    Hook<&epoxy_glCreateShader>, Hook<&epoxy_glCullFace>, Hook<&epoxy_glDebugMessageCallback>,
    Hook<&epoxy_glDeleteBuffers>, Hook<&epoxy_glDeleteFramebuffers>, Hook<&epoxy_glDeleteProgram>,
    Hook<&epoxy_glDeleteRenderbuffers>, Hook<&epoxy_glDeleteShader>, Hook<&epoxy_glDeleteSync>,
    Hook<&epoxy_glDeleteTextures>, Hook<&epoxy_glDeleteVertexArrays>, Hook<&epoxy_glDepthFunc>,
    Hook<&epoxy_glDepthMask>, Hook<&epoxy_glDepthRange>, Hook<&epoxy_glDepthRangef>,
    Hook<&epoxy_glDisable>, Hook<&epoxy_glDisableVertexAttribArray>, Hook<&epoxy_glDrawArrays>,
    Hook<&epoxy_glDrawArraysInstanced>, Hook<&epoxy_glEnable>, Hook<&epoxy_glEnableVertexAttribArray>,
    Hook<&epoxy_glFenceSync>, Hook<&epoxy_glFramebufferRenderbuffer>, Hook<&epoxy_glFrontFace>,
    Hook<&epoxy_glGenBuffers>, Hook<&epoxy_glGenFramebuffers>, Hook<&epoxy_glGenRenderbuffers>,
    Hook<&epoxy_glGenSamplers>, Hook<&epoxy_glGenTextures>, Hook<&epoxy_glGenVertexArrays>,
    Hook<&epoxy_glGetBufferSubData>, Hook<&epoxy_glGetError>, Hook<&epoxy_glGetFloatv>,
    Hook<&epoxy_glGetIntegerv>, Hook<&epoxy_glGetProgramiv>, Hook<&epoxy_glGetShaderiv>,
    Hook<&epoxy_glGetString>, Hook<&epoxy_glGetStringi>, Hook<&epoxy_glGetUniformLocation>,
    Hook<&epoxy_glLinkProgram>, Hook<&epoxy_glMapBufferRange>, Hook<&epoxy_glPixelStorei>,
    Hook<&epoxy_glPolygonMode>, Hook<&epoxy_glPolygonOffset>, Hook<&epoxy_glReadPixels>,
    Hook<&epoxy_glRenderbufferStorage>, Hook<&epoxy_glRenderbufferStorageMultisample>,
    Hook<&epoxy_glSamplerParameterf>, Hook<&epoxy_glSamplerParameteri>, Hook<&epoxy_glScissor>,
    Hook<&epoxy_glShaderSource>, Hook<&epoxy_glStencilMask>, Hook<&epoxy_glTexImage2D>,
    Hook<&epoxy_glTexParameteri>, Hook<&epoxy_glTexParameteriv>, Hook<&epoxy_glUniform1fv>,
    Hook<&epoxy_glUniform1i>, Hook<&epoxy_glUniform2f>, Hook<&epoxy_glUniform2fv>,
    Hook<&epoxy_glUniform3fv>, Hook<&epoxy_glUniform4fv>,
    Hook<&epoxy_glUniformMatrix4fv>, Hook<&epoxy_glUnmapBuffer>, Hook<&epoxy_glUseProgram>,
    Hook<&epoxy_glVertexAttribDivisor>, Hook<&epoxy_glVertexAttribPointer>, Hook<&epoxy_glViewport>>;

int frameOf(const char* name, int otherwise) {
    const char* value = std::getenv(name);
    return value ? std::atoi(value) : otherwise;
}

double threadSeconds() {
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

struct Window {
    int first = frameOf("TARNWICK_SPLIT_FIRST", 20);
    int last = frameOf("TARNWICK_SPLIT_LAST", 220);
    int swaps = 0;
    Clock::time_point start;
    double startThread = 0;
    double startGl = 0;
    long startCalls = 0;

    void open() {
        ProgramEntryPoints::install();
        start = Clock::now();
        startThread = threadSeconds();
        startGl = glSeconds;
        startCalls = glCalls;
    }
    void close() const {
        const double frames = last - first;
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        const double gl = glSeconds - startGl;
        std::printf("frames %d to %d: %.3f ms a frame, in GL %.3f ms (%.0f calls), program and layers %.3f ms; "
                    "main thread's processor %.3f ms; %d entry points timed only at their first call\n",
                    first + 1, last, wall / frames * 1e3, gl / frames * 1e3, (glCalls - startCalls) / frames,
                    (wall - gl) / frames * 1e3, (threadSeconds() - startThread) / frames * 1e3,
                    ProgramEntryPoints::replaced());
        std::fflush(stdout);
    }
} window;

}  // namespace

// Takes the place of SDL's swap for the program linked with this file; the swap is the GL
// implementation's work too.
extern "C" void SDL_GL_SwapWindow(SDL_Window* target) {
    static auto* real = reinterpret_cast<void (*)(SDL_Window*)>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    timedInGl([&] { real(target); });
    ++window.swaps;
    if (window.swaps == window.first) window.open();
    if (window.swaps == window.last) window.close();
}
