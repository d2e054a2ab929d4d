/*
 * Runs live editing around the engine. Files opened during builds and script reads are stamped
 * with existence, modification time and size. Each Step polls them every 250 ms and reloads on a
 * change, then handles debounced keys, loop wrapping and the window title. goodText holds the last
 * script that compiled with no findings; seeks and Home rebuild from it, so a broken save never
 * replaces the running demo.
 */
#include "engine/dev_mode.h"

#include <cstdio>

#include "data/file_system.h"
#include "engine/engine.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "script/script_check.h"

namespace {

const int32_t kSmallStep = 1000;
const int32_t kLargeStep = 10000;
const int kPollMs = 250;

double Seconds(int32_t ms) { return ms / 1000.0; }

// The default check prints the findings CheckFindings keeps from the compiler's, labelled
// script.txt, and returns their count; the script text is not read.
size_t PrintCompilerFindings(const std::vector<unsigned char>&, const ScriptFindings& compiled)
{
    const ScriptFindings shown = CheckFindings(compiled, {});
    for (const ScriptFinding& f : shown)
        fprintf(stderr, "%s\n", FindingLine("script.txt", f).c_str());
    return shown.size();
}

}  // namespace

DevMode::DevMode(Engine* e, ReadScript read, const std::string& pack, CheckScript checkScript)
    : engine(e), readScript(std::move(read)), packPath(pack), check(std::move(checkScript))
{
    if (!check) check = PrintCompilerFindings;
    started = lastPoll = lastTitle = std::chrono::steady_clock::now();
}

DevMode::~DevMode() { SetFileOpenListener(nullptr, nullptr); }

// A file read from the pack is watched as the pack file itself; any other file is watched under
// its own name.
void DevMode::Noted(const char* name, bool fromPack, void* self)
{
    DevMode* dev = static_cast<DevMode*>(self);
    dev->Watch(fromPack ? dev->packPath : std::string(name));
}

DevMode::Stamp DevMode::StampOf(const std::string& path)
{
    FileFacts facts;
    // A path that cannot be looked at stamps as missing, so its later appearance also counts as a
    // change.
    if (!LookAtPath(path, true, &facts)) return {false, 0, 0};
    return {true, facts.modifiedNs, facts.size};
}

void DevMode::Watch(const std::string& path)
{
    // An empty path (no pack) is skipped, and an already watched path keeps the stamp FilesChanged
    // last recorded.
    if (path.empty() || watched.count(path)) return;
    watched[path] = StampOf(path);
}

const std::vector<std::string>& DevMode::WatchedFiles() const
{
    // Rebuilt from the map on each call, so names come out sorted; the reference holds until the
    // next call.
    watchedNames.clear();
    for (const auto& w : watched)
        watchedNames.push_back(w.first);
    return watchedNames;
}

ScriptFindings DevMode::Build(const std::vector<unsigned char>& text, int32_t time, bool reloadMusic)
{
    // Every file the build opens is watched from now on.
    SetFileOpenListener(Noted, this);
    ScriptFindings found = engine->Rebuild(text.data(), static_cast<uint32_t>(text.size()), time, reloadMusic);
    SetFileOpenListener(nullptr, nullptr);
    return found;
}

void DevMode::Listen(bool on) { SetFileOpenListener(on ? Noted : nullptr, on ? this : nullptr); }

void DevMode::Start(int32_t start, const std::vector<unsigned char>& text)
{
    goodText = text;
    // Reaching the duration must not end the loop; Step holds the clock there instead.
    engine->SetEndAtDuration(false);
    engine->Music().SetModuleSeek(true);
    // The scenes' Init reads files of its own (models, pictures).
    Listen(true);
    engine->Prepare(start, true);
    Listen(false);
}

bool DevMode::FilesChanged()
{
    bool changed = false;
    for (auto& w : watched) {
        Stamp now = StampOf(w.first);
        // Any difference counts, and the stamp is updated at once, so one save causes one reload.
        if (now.exists != w.second.exists || now.mtime != w.second.mtime || now.size != w.second.size) {
            w.second = now;
            changed = true;
        }
    }
    return changed;
}

void DevMode::Reload()
{
    std::vector<unsigned char> text;
    SetFileOpenListener(Noted, this);
    bool found = readScript(&text);
    SetFileOpenListener(nullptr, nullptr);
    if (!found) {
        fprintf(stderr, "dev: the script cannot be read; still playing the last good one\n");
        return;
    }
    const int32_t now = engine->Now();
    // Rebuilt at the current demo time with the music reloaded, so a save keeps the picture where
    // it was.
    const ScriptFindings compiled = Build(text, now, true);
    // The whole check, whether the compiler took the script or not: what it
    // lets pass is worth saying at every save too.
    const size_t said = check(text, compiled);
    // Only a script with no compiler findings becomes the new good text; swap avoids copying it.
    if (compiled.empty()) {
        goodText.swap(text);
        fprintf(stderr, "dev: reloaded at %.3f s%s\n", Seconds(engine->Now()),
                said ? "; the findings above do not stop it" : "");
    } else {
        fprintf(stderr, "dev: the script has mistakes (above); still playing the last good one\n");
    }
}

void DevMode::Seek(int32_t time)
{
    const int32_t duration = engine->CompiledScript().duration;
    // Clamped to 1 through duration-1, because Rebuild takes 0 as the script's start; with a
    // duration of 60000, a seek to 65000 becomes 59999.
    if (time >= duration) time = duration - 1;
    if (time < 1) time = 1;  // 0 would mean the script's own start
    const ScriptFindings compiled = Build(goodText, time, false);
    if (!compiled.empty()) {
        check(goodText, compiled);
        fprintf(stderr, "dev: cannot seek, the files of the last good script have mistakes now\n");
    }
}

void DevMode::TogglePause()
{
    if (engine->ClockHeld()) {
        engine->ReleaseClock();
    } else {
        engine->HoldClock(engine->Now());
    }
}

void DevMode::MarkLoopStart()
{
    loopStart = engine->Now();
    // A start at or after the end clears the end, so no loop runs until a later end is marked.
    if (loopEnd <= loopStart) loopEnd = 0;
}

void DevMode::MarkLoopEnd()
{
    loopEnd = engine->Now();
    // An end at or before the start clears both marks.
    if (loopEnd <= loopStart) loopStart = loopEnd = 0;
}

bool DevMode::Pressed(int key)
{
    if (!engine->Window()->KeyDown(key)) return false;
    const auto since = std::chrono::steady_clock::now() - started;
    return keys.DebounceKey(key,
                            static_cast<int32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count()));
}

void DevMode::Keys()
{
    const int32_t now = engine->Now();
    if (Pressed(kKeyLeft)) Seek(now - kSmallStep);
    if (Pressed(kKeyRight)) Seek(now + kSmallStep);
    if (Pressed(kKeyPageUp)) Seek(now - kLargeStep);
    if (Pressed(kKeyPageDown)) Seek(now + kLargeStep);
    if (Pressed(kKeyHome)) {
        // Home rebuilds at 0, the script's own start, which Seek's clamp would not allow.
        const ScriptFindings compiled = Build(goodText, 0, false);
        if (!compiled.empty()) {
            check(goodText, compiled);
            fprintf(stderr, "dev: cannot go to the start\n");
        }
    }
    if (Pressed(kKeyP)) TogglePause();
    if (Pressed(kKeyOpenBracket)) MarkLoopStart();
    if (Pressed(kKeyCloseBracket)) MarkLoopEnd();
}

std::string DevMode::Title()
{
    char text[400];
    int n = snprintf(text, sizeof text, "%s - %.3f s%s", engine->CompiledScript().title, Seconds(engine->Now()),
                     engine->ClockHeld() ? " (paused)" : "");
    // The loop text is added only when the first part fit; an n at or above the buffer size means
    // it was cut short.
    if (Looping() && n > 0 && n < static_cast<int>(sizeof text)) {
        snprintf(text + n, sizeof text - n, " [loop %.3f-%.3f s]", Seconds(loopStart), Seconds(loopEnd));
    }
    return text;
}

bool DevMode::Step()
{
    auto clock = std::chrono::steady_clock::now();
    if (clock - lastPoll >= std::chrono::milliseconds(kPollMs)) {
        lastPoll = clock;
        if (FilesChanged()) Reload();
    }
    Keys();
    const int32_t now = engine->Now();
    const int32_t duration = engine->CompiledScript().duration;
    // A loop jumps back to its start once the clock reaches its end. Without a loop, the clock is
    // held at the last millisecond when the demo ends.
    if (Looping() && now >= loopEnd) {
        Seek(loopStart);
    } else if (!engine->ClockHeld() && now >= duration) {
        engine->HoldClock(duration > 0 ? duration - 1 : 0);
    }
    if (clock - lastTitle >= std::chrono::milliseconds(100)) {
        lastTitle = clock;
        engine->Window()->SetTitle(Title().c_str());
    }
    return engine->RunFrame();
}

int DevMode::Run(int32_t start, const std::vector<unsigned char>& text)
{
    Start(start, text);
    fprintf(stderr,
            "dev: watching %zu file(s); Left/Right seek 1 s, Page Up/Page Down 10 s, Home the start, "
            "P pause, [ and ] a loop, Escape ends\n",
            watched.size());
    while (Step()) {}
    engine->Finish();
    return 0;
}
