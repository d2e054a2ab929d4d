#ifndef QUORVEX_CAPTURE_VIDEO_QUALITY_H
#define QUORVEX_CAPTURE_VIDEO_QUALITY_H

#include <string>
#include <vector>

// What a render trades: the size of the file, the time it takes and how
// close its pictures come to the frames drawn. Every choice but lossless
// makes H.264 in 4:2:0 colour, which every player and browser plays.
enum class VideoQuality {
    kSmall,     // a file a twelfth the size, slower to make
    kNormal,    // the default: as fast as the encoder goes at a quality a viewer cannot tell from the frames
    kHigh,      // as close to the frames as 4:2:0 colour comes, slower to make
    kLossless,  // the frames themselves (RGB H.264): a master for editing, not for playing
};

// The names --quality takes, in the order above.
const std::vector<std::string>& VideoQualityNames();
// False when `name` is none of them.
bool ParseVideoQuality(const std::string& name, VideoQuality* quality);

// The ffmpeg arguments that encode the picture track at `quality`: the
// filters and the codec with its settings, from raw frames of the given
// size (rows bottom first) to the output's pixel format.
std::vector<std::string> VideoEncoderArguments(VideoQuality quality, int width, int height);

#endif
