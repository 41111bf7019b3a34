// Records every GL error raised while a GLErrorRecorder lives: glGetError after each GL call made through
// glbinding (its after-callback), with the name of the call that raised it. glbinding keeps the callback
// switch per context, so the recorder watches the context current on the thread that makes it and every
// context that any thread switches to while it lives (a render's own, made during the render); the
// others are switched back at their next use. One recorder at a time; the core's own glGetError calls
// then find no error left.
#pragma once

#include <glbinding/AbstractFunction.h>
#include <glbinding/Binding.h>
#include <glbinding/CallbackMask.h>
#include <glbinding/FunctionCall.h>
#include <glbinding/callbacks.h>
#include <glbinding/gl/gl.h>

#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace gl_core_test {

class GLErrorRecorder {
public:
    struct Error {
        std::string call;
        gl::GLenum error;
    };

    GLErrorRecorder() {
        Watch& watch = watching();
        std::lock_guard<std::mutex> lock(watch.mutex);
        if (!watch.hooked) {
            glbinding::Binding::addContextSwitchCallback(contextSwitched);
            watch.hooked = true;
        }
        watch.recorder = this;
        glbinding::setAfterCallback([this](const glbinding::FunctionCall& call) {
            const gl::GLenum error = gl::glGetError();
            if (error != gl::GL_NO_ERROR) {
                std::lock_guard<std::mutex> lock(mutex);
                recorded.push_back({call.function->name(), error});
            }
        });
        watchCurrentContext();
    }
    // On the thread that made it, with the same context current.
    ~GLErrorRecorder() {
        Watch& watch = watching();
        std::lock_guard<std::mutex> lock(watch.mutex);
        glbinding::setCallbackMask(glbinding::CallbackMask::None);
        glbinding::setAfterCallback([](const glbinding::FunctionCall&) {});
        watch.recorder = nullptr;
    }
    GLErrorRecorder(const GLErrorRecorder&) = delete;
    GLErrorRecorder& operator=(const GLErrorRecorder&) = delete;

    std::vector<Error> errors() const {
        std::lock_guard<std::mutex> lock(mutex);
        return recorded;
    }
    // "glDrawBuffer: GL_INVALID_OPERATION" per error, for failure messages.
    std::string summary() const {
        std::string text;
        for (const Error& error : errors()) {
            text += error.call + ": " + name(error.error) + "\n";
        }
        return text;
    }

    static std::string name(gl::GLenum error) {
        switch (error) {
        case gl::GL_INVALID_ENUM: return "GL_INVALID_ENUM";
        case gl::GL_INVALID_VALUE: return "GL_INVALID_VALUE";
        case gl::GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
        case gl::GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
        case gl::GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
        default: return "GL error " + std::to_string(static_cast<unsigned>(error));
        }
    }

private:
    // glbinding's context-switch callbacks cannot be removed: one is added per process and follows this.
    struct Watch {
        std::mutex mutex;
        bool hooked = false;
        GLErrorRecorder* recorder = nullptr;
        std::set<glbinding::ContextHandle> switchedTo;
    };
    static Watch& watching() {
        static Watch watch;
        return watch;
    }
    // Errors raised before are not counted: the flags are cleared first (GL keeps at most a few).
    static void watchCurrentContext() {
        int flags = 0;
        while (flags++ < 16 && gl::glGetError() != gl::GL_NO_ERROR)
            continue;
        glbinding::setCallbackMaskExcept(glbinding::CallbackMask::After, {"glGetError"});
    }
    static void contextSwitched(glbinding::ContextHandle context) {
        Watch& watch = watching();
        std::lock_guard<std::mutex> lock(watch.mutex);
        if (watch.recorder) {
            watchCurrentContext();
            watch.switchedTo.insert(context);
        } else if (watch.switchedTo.erase(context) > 0) {
            glbinding::setCallbackMask(glbinding::CallbackMask::None);
        }
    }

    mutable std::mutex mutex;
    std::vector<Error> recorded;
};

}  // namespace gl_core_test
