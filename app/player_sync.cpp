/*
 * Links the engine to sync tracks whose names the script asks for. Start with a fixed clock
 * fetches every track once and plays them through a link with no client. Otherwise it keeps a live
 * client, so the editor seeks and steers past the script's end. StartFromFiles reads saved track
 * files and installs a link only when a track has keys. Check reads those files just for findings.
 * The engine's frame listener points at link, so the destructor clears it first.
 */
#include "app/player_sync.h"

#include <cstdio>

#include "app/sync_tracks.h"
#include "engine/dev_mode.h"
#include "engine/engine.h"
#include "engine/sync_link.h"
#include "platform/tcp_socket.h"
#include "sync/sync_client.h"

namespace {

// A capture waits this long in all for the editor, and takes the tracks as
// complete once it has been quiet this long.
const int64_t kFetchTimeoutMs = 5000;
const int64_t kFetchQuietMs = 300;

}  // namespace

// main passes the demo's prefix plus this as the save prefix, and Check names its findings
// "sync.rocket".
const char kSyncFilePrefix[] = "sync";

PlayerSync::PlayerSync() = default;

PlayerSync::~PlayerSync()
{
    // engine stays null when neither Start nor StartFromFiles ran, and then there is no listener
    // to clear.
    if (engine) engine->SetFrameListener(nullptr);
}

bool PlayerSync::Start(const PlayerOptions& options, Engine* e, const std::vector<unsigned char>& text, DevMode* dev,
                       bool fixedClock, const std::string& savePrefix, std::string* error)
{
    engine = e;
    // Kept as a copy because the seek callback rebuilds from this text later.
    script = text;
    const std::string editor = options.syncHost + ":" + std::to_string(options.syncPort);
    TcpAddress address;
    std::string why;
    // The address is resolved before any track is added or any link is made.
    if (!ResolveTcpAddress(options.syncHost, options.syncPort, &address, &why)) {
        *error = "--sync: " + why;
        return false;
    }
    for (const std::string& name : ReadSyncTrackNames(script.data(), static_cast<uint32_t>(script.size())).asked)
        tracks.Add(name);

    if (fixedClock) {
        // Waits at most kFetchTimeoutMs in all, and takes the tracks as complete after
        // kFetchQuietMs of quiet.
        if (!FetchSyncTracks(&tracks, address, kFetchQuietMs, kFetchTimeoutMs, &why)) {
            *error = "--sync: " + editor + ": " + why;
            return false;
        }
        fprintf(stderr, "sync: %zu track(s) fetched from the editor at %s\n", tracks.Count(), editor.c_str());
        link = std::make_unique<SyncLink>(engine, &tracks, nullptr, nullptr);
        engine->SetFrameListener(link.get());
        return true;
    }

    client = std::make_unique<SyncClient>(&tracks, address);
    // Without dev mode, time is clamped into [1, duration - 1]. With a duration of 60000, a seek
    // to 75000 becomes 59999 and one to 0 becomes 1.
    auto seek = [this, dev](int32_t time) {
        if (dev) {
            dev->Seek(time);
            return;
        }
        const int32_t duration = engine->CompiledScript().duration;
        if (time >= duration) time = duration - 1;
        if (time < 1) time = 1;  // 0 would mean the script's own start
        if (!engine->Rebuild(script.data(), static_cast<uint32_t>(script.size()), time, false).empty())
            fprintf(stderr, "sync: cannot seek, the script's files have mistakes now\n");
    };
    link = std::make_unique<SyncLink>(engine, &tracks, client.get(), seek);
    link->SetEditorName(editor);
    link->SetSavePrefix(savePrefix);
    // The editor steers until the player is closed, past the script's end too.
    link->HoldAtEnd(true);
    // With this off, the engine does not end when the script's duration is reached.
    engine->SetEndAtDuration(false);
    engine->SetFrameListener(link.get());
    fprintf(stderr, "sync: following the editor at %s with %zu track(s)\n", editor.c_str(), tracks.Count());
    return true;
}

std::vector<SyncFileFinding> PlayerSync::StartFromFiles(Engine* e, const std::vector<unsigned char>& text,
                                                        FileSystem* files)
{
    engine = e;
    for (const std::string& name : ReadSyncTrackNames(text.data(), static_cast<uint32_t>(text.size())).asked)
        tracks.Add(name);
    const SyncFilesRead read = ReadSyncFiles(files, kSyncFilePrefix, &tracks);
    // With no keys in any track, no link or listener is installed.
    if (read.tracksWithKeys > 0) {
        link = std::make_unique<SyncLink>(engine, &tracks, nullptr, nullptr);
        engine->SetFrameListener(link.get());
    }
    return read.findings;
}

std::vector<SyncFileFinding> PlayerSync::Check(const std::vector<unsigned char>& text, FileSystem* files)
{
    const SyncTrackNames names = ReadSyncTrackNames(text.data(), static_cast<uint32_t>(text.size()));
    const std::vector<std::string>& known = names.all;
    SyncTracks tracks;
    for (const std::string& name : names.asked)
        tracks.Add(name);
    SyncFilesRead read = ReadSyncFiles(files, kSyncFilePrefix, &tracks);
    // Each name in the sync project is checked against all names the script knows, and findings
    // are put on the sync.rocket file.
    for (const std::string& name : read.projectTracks) {
        const std::string problem = SyncTrackNameProblem(name, known);
        if (!problem.empty()) read.findings.push_back({std::string(kSyncFilePrefix) + ".rocket", problem});
    }
    return read.findings;
}
