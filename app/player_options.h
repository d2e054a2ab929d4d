#ifndef QUORVEX_APP_PLAYER_OPTIONS_H
#define QUORVEX_APP_PLAYER_OPTIONS_H

#include <string>

#include "core/capture.h"

// Options for demo makers and tests. With none, the player plays the demo
// in the working directory.
struct PlayerOptions {
    bool help = false;
    bool check = false;
    bool capture = false;
    CaptureOptions captureOptions;
    bool overlay = false;       // --overlay [all]
    bool overlayAll = false;
    std::string profile;        // --profile FILE.csv
};

// False (with a message in `error`) for options it does not understand.
bool ParsePlayerOptions(int argc, char** argv, PlayerOptions* options, std::string* error);

extern const char kPlayerUsage[];

#endif
