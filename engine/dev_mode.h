#ifndef QUORVEX_ENGINE_DEV_MODE_H
#define QUORVEX_ENGINE_DEV_MODE_H

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/key_debounce.h"
#include "script/script_finding.h"

class Engine;

// Live editing around the frame loop: the script and every file the demo
// loads are watched, a saved change rebuilds the demo at the same demo time
// (or keeps the last good script running when the new one has mistakes),
// and keys seek, pause and loop.
class DevMode {
public:
    // Reads the script anew into `text` (opening the file sources again, so
    // that a changed pack is read too); false when there is none.
    using ReadScript = std::function<bool(std::vector<unsigned char>* text)>;

    // Checks `text` as a script check does, given what compiling it found,
    // and prints every finding as FILE:LINE: message; returns how many.
    using CheckScript = std::function<size_t(const std::vector<unsigned char>& text, const ScriptFindings& compiled)>;

    // `packPath`: the pack file when the demo is read from one (its members
    // are watched as the pack), else "". Without `check`, the compiler's
    // findings alone are printed, for "script.txt".
    DevMode(Engine* engine, ReadScript readScript, const std::string& packPath, CheckScript check = nullptr);
    ~DevMode();
    DevMode(const DevMode&) = delete;
    DevMode& operator=(const DevMode&) = delete;

    // While on, every file the demo opens is watched (around Engine::Setup).
    void Listen(bool on);
    // After Engine::Setup, with the script it compiled: frames until Escape
    // or the window is closed. At the end of the demo the clock stands still.
    int Run(int32_t start, const std::vector<unsigned char>& text);

    // The steps of Run, for tests.
    void Start(int32_t start, const std::vector<unsigned char>& text);
    bool Step();
    bool FilesChanged();
    void Reload();
    void Seek(int32_t time);
    void TogglePause();
    void MarkLoopStart();
    void MarkLoopEnd();
    bool Looping() const { return loopEnd > loopStart; }
    const std::vector<std::string>& WatchedFiles() const;
    std::string Title();

private:
    struct Stamp {
        bool exists;
        int64_t mtime;
        int64_t size;
    };
    static void Noted(const char* name, bool fromPack, void* self);
    static Stamp StampOf(const std::string& path);
    void Watch(const std::string& path);
    ScriptFindings Build(const std::vector<unsigned char>& text, int32_t time, bool reloadMusic);
    void Keys();
    bool Pressed(int key);

    Engine* engine;
    ReadScript readScript;
    std::string packPath;
    CheckScript check;
    std::vector<unsigned char> goodText;
    std::map<std::string, Stamp> watched;
    mutable std::vector<std::string> watchedNames;
    std::chrono::steady_clock::time_point started;
    std::chrono::steady_clock::time_point lastPoll;
    std::chrono::steady_clock::time_point lastTitle;
    // Timed on the wall clock: the demo clock stands still while paused and
    // jumps back on a seek, and a key must work through both.
    KeyDebounce keys;
    int32_t loopStart = 0;
    int32_t loopEnd = 0;
};

#endif
