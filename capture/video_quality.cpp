#include "capture/video_quality.h"

namespace {

struct Setting {
    VideoQuality quality;
    const char* name;
    const char* codec;
    const char* preset;
    const char* rate;   // "-crf" or "-qp"
    const char* value;  // its value
    const char* x264;   // -x264-params; empty: none
};

// Chosen by measuring every preset and quality level on the sample demo
// against its lossless frames (docs/player.md, "Making a video").
const Setting kSettings[] = {
    {VideoQuality::kSmall, "small", "libx264", "medium", "-crf", "22", ""},
    {VideoQuality::kNormal, "normal", "libx264", "ultrafast", "-crf", "10", "chroma-qp-offset=-12:deblock=0,0"},
    {VideoQuality::kHigh, "high", "libx264", "fast", "-crf", "6", "chroma-qp-offset=-12"},
    {VideoQuality::kLossless, "lossless", "libx264rgb", "ultrafast", "-qp", "0", ""},
};

const Setting& SettingOf(VideoQuality quality)
{
    for (const Setting& s : kSettings)
        if (s.quality == quality) return s;
    return kSettings[1];
}

}  // namespace

const std::vector<std::string>& VideoQualityNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const Setting& s : kSettings)
            n.push_back(s.name);
        return n;
    }();
    return names;
}

bool ParseVideoQuality(const std::string& name, VideoQuality* quality)
{
    for (const Setting& s : kSettings) {
        if (name == s.name) {
            *quality = s.quality;
            return true;
        }
    }
    return false;
}

std::vector<std::string> VideoEncoderArguments(VideoQuality quality, int width, int height)
{
    const Setting& s = SettingOf(quality);
    // Rows come bottom first: the flip only turns ffmpeg's row pointers.
    std::string filters = "vflip";
    std::vector<std::string> colour;
    if (quality != VideoQuality::kLossless) {
        // 4:2:0 colour wants even sizes: an odd one gets a black row or column.
        if (width % 2 != 0 || height % 2 != 0) filters += ",pad=ceil(iw/2)*2:ceil(ih/2)*2";
        // The HD colours, said in the file, so that players turn them back
        // into the same RGB; rounded with care, which the pictures' fine
        // coloured lines show.
        filters +=
            ",scale=out_color_matrix=bt709:out_range=tv:flags=bicubic+accurate_rnd+full_chroma_int,format=yuv420p";
        colour = {"-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709"};
    }
    std::vector<std::string> args = {"-vf", filters, "-c:v", s.codec, "-preset", s.preset, s.rate, s.value};
    if (*s.x264) {
        args.push_back("-x264-params");
        args.push_back(s.x264);
    }
    args.insert(args.end(), colour.begin(), colour.end());
    return args;
}
