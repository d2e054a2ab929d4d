#ifndef QUORVEX_SYNC_TRACK_FILE_H
#define QUORVEX_SYNC_TRACK_FILE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sync/sync_track.h"

// The file of one track: PREFIX_NAME.track, NAME encoded so that any bytes
// make a file name: letters, digits, '.', '_' and '/' stay, every other
// byte is '-' and two upper-case hex digits ("c:colorR" -> "c-3AcolorR").
std::string EncodeSyncTrackName(const std::string& name);
std::string SyncTrackFileName(const std::string& prefix, const std::string& name);

// The file's bytes: a key count, then each key's row, value and
// interpolation (4 + 4 + 1 bytes), least significant byte first.
std::vector<uint8_t> WriteSyncTrackBytes(const SyncTrack& track);

// Reads a track file's bytes into sorted keys. False with a message for a
// count that is negative or does not match the bytes, a key a track cannot
// hold, or two keys at one row.
bool ReadSyncTrackBytes(const uint8_t* data, size_t size, std::vector<SyncKey>* keys, std::string* error);

// Writes the track's file at `path` whole or not at all: into a file beside
// it first, which then takes its place.
bool SaveSyncTrackFile(const std::string& path, const SyncTrack& track, std::string* error);

#endif
