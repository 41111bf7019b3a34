// Bytes sent through a pipe by a thread of their own, as another program sends them: through an anonymous
// pipe read by the path /dev/fd/N (what a shell's <(...) gives a program), or through a named pipe (a FIFO).
// The writer never waits without end: it gives up on a FIFO that no reader opens within a minute, lets a
// held pipe go after a minute, and its writes fail once every reader is gone.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace Brightloom::EffectHost::Testing {

class PipeFeed {
public:
    enum class End {
        Close,     // the end of the stream
        HoldOpen,  // nothing more until finish(), as from a writer with more to say
    };
    struct Fifo {
        std::string path;
    };

    // Through an anonymous pipe read by path(): the bytes, then `end`.
    explicit PipeFeed(std::string bytes, End end = End::Close);
    // Through an anonymous pipe read by path(): the bytes, then `repeated` again and again until the reader goes.
    PipeFeed(std::string bytes, std::string repeated);
    // Through a FIFO made at `fifo.path`, which its reader opens: the bytes, then the end of the stream.
    PipeFeed(const Fifo& fifo, std::string bytes);
    ~PipeFeed();
    PipeFeed(const PipeFeed&) = delete;
    PipeFeed& operator=(const PipeFeed&) = delete;

    const std::string& path() const { return path_; }

    // Lets the writer go (a held pipe is closed; writes into a pipe nobody reads fail) and waits for it.
    // Returns the bytes it wrote.
    std::uint64_t finish();

private:
    std::string bytes_;
    std::string repeated_;
    End end_ = End::Close;
    std::string path_;
    int readEnd_ = -1;  // the test's own, of an anonymous pipe
    int writeEnd_ = -1;
    std::mutex mutex_;
    std::condition_variable finishing_;
    bool finished_ = false;
    std::atomic<std::uint64_t> written_{0};
    std::thread writer_;

    void startAnonymous();
    void write(int descriptor);
    bool writeAll(int descriptor, const std::string& bytes);
    void openFifoAndWrite();
    // Waits until finish() or until `seconds` have passed; true when finish() came first.
    bool waitForFinish(double seconds);
};

}  // namespace Brightloom::EffectHost::Testing
