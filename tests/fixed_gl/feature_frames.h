#ifndef QUORVEX_TESTS_FIXED_GL_FEATURE_FRAMES_H
#define QUORVEX_TESTS_FIXED_GL_FEATURE_FRAMES_H

#include <cstdint>
#include <string>
#include <vector>

// A feature scene's frame: RGBA bytes, top row first, as a PAM file keeps
// them (any viewer and ffmpeg read it).
struct FeatureFrame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

std::string FeatureFramePath(const std::string& folder, const char* scene);
bool WriteFeatureFrame(const std::string& path, const FeatureFrame& frame);
bool ReadFeatureFrame(const std::string& path, FeatureFrame* frame);

#endif
