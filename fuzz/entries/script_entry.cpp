#include <cstdio>
#include <string>

#include "app/register_scene_types.h"
#include "core/scene_registry.h"
#include "data/file_system.h"
#include "fuzz/entries/fuzz_entries.h"
#include "platform/message_box.h"
#include "script/script.h"
#include "script/script_files.h"
#include "tests/support/temp_folder.h"
#include "textures/texture_server.h"

namespace {

// The script is read through a FileReader, as the player reads it, from a
// temporary folder of this process's own, removed when the process ends. It
// also holds one small texture, so that "loadtexture" lines can succeed.
const std::string& Folder()
{
    static const TempFolder temp("quorvex-fuzz-script");
    static std::string folder;
    if (folder.empty() && temp.Made()) {
        folder = temp.Path() + "/";
        static const unsigned char kTga[18 + 2 * 2 * 3] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0};
        if (FILE* f = fopen((folder + "t.tga").c_str(), "wb")) {
            fwrite(kTga, 1, sizeof kTga, f);
            fclose(f);
        }
    }
    return folder;
}

}  // namespace

void FuzzScript(const uint8_t* data, size_t size)
{
    MessageBoxCapture quiet;  // boxes go nowhere while fuzzing
    if (g_sceneRegistry.count == 0) RegisterSceneTypes();
    const std::string& folder = Folder();
    if (folder.empty()) return;
    if (FILE* f = fopen((folder + "script.txt").c_str(), "wb")) {
        if (size) fwrite(data, 1, size, f);
        fclose(f);
    }
    FileSystem scriptFiles;
    FileSystem dataFiles;
    scriptFiles.Open(FileSystem::kModeDirectory, folder.c_str(), nullptr);
    dataFiles.Open(FileSystem::kModeDirectory, folder.c_str(), nullptr);
    TextureServer textures;
    g_textureServer = &textures;
    {
        Script script;
        if (scriptFiles.reader.Open("script.txt")) script.Compile(&scriptFiles.reader, &dataFiles);
    }
    g_textureServer = nullptr;
    ResetSceneTable();
    FindScriptFileUses(data, size);
}
