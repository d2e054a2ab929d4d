// The sync client's readers on any bytes: the editor's command stream, a
// track file and a project file. Whatever the input, what they keep is a
// track a demo can play (keys sorted, one per row, known interpolations,
// finite values) and what the writers make of it reads back the same.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/entries/fuzz_entries.h"
#include "sync/project_file.h"
#include "sync/sync_protocol.h"
#include "sync/track_file.h"

namespace {

void Require(bool ok)
{
    if (!ok) abort();
}

void CheckKeys(const std::vector<SyncKey>& keys)
{
    for (size_t i = 0; i < keys.size(); ++i) {
        Require(CheckSyncKey(keys[i]) == nullptr);
        if (i > 0) Require(keys[i - 1].row < keys[i].row);
    }
}

void CheckTrack(const SyncTrack& track)
{
    CheckKeys(track.Keys());
    for (double row : {-1.0, 0.0, 0.5, 3.25, 1e9})
        Require(std::isfinite(track.ValueAt(row)));
}

bool SameKeys(const std::vector<SyncKey>& a, const std::vector<SyncKey>& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].row != b[i].row || a[i].value != b[i].value || a[i].interpolation != b[i].interpolation) return false;
    return true;
}

}  // namespace

void FuzzSyncStream(const uint8_t* data, size_t size)
{
    if (size < 2) return;
    // The first byte: whether the greeting is given for free, how many tracks
    // the demo asks for, and when it reports rows; the second: how the rest
    // is cut into the pieces a socket hands over.
    const uint8_t setup = data[0];
    const size_t piece = data[1] % 16 + 1;
    data += 2;
    size -= 2;
    SyncTracks tracks;
    const int count = 1 + (setup >> 1) % 4;
    for (int i = 0; i < count; ++i)
        tracks.Add("t:" + std::to_string(i));
    SyncProtocol protocol(&tracks);
    protocol.Start();
    protocol.TakeOutput();
    if (setup & 1) {
        const std::string greeting = "hello, demo!";
        Require(protocol.Feed(reinterpret_cast<const uint8_t*>(greeting.data()), greeting.size()));
    }
    int32_t row = 0;
    for (size_t at = 0; at < size; at += piece) {
        const size_t n = size - at < piece ? size - at : piece;
        const bool ok = protocol.Feed(data + at, n);
        Require(ok != protocol.Failed());
        if (!ok) break;
        if (setup & 8) protocol.ReportRow(row++);
        if (at == piece * 3 && (setup & 16)) tracks.Add("late");
        protocol.TakeOutput();
        for (const SyncEvent& e : protocol.TakeEvents())
            Require(e.kind != SyncEvent::Kind::kSetRow || e.row >= 0);
    }
    if (protocol.Failed()) {
        Require(!protocol.Error().empty());
        Require(protocol.TakeOutput().empty());
    }
    for (size_t i = 0; i < tracks.Count(); ++i)
        CheckTrack(tracks.At(i));
}

void FuzzSyncTrackFile(const uint8_t* data, size_t size)
{
    std::vector<SyncKey> keys;
    std::string error;
    if (!ReadSyncTrackBytes(data, size, &keys, &error)) {
        Require(!error.empty() && keys.empty());
        return;
    }
    CheckKeys(keys);
    SyncTrack track("t");
    track.ReplaceKeys(keys);
    CheckTrack(track);
    const std::vector<uint8_t> written = WriteSyncTrackBytes(track);
    std::vector<SyncKey> again;
    Require(ReadSyncTrackBytes(written.data(), written.size(), &again, &error));
    Require(SameKeys(keys, again));
}

void FuzzSyncProject(const uint8_t* data, size_t size)
{
    SyncProject project;
    std::string error;
    if (!ReadSyncProject(data, size, &project, &error)) {
        Require(!error.empty() && project.tracks.empty());
        return;
    }
    Require(project.rows >= 0);
    for (const SyncTrack& track : project.tracks)
        CheckTrack(track);
    std::string xml;
    if (!WriteSyncProject(project, &xml, &error)) return;
    SyncProject again;
    Require(ReadSyncProject(reinterpret_cast<const uint8_t*>(xml.data()), xml.size(), &again, &error));
    Require(again.rows == project.rows && again.tracks.size() == project.tracks.size());
    for (size_t i = 0; i < again.tracks.size(); ++i) {
        Require(again.tracks[i].Name() == project.tracks[i].Name());
        Require(SameKeys(again.tracks[i].Keys(), project.tracks[i].Keys()));
    }
}
