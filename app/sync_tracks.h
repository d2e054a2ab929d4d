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

#endif
