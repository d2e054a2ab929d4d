#ifndef QUORVEX_SYNC_SYNC_TRACK_H
#define QUORVEX_SYNC_SYNC_TRACK_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// How a key's value goes over to the next key's.
enum SyncInterpolation : uint8_t {
    kSyncStep = 0,
    kSyncLinear = 1,
    kSyncSmooth = 2,
    kSyncRamp = 3,
};
const uint8_t kSyncInterpolationLast = kSyncRamp;

struct SyncKey {
    int32_t row;
    float value;
    uint8_t interpolation;
};

// Null for a key a track can hold; otherwise what is wrong with it (an
// interpolation it does not know, a value that is not a finite number).
const char* CheckSyncKey(const SyncKey& key);

// Sorts keys by row. False, with the row in `repeated`, when two keys
// share a row.
bool SortSyncKeys(std::vector<SyncKey>* keys, int32_t* repeated);

// A named track: keys sorted by row, no two at one row.
class SyncTrack {
public:
    explicit SyncTrack(std::string name) : name(std::move(name)) {}

    const std::string& Name() const { return name; }
    const std::vector<SyncKey>& Keys() const { return keys; }

    // Inserts the key, or replaces the one at its row.
    void SetKey(const SyncKey& key);
    void DeleteKey(int32_t row);
    void Clear() { keys.clear(); }
    // Keys sorted by row with no row twice (SortSyncKeys makes them so).
    void ReplaceKeys(std::vector<SyncKey> sorted) { keys = std::move(sorted); }

    // The value at a fractional row: 0 with no keys, the first key's value
    // before it, the last key's at and after it, and between two keys the
    // earlier key's interpolation towards the later one.
    double ValueAt(double row) const;

private:
    std::string name;
    std::vector<SyncKey> keys;
};

// The tracks a demo uses, in the order they were added; an index stays
// valid for the life of the set.
class SyncTracks {
public:
    // The index of the track of that name, added when new. -1 for a name
    // the editor refuses (empty, or holding a zero byte).
    int Add(const std::string& name);
    // -1 when there is none.
    int Find(const std::string& name) const;

    size_t Count() const { return tracks.size(); }
    SyncTrack& At(size_t index) { return tracks[index]; }
    const SyncTrack& At(size_t index) const { return tracks[index]; }

    void ClearKeys();

private:
    std::vector<SyncTrack> tracks;
};

#endif
