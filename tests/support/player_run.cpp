/*
 * Runs the built player as a child of /bin/sh and watches it. RunPlayer waits for the end;
 * RunningPlayer lets a test wait for text on standard error, send signals, then wait with a time
 * limit. The shell line execs into the player, so the spawned pid is the player's own and leads
 * its own process group. Standard error goes to a file in a separate temporary folder, and Err
 * rereads it whole on each call. Reap caches the exit status once waitpid collects it, so later
 * waits and the destructor never wait again.
 */
#include "tests/support/player_run.h"

#include <png.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

// Each single quote closes the quoted run, adds an escaped quote and reopens, so it's becomes
// 'it'\''s'.
std::string ShellQuote(const std::string& s)
{
    std::string out = "'";
    for (char c : s) {
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

namespace {

// `exec` all the way down: the shell's process becomes the player's.
std::string Command(const std::string& folder, const std::vector<std::string>& args, PlayerDisplay display,
                    const std::vector<std::string>& env, const std::string& errPath)
{
    std::string command = "cd " + ShellQuote(folder) + " && exec env ";
    if (display == PlayerDisplay::kNone) command += "-u DISPLAY -u WAYLAND_DISPLAY ";
    // The dummy driver comes before the caller's settings, and env applies assignments in order.
    // So an entry in `env` that names the same variable replaces it.
    command += "SDL_AUDIODRIVER=dummy ";
    for (const std::string& e : env)
        command += ShellQuote(e) + " ";
    command += ShellQuote(std::string(QUORVEX_BINARY_DIR) + "/quorvex");
    for (const std::string& a : args)
        command += " " + ShellQuote(a);
    // Standard input comes from /dev/null and standard output is dropped; only standard error is
    // kept.
    return command + " 2>" + ShellQuote(errPath) + " </dev/null >/dev/null";
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

PlayerResult RunPlayer(const std::string& folder, const std::vector<std::string>& args, PlayerDisplay display,
                       const std::vector<std::string>& env)
{
    RunningPlayer player(folder, args, display, env);
    // Long enough for any test's run; a player that never ends fails the test.
    return player.Wait(600);
}

bool TestsHaveDisplay()
{
    const char* display = getenv("DISPLAY");
    return display && *display;
}

RunningPlayer::RunningPlayer(const std::string& folder, const std::vector<std::string>& args, PlayerDisplay display,
                             const std::vector<std::string>& env)
    : errPath(errFolder.Path() + "/stderr")
{
    const std::string command = Command(folder, args, display, env, errPath);
    char* argv[] = {const_cast<char*>("/bin/sh"), const_cast<char*>("-c"), const_cast<char*>(command.c_str()), nullptr};
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Group 0 makes the child's own pid the group id, which the kill(-pid) in SignalGroup relies
    // on.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    pid_t child = -1;
    // On a failed spawn pid stays -1, Started() is false and Wait returns status -1.
    if (posix_spawn(&child, "/bin/sh", nullptr, &attributes, argv, environ) == 0) pid = child;
    posix_spawnattr_destroy(&attributes);
}

RunningPlayer::~RunningPlayer()
{
    if (pid > 0 && !ended) {
        kill(pid, SIGKILL);
        Reap(true);
    }
}

bool RunningPlayer::Reap(bool block)
{
    if (ended) return true;
    if (pid <= 0) return false;
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child runs, so done != pid means it has not been
    // collected.
    const pid_t done = waitpid(pid, &status, block ? 0 : WNOHANG);
    if (done != pid) return false;
    rawStatus = status;
    ended = true;
    return true;
}

std::string RunningPlayer::Err() const { return ReadAll(errPath); }

bool RunningPlayer::WaitFor(const std::string& text, double seconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (Err().find(text) != std::string::npos) return true;
        // After the exit, standard error is checked once more, since the text may have landed just
        // before the end.
        if (Reap(false)) return Err().find(text) != std::string::npos;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

void RunningPlayer::Signal(int signal)
{
    if (pid > 0 && !ended) kill(pid, signal);
}

void RunningPlayer::SignalGroup(int signal)
{
    if (pid > 0 && !ended) kill(-pid, signal);
}

PlayerResult RunningPlayer::Wait(double seconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!Reap(false) && pid > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (pid > 0 && !ended) {
        kill(pid, SIGKILL);
        Reap(true);
    }
    PlayerResult result;
    // A death by signal, the kill above included, gives -1, the same as a run that never ended.
    result.status = ended && WIFEXITED(rawStatus) ? WEXITSTATUS(rawStatus) : -1;
    result.err = Err();
    return result;
}

void WriteTextFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

bool FileExists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

bool ReadPng(const std::string& path, RgbImage* image)
{
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
    png.format = PNG_FORMAT_RGB;
    image->width = static_cast<int>(png.width);
    image->height = static_cast<int>(png.height);
    // The format is set after begin_read so that finish_read converts to 8-bit RGB. PNG_IMAGE_SIZE
    // is then width * height * 3, and row stride 0 asks for packed rows, top first.
    image->rgb.resize(PNG_IMAGE_SIZE(png));
    return png_image_finish_read(&png, nullptr, image->rgb.data(), 0, nullptr) != 0;
}
