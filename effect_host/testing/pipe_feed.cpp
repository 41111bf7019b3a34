/*
 * Feeds bytes to a reader from a writer thread, which each constructor starts only after every
 * field is set. The thread writes the bytes, repeats `repeated_` while the reader takes them, then
 * either closes the pipe or, for HoldOpen, waits on the condition variable. finish() sets the flag
 * under the mutex, wakes the writer, closes the test's read end so that further writes fail, then
 * joins and returns the count.
 */
#include "effect_host/testing/pipe_feed.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

namespace Brightloom::EffectHost::Testing {

namespace {

constexpr double kLongestWaitSeconds = 60;

// A write into a pipe without readers then fails with EPIPE instead of ending the test program.
void blockBrokenPipeSignal() {
    // pthread_sigmask changes only the calling thread, so the writer thread alone ignores SIGPIPE.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

}  // namespace

PipeFeed::PipeFeed(std::string bytes, End end) : bytes_(std::move(bytes)), end_(end) { startAnonymous(); }

PipeFeed::PipeFeed(std::string bytes, std::string repeated) : bytes_(std::move(bytes)), repeated_(std::move(repeated)) {
    startAnonymous();
}

PipeFeed::PipeFeed(const Fifo& fifo, std::string bytes) : bytes_(std::move(bytes)), path_(fifo.path) {
    if (mkfifo(path_.c_str(), 0600) != 0)
        throw std::runtime_error("cannot make the FIFO " + path_ + ": " + std::strerror(errno));
    writer_ = std::thread([this] {
        blockBrokenPipeSignal();
        openFifoAndWrite();
    });
}

void PipeFeed::startAnonymous() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("cannot make a pipe: ") + std::strerror(errno));
    readEnd_ = ends[0];
    writeEnd_ = ends[1];
    // The path names this process's own read end.
    path_ = "/dev/fd/" + std::to_string(readEnd_);
    writer_ = std::thread([this] {
        blockBrokenPipeSignal();
        write(writeEnd_);
    });
}

PipeFeed::~PipeFeed() { finish(); }

std::uint64_t PipeFeed::finish() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        finished_ = true;
    }
    finishing_.notify_all();
    // With the read end closed and SIGPIPE blocked, a writer still writing gets EPIPE and stops. A
    // FIFO feed has no read end here.
    if (readEnd_ >= 0) {
        close(readEnd_);
        readEnd_ = -1;
    }
    if (writer_.joinable())
        writer_.join();
    // It is read after the join, so it counts every byte the thread wrote.
    return written_;
}

void PipeFeed::write(int descriptor) {
    bool open = writeAll(descriptor, bytes_);
    while (open && !repeated_.empty())
        open = writeAll(descriptor, repeated_);
    if (open && end_ == End::HoldOpen)
        waitForFinish(kLongestWaitSeconds);
    close(descriptor);
}

// False once the reader is gone.
bool PipeFeed::writeAll(int descriptor, const std::string& bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        const ssize_t wrote = ::write(descriptor, bytes.data() + at, bytes.size() - at);
        if (wrote < 0 && errno == EINTR)
            continue;
        // A write of zero bytes, or any error other than EINTR, counts as the reader being gone.
        if (wrote <= 0)
            return false;
        at += std::size_t(wrote);
        written_ += std::uint64_t(wrote);
    }
    return true;
}

void PipeFeed::openFifoAndWrite() {
    // Without a reader, a FIFO opened not to wait refuses (ENXIO): ask again until one comes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kLongestWaitSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        const int descriptor = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (descriptor >= 0) {
            // O_NONBLOCK is cleared once the FIFO is open, so writes wait for the reader to drain
            // the pipe instead of failing with EAGAIN.
            fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
            write(descriptor);
            return;
        }
        // Retries every 10 ms, and stops early on finish() or on any error other than ENXIO.
        if (errno != ENXIO || waitForFinish(0.01))
            return;
    }
}

bool PipeFeed::waitForFinish(double seconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    return finishing_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return finished_; });
}

}  // namespace Brightloom::EffectHost::Testing
