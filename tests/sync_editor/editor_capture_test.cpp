// End to end with the real sync editor (GNU Rocket, built from
// shared/tools/rocket-editor, run as a black box under the test's X
// server): a capture with --sync shows the keys the editor holds.
// Skipped where Qt or a display is missing; in CI (CI=true) that fails.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "sync/project_file.h"
#include "tests/support/player_run.h"
#include "tests/support/temp_folder.h"

extern char** environ;

namespace {

const char kEditorPort[] = ":053A";  // 1338, as /proc/net/tcp writes it

bool InCi()
{
    const char* ci = getenv("CI");
    return ci && std::string(ci) == "true";
}

// Whether something listens on the editor's port.
bool PortListening()
{
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line);
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state;
            fields >> slot >> local >> remote >> state;
            if (state == "0A" && local.size() > 5 && local.compare(local.size() - 5, 5, kEditorPort) == 0) return true;
        }
    }
    return false;
}

// The editor's program, built once into the build tree; empty when it
// cannot be built here (why in `reason`).
std::string Editor(std::string* reason)
{
    const std::string out = std::string(QUORVEX_BINARY_DIR) + "/rocket-editor";
    std::string program = out + "/editor";
    if (FileExists(program)) return program;
    if (system("command -v qmake >/dev/null 2>&1") != 0) {
        *reason = "Qt's qmake is not installed (apt-get install qtbase5-dev qt5-qmake)";
        return "";
    }
    const std::string build = std::string(QUORVEX_SOURCE_DIR) + "/../shared/tools/rocket-editor/build.sh";
    if (!FileExists(build)) {
        *reason = build + " is missing";
        return "";
    }
    if (system(("'" + build + "' '" + out + "' >/dev/null").c_str()) != 0 || !FileExists(program)) {
        *reason = "the editor did not build";
        return "";
    }
    return program;
}

// The editor on a project, ended by its process id when the test ends.
class RunningEditor {
public:
    RunningEditor(const std::string& program, const std::string& project)
    {
        std::vector<std::string> args = {program, project};
        std::vector<char*> argv;
        argv.reserve(args.size() + 1);
        for (std::string& a : args)
            argv.push_back(&a[0]);
        argv.push_back(nullptr);
        // Without a runtime folder of the session Qt makes one among the
        // temporary files, and leaves it there: it gets one of the test's.
        std::vector<char*> env;
        for (char** e = environ; *e; ++e)
            env.push_back(*e);
        std::string runtimeDir = "XDG_RUNTIME_DIR=" + runtime.Path();
        if (!getenv("XDG_RUNTIME_DIR")) env.push_back(&runtimeDir[0]);
        env.push_back(nullptr);
        if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), env.data()) != 0) pid = -1;
    }
    ~RunningEditor()
    {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
    }
    // Waits until it listens for a demo.
    bool Listening(int seconds) const
    {
        for (int i = 0; i < seconds * 20; ++i) {
            if (pid <= 0 || waitpid(pid, nullptr, WNOHANG) != 0) return false;
            if (PortListening()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

private:
    TempFolder runtime{"quorvex-editor-runtime"};
    pid_t pid = -1;
};

int Red(const std::string& png)
{
    RgbImage image;
    if (!ReadPng(png, &image) || image.width == 0) return -1;
    const unsigned char* p = image.At(image.width / 2, image.height / 2);
    EXPECT_EQ(p[1], 0) << png;
    EXPECT_EQ(p[2], 0) << png;
    return p[0];
}

TEST(SyncEditorCapture, ShowsTheEditorsKeysAtTheirRows)
{
    std::string reason;
    const char* display = getenv("DISPLAY");
    if (!display || !*display) reason = "no X display for the editor (run under xvfb-run)";
    const std::string program = reason.empty() ? Editor(&reason) : "";
    if (program.empty()) {
        if (InCi()) FAIL() << reason;
        GTEST_SKIP() << reason;
    }
    ASSERT_FALSE(PortListening()) << "port 1338 is taken; the test needs it for the editor";

    TempFolder temp;
    const std::string& folder = temp.Path();
    SyncProject project;
    project.rows = 128;
    project.tracks.emplace_back("c:colorR");
    project.tracks.back().SetKey({0, 0.0f, kSyncLinear});
    project.tracks.back().SetKey({16, 1.0f, kSyncStep});
    std::string xml, error;
    ASSERT_TRUE(WriteSyncProject(project, &xml, &error)) << error;
    WriteTextFile(folder + "/editor.rocket", xml);
    // 120 beats a minute and 8 rows a beat (the defaults): rows 0, 8 and 16
    // are 0, 500 and 1000 ms.
    WriteTextFile(folder + "/script.txt", "windowsize 64 48\nduration 2000\ndeclare \"Clear\" \"c\"\nshow 0 c 0\n");

    RunningEditor editor(program, folder + "/editor.rocket");
    ASSERT_TRUE(editor.Listening(20)) << "the editor did not start listening";
    const PlayerResult run = RunPlayer(folder, {"--capture", "out", "--frames", "0,500,1000", "--sync"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("track(s) fetched from the editor at 127.0.0.1:1338"), std::string::npos) << run.err;

    EXPECT_LE(Red(folder + "/out/frame-0.png"), 1);
    EXPECT_NEAR(Red(folder + "/out/frame-500.png"), 128, 2);
    EXPECT_GE(Red(folder + "/out/frame-1000.png"), 254);
}

// Without an editor a capture with --sync stops with its reason.
TEST(SyncEditorCapture, NoEditorIsAnError)
{
    if (PortListening()) GTEST_SKIP() << "something listens on port 1338";
    TempFolder temp;
    const std::string& folder = temp.Path();
    WriteTextFile(folder + "/script.txt", "windowsize 64 48\nduration 100\ndeclare \"Clear\" \"c\"\nshow 0 c 0\n");
    const PlayerResult run = RunPlayer(folder, {"--capture", "out", "--sync"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("quorvex: --sync: 127.0.0.1:1338: no sync editor answered within 5000 ms"),
              std::string::npos)
        << run.err;
}

}  // namespace
