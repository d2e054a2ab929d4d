#include "tests/support/player_run.h"

#include <png.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

extern char** environ;

PlayerResult RunPlayer(const std::string& folder, const std::vector<std::string>& args,
                       const std::vector<std::string>& env)
{
    // Standard error goes beside, never into, the folder the player runs in.
    char errTemplate[] = "/tmp/quorvex-stderr-XXXXXX";
    int fd = mkstemp(errTemplate);
    if (fd >= 0) close(fd);
    std::string errPath = errTemplate;
    std::string command = "cd '" + folder + "' && env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy";
    for (const std::string& e : env)
        command += " '" + e + "'";
    command += " '" + std::string(QUORVEX_BINARY_DIR) + "/quorvex'";
    for (const std::string& a : args)
        command += " '" + a + "'";
    command += " 2>'" + errPath + "' </dev/null >/dev/null";
    int raw = system(command.c_str());
    PlayerResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(errPath);
    std::stringstream ss;
    ss << in.rdbuf();
    result.err = ss.str();
    unlink(errPath.c_str());
    return result;
}

std::string MakeTempFolder()
{
    char tmpl[] = "/tmp/quorvex-test-XXXXXX";
    return mkdtemp(tmpl);
}

void WriteTextFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

bool FileExists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

bool ReadPng(const std::string& path, RgbImage* image)
{
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
    png.format = PNG_FORMAT_RGB;
    image->width = static_cast<int>(png.width);
    image->height = static_cast<int>(png.height);
    image->rgb.resize(PNG_IMAGE_SIZE(png));
    return png_image_finish_read(&png, nullptr, image->rgb.data(), 0, nullptr) != 0;
}
