// The recording hooks: each replaces one of libepoxy's function pointers while recording.
#include "gl_call_tape.h"

#include <epoxy/gl.h>

#include <vector>

#include "epoxy_hook.h"

namespace {

// Turns each hooked GL call into a closure on the current tape and then lets the call through, so
// the work still draws while it is recorded. The hooks are plain functions with no object to
// reach, so they find their tape through this pointer, which record() sets before installing them
// and clears after removing them.
GlCallTape* recordingTape = nullptr;

struct Recorded {
    template <auto* Slot, typename Real, typename... Args>
    static auto around(Real real, Args... args) {
        // Arguments are captured by value, but a pointer argument is kept only as an address. The
        // slot is read again at replay, so after recording the call goes to the restored pointer
        // and not back into this hook.
        recordingTape->calls.push_back([args...] { (*Slot)(args...); });
        return real(args...);
    }
};

template <auto* Slot>
using Hook = EpoxyHook<Recorded, Slot>;

// Calls whose pointer argument names memory that changes later keep the values.
void (*realUniform4fv)(GLint, GLsizei, const GLfloat*);
void (*realUniform2fv)(GLint, GLsizei, const GLfloat*);
void (*realUniformMatrix4fv)(GLint, GLsizei, GLboolean, const GLfloat*);

void keptUniform4fv(GLint location, GLsizei count, const GLfloat* values) {
    // Four floats per vector: a count of 3 copies 12. The closure captures its own copy of the
    // vector, so replay doesn't depend on the caller's array.
    std::vector<GLfloat> kept(values, values + 4 * count);
    recordingTape->calls.push_back([=] { epoxy_glUniform4fv(location, count, kept.data()); });
    realUniform4fv(location, count, values);
}
void keptUniform2fv(GLint location, GLsizei count, const GLfloat* values) {
    std::vector<GLfloat> kept(values, values + 2 * count);
    recordingTape->calls.push_back([=] { epoxy_glUniform2fv(location, count, kept.data()); });
    realUniform2fv(location, count, values);
}
void keptUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* values) {
    // Sixteen floats per matrix, so a count of 2 copies 32.
    std::vector<GLfloat> kept(values, values + 16 * count);
    recordingTape->calls.push_back(
        [=] { epoxy_glUniformMatrix4fv(location, count, transpose, kept.data()); });
    realUniformMatrix4fv(location, count, transpose, values);
}

using ValueHooks =
    EpoxyHookSet<Hook<&epoxy_glUseProgram>, Hook<&epoxy_glBindVertexArray>, Hook<&epoxy_glBindBuffer>,
                 Hook<&epoxy_glBindFramebuffer>, Hook<&epoxy_glActiveTexture>, Hook<&epoxy_glBindTexture>,
                 Hook<&epoxy_glEnable>, Hook<&epoxy_glDisable>, Hook<&epoxy_glBlendFunc>,
                 Hook<&epoxy_glBlendEquation>, Hook<&epoxy_glDepthFunc>, Hook<&epoxy_glDepthMask>,
                 Hook<&epoxy_glCullFace>, Hook<&epoxy_glFrontFace>, Hook<&epoxy_glPolygonMode>,
                 Hook<&epoxy_glPolygonOffset>, Hook<&epoxy_glColorMask>, Hook<&epoxy_glScissor>,
                 Hook<&epoxy_glViewport>, Hook<&epoxy_glDepthRange>, Hook<&epoxy_glEnableVertexAttribArray>,
                 Hook<&epoxy_glDisableVertexAttribArray>, Hook<&epoxy_glVertexAttribPointer>,
                 Hook<&epoxy_glDrawArrays>, Hook<&epoxy_glSamplerParameteri>, Hook<&epoxy_glSamplerParameterf>,
                 Hook<&epoxy_glBindSampler>, Hook<&epoxy_glUniform4f>, Hook<&epoxy_glUniform2f>,
                 Hook<&epoxy_glUniform1i>, Hook<&epoxy_glClear>, Hook<&epoxy_glClearColor>,
                 Hook<&epoxy_glClearDepth>, Hook<&epoxy_glClearStencil>, Hook<&epoxy_glStencilMask>>;

}  // namespace

void GlCallTape::record(const std::function<void()>& work) {
    // A new recording replaces the previous one.
    calls.clear();
    recordingTape = this;
    ValueHooks::install();
    // The real pointers must be saved before the slots are overwritten, or the kept functions
    // would call themselves.
    realUniform4fv = epoxy_glUniform4fv;
    realUniform2fv = epoxy_glUniform2fv;
    realUniformMatrix4fv = epoxy_glUniformMatrix4fv;
    epoxy_glUniform4fv = keptUniform4fv;
    epoxy_glUniform2fv = keptUniform2fv;
    epoxy_glUniformMatrix4fv = keptUniformMatrix4fv;
    work();
    epoxy_glUniform4fv = realUniform4fv;
    epoxy_glUniform2fv = realUniform2fv;
    epoxy_glUniformMatrix4fv = realUniformMatrix4fv;
    ValueHooks::remove();
    recordingTape = nullptr;
}

// Issues the calls in recorded order on top of whatever GL state is current. Object names and
// uniform locations are the recorded values, so those objects must still exist.
void GlCallTape::replay() const {
    for (const auto& call : calls) call();
}
