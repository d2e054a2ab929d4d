#ifndef QUORVEX_APP_PLAYER_OPTIONS_H
#define QUORVEX_APP_PLAYER_OPTIONS_H

#include <cstdint>
#include <string>

#include "capture/capture.h"

// Options for demo makers and tests. With none, the player plays the demo
// in the working directory.
struct PlayerOptions {
    bool help = false;
    bool version = false;
    bool check = false;
    bool capture = false;
    CaptureOptions captureOptions;  // also the clock of --render

    std::string dir;           // the demo's folder; empty: the working directory
    std::string pack;          // --pack: the pack instead of DIR/data.pak
    std::string passwordFile;  // --password-file
    int32_t width = 0;         // --size; 0: as the script says
    int32_t height = 0;
    int fullscreen = -1;    // 1 --fullscreen, 0 --windowed, -1 as the script says
    bool stretch = false;   // --stretch: the picture fills the window whatever its shape
    bool hasStart = false;  // --start / --from
    int32_t start = 0;
    bool dev = false;      // --dev: live reload, seek keys
    std::string render;    // --render OUT.mp4
    bool overlay = false;  // --overlay [all]
    bool overlayAll = false;
    std::string profile;          // --profile FILE.csv
    bool timeUntilDrawn = false;  // --time-drawing: scene times include the GL's drawing
    bool firstFrameTime = false;  // --first-frame-time
    bool verbose = false;         // --verbose: the libraries' own messages too
    bool sync = false;            // --sync [HOST:PORT]: follow the sync editor there
    std::string syncHost = "127.0.0.1";
    uint16_t syncPort = 1338;
};

// False (with a message in `error`) for options it does not understand.
bool ParsePlayerOptions(int argc, char** argv, PlayerOptions* options, std::string* error);

extern const char kPlayerUsage[];

#endif
