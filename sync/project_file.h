#ifndef QUORVEX_SYNC_PROJECT_FILE_H
#define QUORVEX_SYNC_PROJECT_FILE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sync/sync_track.h"

// The sync editor's project file (XML):
//   <sync rows="128"><tracks><track name="c:colorR">
//     <key row="0" value="0.5" interpolation="1"/> ...
//   </track></tracks></sync>
// Elements and attributes the reader does not know are passed over.
struct SyncProject {
    int32_t rows = 0;  // the length the editor shows; 0 when the file has none
    std::vector<SyncTrack> tracks;
};

// False with a message ("line N: ...") for a file that is not well-formed
// XML, holds entity declarations, is no sync project, or has a track or key
// that is not whole: a track without a name or twice, a key outside a
// track, an attribute missing or not a number, a key a track cannot hold, a
// row keyed twice in one track.
bool ReadSyncProject(const uint8_t* data, size_t size, SyncProject* project, std::string* error);

// The project as the editor writes it. False when a track name holds a byte
// that XML cannot carry (a control character).
bool WriteSyncProject(const SyncProject& project, std::string* xml, std::string* error);

#endif
