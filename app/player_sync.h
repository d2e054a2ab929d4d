#ifndef QUORVEX_APP_PLAYER_SYNC_H
#define QUORVEX_APP_PLAYER_SYNC_H

#include <memory>
#include <string>
#include <vector>

#include "app/player_options.h"
#include "sync/sync_files.h"
#include "sync/sync_track.h"

class DevMode;
class Engine;
class FileSystem;
class SyncClient;
class SyncLink;

// The demo's shipped sync files: the editor's project and the track files
// SAVE_TRACKS writes, by this base name in the demo's files.
extern const char kSyncFilePrefix[];

// The player's side of --sync: the tracks its script's instances offer,
// the client that follows the editor, and the link that hands both to the
// engine's frames.
class PlayerSync {
public:
    PlayerSync();
    ~PlayerSync();
    PlayerSync(const PlayerSync&) = delete;
    PlayerSync& operator=(const PlayerSync&) = delete;

    // After Engine::Setup, with the script it compiled. A run on a fixed
    // clock (`fixedClock`: a capture or render) fetches every track once and
    // plays them as they are; another follows the editor from frame to
    // frame, seeking through `dev` when live editing runs. `savePrefix` is
    // where SAVE_TRACKS writes ("DIR/sync"). False with a message when the
    // editor's address is not usable or a fetch found no editor.
    bool Start(const PlayerOptions& options, Engine* engine, const std::vector<unsigned char>& script, DevMode* dev,
               bool fixedClock, const std::string& savePrefix, std::string* error);

    // A run without the editor: the tracks the demo ships in `files` (pack
    // or folder) drive the scenes. What was wrong with the files is
    // returned; nothing is installed when no track has keys.
    std::vector<SyncFileFinding> StartFromFiles(Engine* engine, const std::vector<unsigned char>& script,
                                                FileSystem* files);

    // What --check says of the shipped sync files: damaged files, and tracks
    // of the project file that name no instance or parameter of the script.
    static std::vector<SyncFileFinding> Check(const std::vector<unsigned char>& script, FileSystem* files);

private:
    std::vector<unsigned char> script;
    SyncTracks tracks;
    std::unique_ptr<SyncClient> client;
    std::unique_ptr<SyncLink> link;
    Engine* engine = nullptr;
};

#endif
