/*
 * Turns the player's command line into a PlayerOptions and holds the usage text.
 * ParsePlayerOptions walks argv once and matches each word against the options. An option that
 * takes a value consumes the next word, and small helpers check that value's form and range. A
 * word without a leading dash is the demo folder, and only one is allowed. After the walk,
 * cross-checks reject options given without the mode they belong to, and any two of --check,
 * --capture, --render and --dev together. Every failure fills `error` and returns false at once,
 * so fields set before it stay set.
 */
#include "app/player_options.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "capture/video_quality.h"

// main prints this on standard output for --help, and on standard error after a parse error. The
// sync default it names matches the syncHost and syncPort defaults in PlayerOptions.
const char kPlayerUsage[] =
    "usage: quorvex [options] [DIR]\n"
    "Plays script.txt from DIR/data.pak, or from loose files in DIR when there is no\n"
    "pack (DIR: default the working directory).\n"
    "\n"
    "  --pack FILE        read the demo from this pack instead of DIR/data.pak\n"
    "  --password-file FILE\n"
    "                     the pack's password is the first line of FILE (else the\n"
    "                     environment variable QUORVEX_PACK_PASSWORD, else the\n"
    "                     password built into the player)\n"
    "  --size WxH         window (or video) size instead of the script's\n"
    "  --fullscreen       full screen, whatever the script says\n"
    "  --windowed         in a window, whatever the script says\n"
    "  --stretch          stretch the picture to the window, screen or video; without\n"
    "                     it the picture keeps the shape of the script's window size,\n"
    "                     centred between black bars\n"
    "  --start MS         begin at this script time (--from is the same)\n"
    "  --dev              live editing: reload the script and its files when they\n"
    "                     change; seek keys (see docs/player.md)\n"
    "  --check            compile the script and read its files without opening a\n"
    "                     window; print every finding as FILE:LINE: message on\n"
    "                     standard error; exit 1 when there was any\n"
    "  --render OUT.mp4   render the demo headless into an MP4 with its music\n"
    "                     (needs ffmpeg); --fps, --size, --from and --to apply\n"
    "  --quality Q        the render's quality: small (a smaller file), normal (the\n"
    "                     default, the quickest), high (closer to the frames, slower)\n"
    "                     or lossless (the frames themselves, for editing)\n"
    "  --capture DIR      play on a fixed-step clock without a display and write every\n"
    "                     frame to DIR/frame-NNNNNN.png and the music to DIR/audio.wav\n"
    "  --fps N            frames per second of the capture or render clock (default 60)\n"
    "  --frames T1,T2,... write only the frames at these script times (ms) as\n"
    "                     DIR/frame-T.png\n"
    "  --to MS            end the capture or render at this script time\n"
    "  --frame-sums       with --capture: write one line per frame to\n"
    "                     DIR/frame-sums.txt (index, script time, a 64-bit sum of\n"
    "                     its pixels) instead of PNG files, to compare runs\n"
    "  --version          show the version\n"
    "  --overlay [all]    show the profiling overlay from the first frame (with all,\n"
    "                     list the hidden scenes too)\n"
    "  --profile FILE     write one CSV row per frame: demo time, frame interval,\n"
    "                     scene pass and each drawn scene's render time (us)\n"
    "  --time-drawing     time each scene (profile and overlay) until the GL has\n"
    "                     drawn it, not only until its calls return; slower frames\n"
    "  --first-frame-time print the wall-clock time (s since 1970) at which the first\n"
    "                     frame was drawn, for start-up timings\n"
    "  --verbose          let the sound system and the libraries under the player\n"
    "                     (ALSA, SDL, libopenmpt) print their own messages too\n"
    "  --sync [HOST:PORT] follow the sync editor (GNU Rocket) there (default\n"
    "                     127.0.0.1:1338): its tracks drive scene parameters, it\n"
    "                     seeks and pauses; with --capture or --render its tracks\n"
    "                     are fetched once (see docs/sync.md)\n"
    "  --help             show this text\n"
    "\n"
    "Keys: Escape ends the demo, F12 shows the profiling overlay, space switches its\n"
    "scene list. With --dev: Left/Right seek 1 s, Page Up/Page Down 10 s, Home to the\n"
    "start, P pauses, [ and ] set a loop range.\n"
    "\n"
    "A window needs a display; without one, use --render or --capture. Ctrl-C ends\n"
    "any run cleanly: a capture keeps the files it wrote, a render is abandoned.\n";

namespace {

// Accepts only a whole decimal number in [low, high]. Null, empty, trailing text ("12ms") or
// overflow fails, and `out` is written only on success. Because strtol is used, leading blanks and
// a sign are let through.
bool ParseInt(const char* text, long low, long high, int32_t* out)
{
    // A null text is what callers pass when the option is the last word of argv.
    if (!text || !*text) return false;
    // strtol sets errno only on overflow, so a stale value from earlier would fail a good number.
    errno = 0;
    char* end = nullptr;
    long v = strtol(text, &end, 10);
    // For "12ms", end points at 'm' and the word is refused; the range check then turns away, for
    // example, "--fps 0" against low 1.
    if (errno != 0 || *end != 0 || v < low || v > high) return false;
    *out = static_cast<int32_t>(v);
    return true;
}

// Splits on commas, and each piece must be a whole int32: "100,250" pushes 100 and then 250. Times
// pushed before a bad piece stay in the vector, though the caller then fails.
bool ParseTimes(const char* text, std::vector<int32_t>* times)
{
    std::string list(text ? text : "");
    if (list.empty()) return false;
    size_t pos = 0;
    // The `<=` makes a trailing comma yield one more, empty piece, which is refused. For "1,", "1"
    // is read and pos becomes 2, equal to the size; find then gives npos, the piece is "", and the
    // call fails. After the last real piece, pos is size + 1 and the loop ends.
    while (pos <= list.size()) {
        size_t comma = list.find(',', pos);
        if (comma == std::string::npos) comma = list.size();
        int32_t t = 0;
        // Negative times are let through here, as INT32_MIN is the lower bound.
        if (!ParseInt(list.substr(pos, comma - pos).c_str(), INT32_MIN, INT32_MAX, &t)) return false;
        times->push_back(t);
        pos = comma + 1;
    }
    return true;
}

// "HOST:PORT" (HOST may be empty for the default, or an IPv6 address in
// brackets). Only a word of that form is the option's value, so
// "--sync DIR" still names the demo folder.
bool IsHostPort(const char* text)
{
    // A word starting with a dash is the next option, not a value. strrchr takes the last colon,
    // so "[::1]:1338" splits before "1338". Only digits may follow that colon: "demo" or
    // "host:abc" is not taken as the value, and a word with no colon is never taken.
    if (!text || !*text || text[0] == '-') return false;
    const char* colon = strrchr(text, ':');
    return colon && colon[1] && strspn(colon + 1, "0123456789") == strlen(colon + 1);
}

bool ParseHostPort(const char* text, std::string* host, uint16_t* port)
{
    // colon is never null here, because the caller runs IsHostPort first.
    const char* colon = strrchr(text, ':');
    int32_t number = 0;
    // "99999" passes IsHostPort on its digits but fails this 1 to 65535 range, so parsing reports
    // the port error.
    if (!ParseInt(colon + 1, 1, 65535, &number)) return false;
    std::string h(text, colon - text);
    // "[::1]" becomes "::1"; a bare IPv6 address without brackets is split at its last colon
    // anyway.
    if (h.size() >= 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
    // An empty host, as in ":1339", keeps the default syncHost.
    if (!h.empty()) *host = h;
    *port = static_cast<uint16_t>(number);
    return true;
}

// "small, normal, high or lossless".
std::string QualityChoices()
{
    // With four names the result is "a, b, c or d": the first gets no separator, the last " or ",
    // the others ", ".
    const std::vector<std::string>& names = VideoQualityNames();
    std::string text;
    for (size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    return text;
}

// "WxH", each from 16 to 16384 pixels.
bool ParseSize(const char* text, int32_t* width, int32_t* height)
{
    // Splits at the first 'x': "1920x1080" gives 1920 and 1080. "1920x", "x1080" or "1920X1080"
    // fails, and width may already be written when height fails.
    if (!text) return false;
    const char* x = strchr(text, 'x');
    if (!x) return false;
    std::string w(text, x - text);
    return ParseInt(w.c_str(), 16, 16384, width) && ParseInt(x + 1, 16, 16384, height);
}

}  // namespace

// These flags remember options that need another mode, because the mode may come later on the
// line; they are checked after the loop.
bool ParsePlayerOptions(int argc, char** argv, PlayerOptions* o, std::string* error)
{
    bool clockOption = false;
    bool framesOption = false;
    bool qualityOption = false;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        // null on the last word. Each branch that uses the value steps i past it, so the value is
        // not read again as an option or folder.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!strcmp(a, "--help") || !strcmp(a, "-h")) {
            o->help = true;
        } else if (!strcmp(a, "--version")) {
            o->version = true;
        } else if (!strcmp(a, "--check")) {
            o->check = true;
        } else if (!strcmp(a, "--dev")) {
            o->dev = true;
        } else if (!strcmp(a, "--fullscreen")) {
            // --fullscreen and --windowed share one field, so the later of the two wins.
            o->fullscreen = 1;
        } else if (!strcmp(a, "--windowed")) {
            o->fullscreen = 0;
        } else if (!strcmp(a, "--stretch")) {
            o->stretch = true;
        } else if (!strcmp(a, "--capture")) {
            // An empty word, as from "--capture ''", is refused like a missing one.
            if (!value || !*value) {
                *error = "--capture needs a folder";
                return false;
            }
            o->capture = true;
            o->captureOptions.dir = value;
            ++i;
        } else if (!strcmp(a, "--render")) {
            if (!value || !*value) {
                *error = "--render needs an output file";
                return false;
            }
            o->render = value;
            ++i;
        } else if (!strcmp(a, "--quality")) {
            // The error lists the accepted names built by QualityChoices.
            if (!value || !ParseVideoQuality(value, &o->captureOptions.quality)) {
                *error = "--quality needs " + QualityChoices();
                return false;
            }
            qualityOption = true;
            ++i;
        } else if (!strcmp(a, "--pack")) {
            if (!value || !*value) {
                *error = "--pack needs a pack file";
                return false;
            }
            o->pack = value;
            ++i;
        } else if (!strcmp(a, "--password-file")) {
            if (!value || !*value) {
                *error = "--password-file needs a file";
                return false;
            }
            o->passwordFile = value;
            ++i;
        } else if (!strcmp(a, "--size")) {
            if (!ParseSize(value, &o->width, &o->height)) {
                *error = "--size needs WIDTHxHEIGHT, each from 16 to 16384 (for example 1920x1080)";
                return false;
            }
            ++i;
        } else if (!strcmp(a, "--start") || !strcmp(a, "--from")) {
            // hasStart keeps an explicit 0 apart from no option; main then sets the script's start
            // to 0.
            if (!ParseInt(value, 0, INT32_MAX, &o->start)) {
                *error = std::string(a) + " needs a time in ms";
                return false;
            }
            o->hasStart = true;
            ++i;
        } else if (!strcmp(a, "--fps")) {
            // fps must be from 1 to 1000.
            if (!ParseInt(value, 1, 1000, &o->captureOptions.fps)) {
                *error = "--fps needs a whole number from 1 to 1000";
                return false;
            }
            clockOption = true;
            ++i;
        } else if (!strcmp(a, "--frames")) {
            if (!ParseTimes(value, &o->captureOptions.frames)) {
                *error = "--frames needs a comma-separated list of times in ms";
                return false;
            }
            framesOption = true;
            ++i;
        } else if (!strcmp(a, "--to")) {
            if (!ParseInt(value, 0, INT32_MAX, &o->captureOptions.to)) {
                *error = "--to needs a time in ms";
                return false;
            }
            clockOption = true;
            ++i;
        } else if (!strcmp(a, "--frame-sums")) {
            o->captureOptions.frameSums = true;
        } else if (!strcmp(a, "--overlay")) {
            o->overlay = true;
            // Only the exact word "all" is consumed; any other next word is parsed as usual.
            if (value && !strcmp(value, "all")) {
                o->overlayAll = true;
                ++i;
            }
        } else if (!strcmp(a, "--profile")) {
            if (!value || !*value) {
                *error = "--profile needs a file name";
                return false;
            }
            o->profile = value;
            ++i;
        } else if (!strcmp(a, "--time-drawing")) {
            o->timeUntilDrawn = true;
        } else if (!strcmp(a, "--first-frame-time")) {
            o->firstFrameTime = true;
        } else if (!strcmp(a, "--verbose")) {
            o->verbose = true;
        } else if (!strcmp(a, "--sync")) {
            // Without a HOST:PORT word, the defaults from PlayerOptions stay.
            o->sync = true;
            if (IsHostPort(value)) {
                if (!ParseHostPort(value, &o->syncHost, &o->syncPort)) {
                    *error = "--sync needs HOST:PORT with a port from 1 to 65535";
                    return false;
                }
                ++i;
            }
        } else if (a[0] == '-' && a[1] != 0) {
            *error = std::string("unknown option ") + a;
            return false;
        } else if (o->dir.empty()) {
            o->dir = a;
        } else {
            *error = std::string("one demo folder only (") + o->dir + " and " + a + ")";
            return false;
        }
    }
    // A render is asked for exactly when --render gave a non-empty file.
    const bool render = !o->render.empty();
    // These checks run after the loop, so order on the line does not matter; --help and --version
    // do not skip them.
    if (framesOption && !o->capture) {
        *error = "--frames goes with --capture";
        return false;
    }
    if (qualityOption && !render) {
        *error = "--quality goes with --render";
        return false;
    }
    if (o->captureOptions.frameSums && !o->capture) {
        *error = "--frame-sums goes with --capture";
        return false;
    }
    if (clockOption && !o->capture && !render) {
        *error = "--fps, --frames and --to go with --capture or --render";
        return false;
    }
    // Only 1 is refused: --windowed (0) with a capture or render passes.
    if (o->fullscreen == 1 && (o->capture || render)) {
        *error = "--fullscreen needs a screen: --capture and --render draw at the script's size or --size";
        return false;
    }
    // For example, "--check --dev" counts 2 and fails; --sync is checked apart, since it goes with
    // every mode but --check.
    int modes = (o->check ? 1 : 0) + (o->capture ? 1 : 0) + (render ? 1 : 0) + (o->dev ? 1 : 0);
    if (modes > 1) {
        *error = "--check, --capture, --render and --dev cannot be combined";
        return false;
    }
    if (o->sync && o->check) {
        *error = "--sync goes with a run, --dev, --capture or --render, not with --check";
        return false;
    }
    return true;
}
