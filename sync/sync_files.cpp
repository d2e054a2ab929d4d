/*
 * Loads the keys a demo ships in two passes through the one FileReader. The first pass reads the
 * project file and copies keys only into tracks the set already has. The second pass reads each
 * set track's own file, and those keys replace what the project gave. A file that fails to parse
 * changes no track and adds a finding, while a missing file is skipped silently.
 */
#include "sync/sync_files.h"

#include "data/file_system.h"
#include "sync/project_file.h"
#include "sync/track_file.h"

SyncFilesRead ReadSyncFiles(FileSystem* files, const std::string& prefix, SyncTracks* tracks)
{
    SyncFilesRead read;
    FileReader& reader = files->reader;
    const std::string projectName = prefix + ".rocket";
    if (reader.Open(projectName.c_str())) {
        read.projectFound = true;
        SyncProject project;
        std::string error;
        if (ReadSyncProject(reader.Data(), reader.Size(), &project, &error)) {
            for (SyncTrack& track : project.tracks) {
                read.projectTracks.push_back(track.Name());
                const int index = tracks->Find(track.Name());
                // Project tracks the set does not have are still listed in projectTracks but give
                // no keys.
                if (index >= 0) tracks->At(static_cast<size_t>(index)).ReplaceKeys(track.Keys());
            }
        } else {
            read.findings.push_back({projectName, error});
        }
    }
    for (size_t i = 0; i < tracks->Count(); ++i) {
        SyncTrack& track = tracks->At(i);
        const std::string name = SyncTrackFileName(prefix, track.Name());
        if (!reader.Open(name.c_str())) continue;
        std::vector<SyncKey> keys;
        std::string error;
        if (ReadSyncTrackBytes(reader.Data(), reader.Size(), &keys, &error)) {
            track.ReplaceKeys(std::move(keys));
        } else {
            read.findings.push_back({name, error});
        }
    }
    reader.Close();
    // Counted after both passes, so a track keyed only by the project counts too.
    for (size_t i = 0; i < tracks->Count(); ++i)
        if (!tracks->At(i).Keys().empty()) ++read.tracksWithKeys;
    return read;
}
