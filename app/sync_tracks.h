#ifndef QUORVEX_APP_SYNC_TRACKS_H
#define QUORVEX_APP_SYNC_TRACKS_H

#include <cstdint>
#include <string>
#include <vector>

// The sync tracks a script offers, named "INSTANCE:parameter".
struct SyncTrackNames {
    // Every number parameter that an instance the script declares reads
    // from command lines: instances in declaration order, each type's
    // parameters in its table's order.
    std::vector<std::string> all;
    // What the player asks the editor for: the script's "synctrack" lines
    // in their order when it has any, else all of them.
    std::vector<std::string> asked;
};

SyncTrackNames ReadSyncTrackNames(const unsigned char* script, uint32_t size);

// Empty when `name` is one of `known` (SyncTrackNames::all); otherwise why
// the demo has no such track: no declared instance of that name, or no
// number parameter of that name that its command lines set.
std::string SyncTrackNameProblem(const std::string& name, const std::vector<std::string>& known);

#endif
