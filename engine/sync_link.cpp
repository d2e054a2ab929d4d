/*
 * Joins the sync editor to the engine as a FrameListener. FrameStarting advances the client by the
 * milliseconds since construction, applies the editor's seek, pause and save events, holds the
 * clock at the script's end when asked, and reports the current row. EventsFired runs after the
 * timeline's events for the frame and writes each keyed track's value into its target scene as a
 * float command. The targets vector caches split track names by track index and is filled on first
 * use.
 */
#include "engine/sync_link.h"

#include <cmath>
#include <cstdio>

#include "core/scene.h"
#include "core/scene_registry.h"
#include "sync/sync_client.h"
#include "sync/track_file.h"

SyncLink::SyncLink(Engine* e, SyncTracks* t, SyncClient* c, Seek s)
    : engine(e), tracks(t), client(c), seek(std::move(s)), started(std::chrono::steady_clock::now())
{
}

bool SyncLink::SplitTrackName(const std::string& name, std::string* instance, std::string* parameter)
{
    const size_t colon = name.rfind(':');
    // For example, "a:b" splits; ":b", "a:" and "ab" do not; and "x:y:z" gives instance "x:y" and
    // parameter "z".
    if (colon == std::string::npos || colon == 0 || colon + 1 == name.size()) return false;
    *instance = name.substr(0, colon);
    *parameter = name.substr(colon + 1);
    return true;
}

const SyncLink::Target& SyncLink::TargetOf(size_t track)
{
    // The cache grows up to the asked index, so tracks added later get entries; an entry, once
    // made, is never recomputed.
    while (targets.size() <= track) {
        Target target;
        target.valid = SplitTrackName(tracks->At(targets.size()).Name(), &target.instance, &target.parameter);
        targets.push_back(target);
    }
    return targets[track];
}

void SyncLink::SaveTracks()
{
    int saved = 0;
    for (size_t i = 0; i < tracks->Count(); ++i) {
        const SyncTrack& track = tracks->At(i);
        std::string error;
        if (SaveSyncTrackFile(SyncTrackFileName(savePrefix, track.Name()), track, &error)) {
            ++saved;
        } else {
            fprintf(stderr, "sync: cannot save the track \"%s\": %s\n", track.Name().c_str(), error.c_str());
        }
    }
    // The count includes only the files that were written.
    fprintf(stderr, "sync: saved %d track(s) as %s_*.track\n", saved, savePrefix.c_str());
}

void SyncLink::FrameStarting()
{
    if (!client) return;
    const int64_t ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    const SyncStep step = client->Update(ms);
    if (step.connected) fprintf(stderr, "sync: connected to the editor at %s\n", editorName.c_str());
    // The editor's cursor may have moved many rows since the last frame:
    // the demo goes to the last of them only.
    int32_t seekRow = -1;
    for (const SyncEvent& event : step.events) {
        switch (event.kind) {
            case SyncEvent::Kind::kSetRow:
                seekRow = event.row;
                break;
            case SyncEvent::Kind::kPause:
                // A pause holds at the current time only when the clock runs, and a resume
                // releases only a held clock, so a repeated event does nothing.
                if (event.paused && !engine->ClockHeld()) engine->HoldClock(engine->Now());
                if (!event.paused && engine->ClockHeld()) engine->ReleaseClock();
                break;
            case SyncEvent::Kind::kSaveTracks:
                SaveTracks();
                break;
        }
    }
    if (!step.closed.empty())
        fprintf(stderr, "sync: the connection to the editor at %s ended: %s; trying again every second\n",
                editorName.c_str(), step.closed.c_str());
    // The seek happens once, after all events, using the script's tempo to turn the row into a
    // time.
    if (seekRow >= 0 && seek) seek(engine->CompiledScript().tempo.TimeAtRow(seekRow));

    const int32_t duration = engine->CompiledScript().duration;
    // Holding at duration - 1 keeps Now() below the duration, so DrawFrame's end test never fires.
    // For example, 60000 is held at 59999.
    if (holdAtEnd && !engine->ClockHeld() && engine->Now() >= duration)
        engine->HoldClock(duration > 0 ? duration - 1 : 0);
    if (!engine->ClockHeld()) {
        // The row is floored and reported only while the clock runs and the value fits in 0 to
        // INT32_MAX.
        const double row = std::floor(engine->CompiledScript().tempo.RowAt(engine->Now()));
        if (row >= 0 && row <= INT32_MAX) client->ReportRow(static_cast<int32_t>(row));
    }
}

void SyncLink::EventsFired(int32_t now)
{
    // Unlike the reported row, this one is not floored.
    const double row = engine->CompiledScript().tempo.RowAt(now);
    for (size_t i = 0; i < tracks->Count(); ++i) {
        const SyncTrack& track = tracks->At(i);
        if (track.Keys().empty()) continue;
        const Target& target = TargetOf(i);
        if (!target.valid) continue;
        // The scene is looked up by name each frame; a track whose instance is not found is
        // skipped.
        Scene* scene = FindScene(target.instance.c_str());
        if (scene) scene->CommandFloat(target.parameter.c_str(), static_cast<float>(track.ValueAt(row)));
    }
}
