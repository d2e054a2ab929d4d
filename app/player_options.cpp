#include "app/player_options.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

const char kPlayerUsage[] =
    "usage: quorvex [options]\n"
    "Plays script.txt from data.pak in the working directory (or from loose files).\n"
    "\n"
    "  --check            compile the script and read its textures without opening a\n"
    "                     window; print every message as CAPTION: text on standard\n"
    "                     error; exit 1 when there was any\n"
    "  --capture DIR      play on a fixed-step clock without a display and write every\n"
    "                     frame to DIR/frame-NNNNNN.png and the music to DIR/audio.wav\n"
    "  --fps N            frames per second of the capture clock (default 60)\n"
    "  --frames T1,T2,... write only the frames at these script times (ms) as\n"
    "                     DIR/frame-T.png\n"
    "  --to MS            end the capture at this script time\n"
    "  --overlay [all]    show the profiling overlay from the first frame (with all,\n"
    "                     list the hidden scenes too)\n"
    "  --profile FILE     write one CSV row per frame: demo time, frame interval,\n"
    "                     scene pass and each drawn scene's render time (us)\n"
    "  --help             show this text\n"
    "\n"
    "Keys: Escape ends the demo, F12 shows the profiling overlay, space switches its\n"
    "scene list.\n";

namespace {

bool ParseInt(const char* text, long low, long high, int32_t* out)
{
    if (!text || !*text) return false;
    errno = 0;
    char* end = nullptr;
    long v = strtol(text, &end, 10);
    if (errno != 0 || *end != 0 || v < low || v > high) return false;
    *out = static_cast<int32_t>(v);
    return true;
}

bool ParseTimes(const char* text, std::vector<int32_t>* times)
{
    std::string list(text ? text : "");
    if (list.empty()) return false;
    size_t pos = 0;
    while (pos <= list.size()) {
        size_t comma = list.find(',', pos);
        if (comma == std::string::npos) comma = list.size();
        int32_t t = 0;
        if (!ParseInt(list.substr(pos, comma - pos).c_str(), INT32_MIN, INT32_MAX, &t)) return false;
        times->push_back(t);
        pos = comma + 1;
    }
    return true;
}

}  // namespace

bool ParsePlayerOptions(int argc, char** argv, PlayerOptions* o, std::string* error)
{
    bool captureOnly = false;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!strcmp(a, "--help") || !strcmp(a, "-h")) {
            o->help = true;
        } else if (!strcmp(a, "--check")) {
            o->check = true;
        } else if (!strcmp(a, "--capture")) {
            if (!value || !*value) { *error = "--capture needs a folder"; return false; }
            o->capture = true;
            o->captureOptions.dir = value;
            ++i;
        } else if (!strcmp(a, "--fps")) {
            if (!ParseInt(value, 1, 1000, &o->captureOptions.fps)) {
                *error = "--fps needs a whole number from 1 to 1000";
                return false;
            }
            captureOnly = true;
            ++i;
        } else if (!strcmp(a, "--frames")) {
            if (!ParseTimes(value, &o->captureOptions.frames)) {
                *error = "--frames needs a comma-separated list of times in ms";
                return false;
            }
            captureOnly = true;
            ++i;
        } else if (!strcmp(a, "--to")) {
            if (!ParseInt(value, 0, INT32_MAX, &o->captureOptions.to)) {
                *error = "--to needs a time in ms";
                return false;
            }
            captureOnly = true;
            ++i;
        } else if (!strcmp(a, "--overlay")) {
            o->overlay = true;
            if (value && !strcmp(value, "all")) {
                o->overlayAll = true;
                ++i;
            }
        } else if (!strcmp(a, "--profile")) {
            if (!value || !*value) { *error = "--profile needs a file name"; return false; }
            o->profile = value;
            ++i;
        } else {
            *error = std::string("unknown option ") + a;
            return false;
        }
    }
    if (captureOnly && !o->capture) {
        *error = "--fps, --frames and --to go with --capture";
        return false;
    }
    if (o->check && o->capture) {
        *error = "--check and --capture cannot be combined";
        return false;
    }
    return true;
}
