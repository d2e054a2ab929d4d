#ifndef QUORVEX_TESTS_SUPPORT_PLAYER_RUN_H
#define QUORVEX_TESTS_SUPPORT_PLAYER_RUN_H

#include <string>
#include <vector>

// Runs build/quorvex in `folder` with `args`, no display and the dummy sound
// driver, plus the environment settings `env` ("NAME=value", which may
// replace those); returns its exit status and what it wrote on standard
// error.
struct PlayerResult {
    int status;
    std::string err;
};
PlayerResult RunPlayer(const std::string& folder, const std::vector<std::string>& args,
                       const std::vector<std::string>& env = {});

// A new empty folder under /tmp, and helpers to fill it.
std::string MakeTempFolder();
void WriteTextFile(const std::string& path, const std::string& text);
bool FileExists(const std::string& path);

// A PNG read back as RGB rows, top row first.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};
bool ReadPng(const std::string& path, RgbImage* image);

#endif
