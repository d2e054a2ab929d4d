#ifndef QUORVEX_APP_SYNC_TRACKS_H
#define QUORVEX_APP_SYNC_TRACKS_H

#include <cstdint>
#include <string>
#include <vector>

// The tracks a demo asks the sync editor for: "INSTANCE:parameter" for every
// number parameter that an instance the script declares reads from command
// lines, instances in declaration order and each type's parameters in its
// table's order.
std::vector<std::string> DefaultSyncTrackNames(const unsigned char* script, uint32_t size);

// Empty when `name` is one of `known` (the names above); otherwise why the
// demo has no such track: no declared instance of that name, or no number
// parameter of that name that its command lines set.
std::string SyncTrackNameProblem(const std::string& name, const std::vector<std::string>& known);

#endif
