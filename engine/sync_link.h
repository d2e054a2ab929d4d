#ifndef QUORVEX_ENGINE_SYNC_LINK_H
#define QUORVEX_ENGINE_SYNC_LINK_H

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "sync/sync_track.h"

class SyncClient;

// The sync editor's tracks driving the demo. A track named
// "INSTANCE:parameter" sets that number parameter of the declared instance
// every frame to its value at the frame's row, as a "command" line would;
// a track without keys leaves the script's value alone. With a client, the
// editor also steers: its row seeks, its pause holds the clock and the
// music, SAVE_TRACKS writes the track files, and the demo's row goes back
// to it while it plays.
class SyncLink : public FrameListener {
public:
    // How the demo goes to a time (the seek of live editing).
    using Seek = std::function<void(int32_t time)>;

    // `client` may be null: the tracks as they are, for a capture.
    SyncLink(Engine* engine, SyncTracks* tracks, SyncClient* client, Seek seek);

    // The editor's name in messages ("127.0.0.1:1338").
    void SetEditorName(const std::string& name) { editorName = name; }
    // SAVE_TRACKS writes PREFIX_NAME.track for each track.
    void SetSavePrefix(const std::string& prefix) { savePrefix = prefix; }
    // At the end of the script the clock stands still instead of the demo
    // ending, so the editor can go on steering it.
    void HoldAtEnd(bool on) { holdAtEnd = on; }

    void FrameStarting() override;
    void EventsFired(int32_t now) override;

    // The instance and parameter a track name means: split at its last
    // colon. False when it has none, or nothing before or after it.
    static bool SplitTrackName(const std::string& name, std::string* instance, std::string* parameter);

private:
    struct Target {
        std::string instance;
        std::string parameter;
        bool valid;
    };
    const Target& TargetOf(size_t track);
    void SaveTracks();

    Engine* engine;
    SyncTracks* tracks;
    SyncClient* client;
    Seek seek;
    std::string editorName;
    std::string savePrefix;
    bool holdAtEnd = false;
    std::vector<Target> targets;  // by track index
    std::chrono::steady_clock::time_point started;
};

#endif
