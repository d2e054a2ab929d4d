#pragma once
// Every file of the sample demo, built in memory, and writing them out.
#include <cstdint>
#include <string>
#include <vector>

struct AssetFile {
    std::string name;
    std::vector<uint8_t> bytes;
};

// Builds all assets. On failure returns false and sets `error`.
bool BuildAssets(std::vector<AssetFile>& files, std::string& error);

// Writes the files into `directory` (created when missing; its parent must
// exist), each through a temporary name and a rename so that an interrupted
// run leaves no half file.
bool WriteAssets(const std::vector<AssetFile>& files, const std::string& directory, std::string& error);
