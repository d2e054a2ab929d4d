/*
 * Keeps each track's keys sorted by row, with at most one key per row. SetKey and DeleteKey find
 * their place by binary search, and ValueAt interpolates between the keys around a row using the
 * earlier key's interpolation. SyncTracks holds tracks in insertion order and finds them by name,
 * so an index from Add or Find keeps naming the same track as more are added.
 */
#include "sync/sync_track.h"

#include <algorithm>
#include <cmath>

const char* CheckSyncKey(const SyncKey& key)
{
    if (key.interpolation > kSyncInterpolationLast) return "an interpolation above 3";
    if (!std::isfinite(key.value)) return "a value that is not a finite number";
    return nullptr;
}

bool SortSyncKeys(std::vector<SyncKey>* keys, int32_t* repeated)
{
    // stable_sort puts equal rows next to each other, so one pass over neighbours finds a repeat;
    // e.g. rows 4, 2, 4 sort to 2, 4, 4 and report 4.
    std::stable_sort(keys->begin(), keys->end(), [](const SyncKey& a, const SyncKey& b) { return a.row < b.row; });
    for (size_t i = 1; i < keys->size(); ++i) {
        if ((*keys)[i].row == (*keys)[i - 1].row) {
            *repeated = (*keys)[i].row;
            return false;
        }
    }
    return true;
}

namespace {

std::vector<SyncKey>::iterator FirstAtOrAfter(std::vector<SyncKey>* keys, int32_t row)
{
    return std::lower_bound(keys->begin(), keys->end(), row, [](const SyncKey& k, int32_t r) { return k.row < r; });
}

}  // namespace

void SyncTrack::SetKey(const SyncKey& key)
{
    auto at = FirstAtOrAfter(&keys, key.row);
    if (at != keys.end() && at->row == key.row) *at = key;
    else keys.insert(at, key);
}

void SyncTrack::DeleteKey(int32_t row)
{
    auto at = FirstAtOrAfter(&keys, row);
    if (at != keys.end() && at->row == row) keys.erase(at);
}

double SyncTrack::ValueAt(double row) const
{
    if (keys.empty()) return 0.0;
    // A row that is not a number counts as before the first key.
    if (!(row >= keys.front().row)) return keys.front().value;
    if (row >= keys.back().row) return keys.back().value;
    // The floored row is searched for; e.g. with keys at 0 and 10, row 2.5 floors to 2, next is
    // the key at 10, k0 is the key at 0, and t = 0.25.
    const double whole = std::floor(row);
    // The last key at or before the whole row; one follows it, as the row is
    // before the last key.
    auto next = std::upper_bound(keys.begin(), keys.end(), whole,
                                 [](double r, const SyncKey& k) { return r < static_cast<double>(k.row); });
    const SyncKey& k0 = *(next - 1);
    const SyncKey& k1 = *next;
    // t lies in [0, 1) because k0.row <= row < k1.row, and the difference is taken in double.
    const double t = (row - k0.row) / (static_cast<double>(k1.row) - k0.row);
    const double from = k0.value;
    const double span = static_cast<double>(k1.value) - from;
    switch (k0.interpolation) {
        case kSyncLinear:
            return from + span * t;
        case kSyncSmooth:
            // Smoothstep, 3t² - 2t³, which eases out of k0 and into k1.
            return from + span * (t * t * (3.0 - 2.0 * t));
        case kSyncRamp:
            return from + span * (t * t);
        default:
            // Any other interpolation holds k0's value until the next key.
            return from;
    }
}

int SyncTracks::Add(const std::string& name)
{
    // Empty names and names with a zero byte get -1; an existing name returns its index, so Add
    // never makes duplicates.
    if (name.empty() || name.find('\0') != std::string::npos) return -1;
    const int found = Find(name);
    if (found >= 0) return found;
    tracks.emplace_back(name);
    return static_cast<int>(tracks.size() - 1);
}

int SyncTracks::Find(const std::string& name) const
{
    for (size_t i = 0; i < tracks.size(); ++i)
        if (tracks[i].Name() == name) return static_cast<int>(i);
    return -1;
}

// Only keys are dropped; the tracks stay, so their indices remain the same.
void SyncTracks::ClearKeys()
{
    for (SyncTrack& track : tracks)
        track.Clear();
}
