// Small helpers shared by the GL core's tests: live-object snapshots of the Win32/WGL stand-in, capture of
// standard output, and a worker thread that runs steps on demand (contexts are current per thread).
#pragma once

#include <win32_gl/test_control.h>

#include <condition_variable>
#include <exception>
#include <functional>
#include <iostream>
#include <mutex>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace gl_core_test {

struct LiveObjects {
    int classes, windows, deviceContexts, glContexts;

    static LiveObjects now() {
        return {win32gl_live_classes(), win32gl_live_windows(), win32gl_live_device_contexts(),
                win32gl_live_gl_contexts()};
    }
    bool operator==(const LiveObjects& other) const {
        return classes == other.classes && windows == other.windows && deviceContexts == other.deviceContexts &&
               glContexts == other.glContexts;
    }
    friend std::ostream& operator<<(std::ostream& out, const LiveObjects& live) {
        return out << "{classes " << live.classes << ", windows " << live.windows << ", DCs " << live.deviceContexts
                   << ", GL contexts " << live.glContexts << "}";
    }
};

// Redirects std::cout into a string for the capture's lifetime.
class CoutCapture {
public:
    CoutCapture() : previous(std::cout.rdbuf(captured.rdbuf())) {}
    ~CoutCapture() { std::cout.rdbuf(previous); }
    std::string text() const { return captured.str(); }

private:
    std::ostringstream captured;
    std::streambuf* previous;
};

inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

inline int occurrences(const std::string& text, const std::string& word) {
    int count = 0;
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size()))
        ++count;
    return count;
}

// A thread that keeps running until destroyed and runs each step given to run() to completion.
class Worker {
public:
    Worker() : thread([this] { loop(); }) {}
    ~Worker() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        thread.join();
    }

    // Runs `step` on the worker and waits; what the step throws is thrown here.
    void run(std::function<void()> step) {
        std::unique_lock<std::mutex> lock(mutex);
        pending = std::move(step);
        changed.notify_all();
        changed.wait(lock, [this] { return !pending; });
        if (failure)
            std::rethrow_exception(std::exchange(failure, nullptr));
    }

private:
    void loop() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return stopping || pending; });
            if (pending) {
                try {
                    pending();
                } catch (...) {
                    failure = std::current_exception();
                }
                pending = nullptr;
                changed.notify_all();
            } else if (stopping) {
                return;
            }
        }
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::function<void()> pending;
    std::exception_ptr failure;
    bool stopping = false;
    std::thread thread;
};

}  // namespace gl_core_test
