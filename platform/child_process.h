#ifndef QUORVEX_PLATFORM_CHILD_PROCESS_H
#define QUORVEX_PLATFORM_CHILD_PROCESS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Another program run for the player (the video encoder), in a process group
// of its own: Ctrl-C at the terminal reaches only the player, which decides
// what becomes of the child's work. Its standard input is a pipe the player
// writes, or nothing; its output goes where the player's goes, or nowhere.
// How a user of this system gets a program the player runs, for the end of
// "install it, for example ...": "with apt-get install ffmpeg" here, putting
// ffmpeg.exe on the PATH on Windows.
const char* FfmpegInstallHint();

class ChildProcess {
public:
    enum Input { kNoInput, kPipeInput };
    enum Output { kShowOutput, kDiscardOutput };

    ChildProcess() = default;
    ~ChildProcess();  // a child still running is stopped
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // `argv[0]` is looked up on the PATH. False when it could not be started.
    bool Start(const std::vector<std::string>& argv, Input input, Output output);
    // False once the child has stopped reading (or never read).
    bool Write(const void* data, size_t size);
    // Ends the input and waits for the child: its exit status, or -1 when it
    // did not exit by itself. When the player is interrupted meanwhile, the
    // child is stopped and -1 returned.
    int Finish();
    // Ends the child at once and waits for it.
    void Stop();
    bool Running() const { return pid > 0; }

private:
    void CloseInput();

    // The system's own: a process id and a descriptor here, handles on Windows.
    intptr_t pid = -1;
    intptr_t input = -1;
};

#endif
