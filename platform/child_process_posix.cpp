/*
 * Runs a child program with posix_spawnp. Its standard input is a pipe or /dev/null, and its
 * output is the player's own or /dev/null. It runs in a new process group with default handling of
 * SIGPIPE, SIGINT and SIGTERM. Start records the pid and the pipe's write end. Write fills the
 * pipe. Finish closes the pipe so the child sees the end of its input, then polls waitpid every 10
 * ms so that an interrupt is noticed. Stop closes the pipe, kills the child with SIGKILL and reaps
 * it.
 */
#include "platform/child_process.h"

#if !defined(_WIN32)

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "platform/interrupt.h"

extern char** environ;

namespace {

// 10 ms, in nanoseconds for nanosleep.
const long kPollNs = 10 * 1000 * 1000;
const int kPipeBytes = 1 << 20;

}  // namespace

const char* FfmpegInstallHint() { return "with apt-get install ffmpeg"; }

ChildProcess::~ChildProcess() { Stop(); }

bool ChildProcess::Start(const std::vector<std::string>& argv, Input in, Output out)
{
    Stop();
    if (argv.empty()) return false;
    int ends[2] = {-1, -1};
    if (in == kPipeInput) {
        // O_CLOEXEC keeps both ends out of the child program; the dup2 file action still gives it
        // the read end as descriptor 0.
        if (pipe2(ends, O_CLOEXEC) != 0) return false;
#ifdef F_SETPIPE_SZ
        // Room for a good part of a frame, as on Windows: the writer is
        // woken far less often. Where the system allows less, the pipe
        // stays as it was made.
        fcntl(ends[1], F_SETPIPE_SZ, kPipeBytes);
#endif
        // A child that dies must not take the player with it: writes fail instead.
        signal(SIGPIPE, SIG_IGN);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (in == kPipeInput) {
        posix_spawn_file_actions_adddup2(&actions, ends[0], 0);
    } else {
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    }
    if (out == kDiscardOutput) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        // The order matters: descriptor 1 is opened on /dev/null first, and 2 is then made a copy
        // of it.
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    // Ignored signals are inherited across exec, so the SIG_IGN set for SIGPIPE above is reset to
    // default in the child.
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // Process group 0 makes the child the leader of a new group, numbered by its own pid.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t child = -1;
    const int failed = posix_spawnp(&child, args[0], &actions, &attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The player drops its copy of the read end, so once the child exits, writes fail with EPIPE
    // instead of blocking.
    if (in == kPipeInput) close(ends[0]);
    if (failed != 0) {
        if (in == kPipeInput) close(ends[1]);
        // posix_spawnp returns its error number instead of setting errno; it is stored in errno
        // for the caller.
        errno = failed;
        return false;
    }
    pid = child;
    input = in == kPipeInput ? ends[1] : -1;
    return true;
}

bool ChildProcess::Write(const void* data, size_t size)
{
    if (input < 0) return false;
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(input, p, size);
        // A write interrupted by a signal is retried; a short write advances p and loops for the
        // rest.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

void ChildProcess::CloseInput()
{
    if (input >= 0) close(input);
    input = -1;
}

int ChildProcess::Finish()
{
    CloseInput();
    if (pid <= 0) return -1;
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            pid = -1;
            // A child ended by a signal has no exit status and gives -1.
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        // EINTR only retries; any other error means the child cannot be waited for and is
        // forgotten.
        if (done < 0 && errno != EINTR) {
            pid = -1;
            return -1;
        }
        if (Interrupted()) {
            Stop();
            return -1;
        }
        const timespec pause = {0, kPollNs};
        nanosleep(&pause, nullptr);
    }
}

void ChildProcess::Stop()
{
    CloseInput();
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    // A blocking wait, retried on EINTR, reaps the killed child so no zombie is left.
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {}
    pid = -1;
}

#endif
