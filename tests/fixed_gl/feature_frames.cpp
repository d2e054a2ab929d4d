/*
 * Stores frames as PAM files: a text header of keyword lines ending in ENDHDR, followed by the raw
 * RGBA bytes. The reader takes only WIDTH, HEIGHT and DEPTH from the header and ignores any other
 * keys.
 */
#include "tests/fixed_gl/feature_frames.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

std::string FeatureFramePath(const std::string& folder, const char* scene) { return folder + "/" + scene + ".pam"; }

bool WriteFeatureFrame(const std::string& path, const FeatureFrame& frame)
{
    std::ofstream out(path, std::ios::binary);
    out << "P7\nWIDTH " << frame.width << "\nHEIGHT " << frame.height
        << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    out.write(reinterpret_cast<const char*>(frame.rgba.data()), static_cast<std::streamsize>(frame.rgba.size()));
    return static_cast<bool>(out);
}

bool ReadFeatureFrame(const std::string& path, FeatureFrame* frame)
{
    std::ifstream in(path, std::ios::binary);
    std::string line;
    // The magic line must be exactly P7, with nothing after it.
    if (!std::getline(in, line) || line != "P7") return false;
    int width = 0, height = 0, depth = 0;
    while (std::getline(in, line) && line != "ENDHDR") {
        std::istringstream words(line);
        std::string key;
        int value = 0;
        // A line with no number leaves value at 0, and keys it does not know are skipped.
        words >> key >> value;
        if (key == "WIDTH") width = value;
        if (key == "HEIGHT") height = value;
        if (key == "DEPTH") depth = value;
    }
    // The 4096 limit caps the allocation at 4096 × 4096 × 4 bytes, which is 64 MiB.
    if (width <= 0 || height <= 0 || depth != 4 || width > 4096 || height > 4096) return false;
    frame->width = width;
    frame->height = height;
    frame->rgba.resize(static_cast<size_t>(width) * height * 4);
    in.read(reinterpret_cast<char*>(frame->rgba.data()), static_cast<std::streamsize>(frame->rgba.size()));
    // Returns false when the file holds fewer bytes than the header promises.
    return static_cast<bool>(in);
}
