#ifndef QUORVEX_TESTS_SUPPORT_PLAYER_RUN_H
#define QUORVEX_TESTS_SUPPORT_PLAYER_RUN_H

#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

// Where the player runs: with no display (capture, render and check runs,
// and a live run that is to refuse), or on the tests' own X server (Xvfb).
enum class PlayerDisplay { kNone, kTests };

// Runs build/quorvex in `folder` with `args`, the dummy sound driver and the
// environment settings `env` ("NAME=value", which may replace that); returns
// its exit status (-1 when it did not exit by itself) and what it wrote on
// standard error.
struct PlayerResult {
    int status;
    std::string err;
};
PlayerResult RunPlayer(const std::string& folder, const std::vector<std::string>& args,
                       PlayerDisplay display = PlayerDisplay::kNone, const std::vector<std::string>& env = {});

// True when the tests have an X server for live runs.
bool TestsHaveDisplay();

// `s` as one word of a POSIX shell command line.
std::string ShellQuote(const std::string& s);

// The player running beside the test, for what it does while it runs.
class RunningPlayer {
public:
    RunningPlayer(const std::string& folder, const std::vector<std::string>& args, PlayerDisplay display,
                  const std::vector<std::string>& env = {});
    ~RunningPlayer();  // a player still running is killed
    RunningPlayer(const RunningPlayer&) = delete;
    RunningPlayer& operator=(const RunningPlayer&) = delete;

    bool Started() const { return pid > 0; }
    // Waits until standard error holds `text`; false when the player ended
    // first or `seconds` passed.
    bool WaitFor(const std::string& text, double seconds);
    // To the player alone, as kill does.
    void Signal(int signal);
    // To the player and every program it started in its own group, as
    // Ctrl-C at a terminal does (the player runs in a group of its own).
    void SignalGroup(int signal);
    // Waits for the end, killing the player after `seconds`.
    PlayerResult Wait(double seconds);
    std::string Err() const;

private:
    bool Reap(bool block);

    int pid = -1;
    int rawStatus = 0;
    bool ended = false;
    // Standard error goes beside, never into, the folder the player runs in.
    TempFolder errFolder{"quorvex-stderr"};
    std::string errPath;
};

// Helpers to fill a test's folder (a TempFolder).
void WriteTextFile(const std::string& path, const std::string& text);
bool FileExists(const std::string& path);

// A PNG read back as RGB rows, top row first.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};
bool ReadPng(const std::string& path, RgbImage* image);

#endif
