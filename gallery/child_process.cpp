/*
 * Runs a program from an argument vector with posix_spawn, with standard input from /dev/null and
 * its standard output and error sent through two pipes. runChild builds the file actions, starts
 * the child and closes the parent's write ends. drain then polls both pipes, keeping only the last
 * outputKept bytes of each, until both reach their end or the deadline passes. reap then waits for
 * the exit status, killing the child once the deadline has passed. A drain that returns false
 * leads to SIGKILL before reap, and either kill sets timedOut on the returned ChildRun.
 */
#include "gallery/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

extern char** environ;

namespace Brightloom::Gallery {
namespace {

using Clock = std::chrono::steady_clock;

// A pipe whose ends close when they go out of scope.
struct Pipe {
    // -1 marks a closed end; both close functions check it, so closing an end early and then
    // destroying the Pipe closes each descriptor once.
    int read = -1;
    int write = -1;
    Pipe() {
        int ends[2];
        // O_CLOEXEC keeps these ends out of the spawned program; the dup2 actions give the child
        // copies on descriptors 1 and 2 that do not carry the flag.
        if (pipe2(ends, O_CLOEXEC) != 0)
            throw ChildStartError(std::string("cannot make a pipe: ") + std::strerror(errno));
        read = ends[0];
        write = ends[1];
    }
    ~Pipe() {
        closeRead();
        closeWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    void closeRead() {
        if (read >= 0)
            close(read);
        read = -1;
    }
    void closeWrite() {
        if (write >= 0)
            close(write);
        write = -1;
    }
};

// Destroys the file actions on every way out of runChild, including the ChildStartError throws.
struct SpawnActions {
    posix_spawn_file_actions_t actions;
    SpawnActions() { posix_spawn_file_actions_init(&actions); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
};

// Keeps only the newest `kept` bytes: with kept 65536, a text of 65000 bytes plus 1000 read
// becomes 66000, and its first 464 bytes are erased.
void appendKeepingEnd(std::string& text, const char* bytes, std::size_t count, std::size_t kept) {
    text.append(bytes, count);
    if (text.size() > kept)
        text.erase(0, text.size() - kept);
}

// Clamps the wait to 0..60000 ms so it fits poll's int. With 90 s left, poll waits at most 60 s
// and the loop then works out the time again.
int millisecondsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : left > 60000 ? 60000 : static_cast<int>(left);
}

// Reads both streams until each reaches its end or the deadline passes; false when the deadline passed.
bool drain(Pipe& out, Pipe& err, ChildRun& run, const ChildOptions& options, bool limited, Clock::time_point deadline) {
    char buffer[16384];
    while (out.read >= 0 || err.read >= 0) {
        // poll ignores a descriptor of -1 and reports no events for it, so a stream already at its
        // end drops out while the other is still read.
        pollfd fds[2] = {{out.read, POLLIN, 0}, {err.read, POLLIN, 0}};
        const int timeout = limited ? millisecondsLeft(deadline) : -1;
        if (limited && timeout == 0)
            return false;
        const int ready = poll(fds, 2, timeout);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return false;
        Pipe* pipes[2] = {&out, &err};
        std::string* texts[2] = {&run.standardOutput, &run.standardError};
        for (int i = 0; i < 2; ++i) {
            if (pipes[i]->read < 0 || fds[i].revents == 0)
                continue;
            const ssize_t got = ::read(pipes[i]->read, buffer, sizeof buffer);
            // A read of 0 is the end of the stream. A read error other than EINTR also closes that
            // end, so the loop can finish. EINTR leaves it open for the next poll.
            if (got > 0)
                appendKeepingEnd(*texts[i], buffer, std::size_t(got), options.outputKept);
            else if (got == 0 || errno != EINTR)
                pipes[i]->closeRead();
        }
    }
    return true;
}

// Waits for the child to end; kills it once the deadline has passed.
int reap(pid_t pid, bool limited, Clock::time_point deadline, bool& killed) {
    int status = 0;
    for (;;) {
        // While limited and not yet killed, WNOHANG checks about every 5 ms so the deadline can be
        // enforced. After the kill, or without a limit, waitpid blocks until the child ends.
        const pid_t got = waitpid(pid, &status, limited && !killed ? WNOHANG : 0);
        if (got == pid)
            return status;
        if (got < 0 && errno != EINTR)
            return status;
        if (got == 0) {
            if (Clock::now() >= deadline) {
                kill(pid, SIGKILL);
                killed = true;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
    }
}

}  // namespace

std::string ChildRun::describeEnd(double timeoutSeconds) const {
    if (timedOut) {
        char limit[32];
        // %g prints 300 as "300" and 2.5 as "2.5".
        std::snprintf(limit, sizeof limit, "%g", timeoutSeconds);
        return std::string("did not finish within ") + limit + " s and was stopped";
    }
    if (exited)
        return "exited with status " + std::to_string(exitStatus);
    return std::string("was ended by signal ") + std::to_string(signal) + " (" + strsignal(signal) + ")";
}

ChildRun runChild(const std::vector<std::string>& arguments, const ChildOptions& options) {
    if (arguments.empty())
        throw ChildStartError("no program to run");
    // The pointers come from `arguments`, which outlives the spawn; posix_spawn needs the null
    // that ends the vector.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    Pipe out;
    Pipe err;
    SpawnActions spawn;
    // Standard input is /dev/null, so a child that reads input sees its end at once.
    posix_spawn_file_actions_addopen(&spawn.actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&spawn.actions, out.write, 1);
    posix_spawn_file_actions_adddup2(&spawn.actions, err.write, 2);
    // The chdir runs in the child before the program starts, so a relative arguments[0] is
    // resolved from the working folder.
    if (!options.workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&spawn.actions, options.workingFolder.c_str());

    pid_t pid = 0;
    // posix_spawn does not search PATH. It returns the error number itself instead of setting
    // errno, so `failed` goes to strerror.
    const int failed = posix_spawn(&pid, argv[0], &spawn.actions, nullptr, argv.data(), environ);
    if (failed != 0)
        throw ChildStartError("cannot start " + arguments[0] + ": " + std::strerror(failed));
    // The parent must drop its write ends; while it holds them, read never returns 0 and drain
    // cannot see either stream end.
    out.closeWrite();
    err.closeWrite();

    const bool limited = options.timeoutSeconds > 0;
    // The deadline counts from after the spawn. Without a limit it is never consulted, because
    // drain polls with -1 and reap blocks.
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(options.timeoutSeconds));
    ChildRun run;
    bool killed = false;
    // drain also returns false when poll fails, and that case ends in a kill too.
    if (!drain(out, err, run, options, limited, deadline)) {
        kill(pid, SIGKILL);
        killed = true;
    }
    const int status = reap(pid, limited, deadline, killed);
    run.timedOut = killed;
    // A killed child never counts as exited, even when its status shows an exit; exitStatus and
    // signal are still read from the status.
    run.exited = !killed && WIFEXITED(status);
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return run;
}

}  // namespace Brightloom::Gallery
