#ifndef QUORVEX_SYNC_SYNC_FILES_H
#define QUORVEX_SYNC_SYNC_FILES_H

#include <string>
#include <vector>

#include "sync/sync_track.h"

class FileSystem;

// What reading a demo's sync files found wrong: the file (as the demo's
// files name it) and why it was refused.
struct SyncFileFinding {
    std::string file;
    std::string message;
};

// What a demo's sync files hold.
struct SyncFilesRead {
    std::vector<SyncFileFinding> findings;
    bool projectFound = false;
    std::vector<std::string> projectTracks;  // every track of the project file, in its order
    int tracksWithKeys = 0;                  // of the set, after reading
};

// Gives the tracks of `tracks` the keys the demo ships: the editor's project
// file PREFIX.rocket, then each track's own file PREFIX_NAME.track (what
// SAVE_TRACKS writes), which wins over the project for its track. A damaged
// file is left out whole, with its finding.
SyncFilesRead ReadSyncFiles(FileSystem* files, const std::string& prefix, SyncTracks* tracks);

#endif
