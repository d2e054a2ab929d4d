#ifndef QUORVEX_FUZZ_ENTRIES_FUZZ_ENTRIES_H
#define QUORVEX_FUZZ_ENTRIES_FUZZ_ENTRIES_H

// What each fuzz target does with one input. The libFuzzer targets in fuzz/
// call these, and so does the test that replays the saved regression inputs
// in a plain build, so both exercise the same code.

#include <cstddef>
#include <cstdint>

// The pack reader: lists the archive's blocks and extracts every member with
// the pack password, and one name it does not hold.
void FuzzPackReader(const uint8_t* data, size_t size);

// The RAR 2.0 decompressor alone: the input is the packed data of one
// compressed member (see decompressor_entry.cpp for the few leading bytes
// that set its size and form).
void FuzzDecompressor(const uint8_t* data, size_t size);

// Format sniffing and the TGA, JPEG and PNG readers.
void FuzzImage(const uint8_t* data, size_t size);

// The script tokenizer and compiler, on the input as "script.txt", and the
// pack tool's reading of the files it names.
void FuzzScript(const uint8_t* data, size_t size);

// The music player's sources from memory: a sampled stream (libsndfile) and
// a tracker module (libopenmpt), each loaded, played a little and rewound.
void FuzzMusicStream(const uint8_t* data, size_t size);
void FuzzMusicModule(const uint8_t* data, size_t size);

// The model loader, and the writer's round trip of what it kept.
void FuzzModelLoader(const uint8_t* data, size_t size);

// The sync client: the editor's command stream into the protocol (see
// sync_entry.cpp for the two leading bytes that set it up), a track file,
// and the editor's project file, each with the writer's round trip.
void FuzzSyncStream(const uint8_t* data, size_t size);
void FuzzSyncTrackFile(const uint8_t* data, size_t size);
void FuzzSyncProject(const uint8_t* data, size_t size);

#endif
