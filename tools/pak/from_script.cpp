/*
 * Lists every file a demo script makes the player read: the script itself, the textures it loads,
 * the files its scene types read, the overlay files and the music, each looked for beside the
 * script. Finder appends to the two lists that FindDemoFiles returns, and it skips any name
 * already found or already missing under SameMemberName, so each file appears once. A required
 * file that is absent becomes a message tied to its script line. An absent overlay file is simply
 * left out.
 */
#include "tools/pak/from_script.h"

#include <algorithm>
#include <cstdio>

#include "base/read_file.h"
#include "core/scene_type_info.h"
#include "data/rarpack/pack_reader.h"
#include "diagnostics/overlay_files.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "script/script_files.h"

namespace {

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

class Finder {
public:
    Finder(const std::string& scriptPath, std::vector<DemoFile>* f, std::vector<MissingDemoFile>* m)
        : script(scriptPath), found(f), missing(m)
    {
        folder = FolderOf(scriptPath);
        // Folder names the message drops the folder's last character, so "demo/" reads "the folder
        // demo"; an empty folder means a bare script name.
        folderName = folder.empty() ? "the working directory" : "the folder " + folder.substr(0, folder.size() - 1);
    }

    // A file the player needs; `what` says what it is, before or around its name.
    void Need(int32_t line, const std::string& name, const std::string& before, const std::string& after)
    {
        // A second use of the same name, even spelled differently, adds neither a second member
        // nor a second message.
        if (Known(name)) return;
        const std::string where = script + ":" + std::to_string(line);
        if (!IsFile(folder + name)) {
            missingNames.push_back(name);
            missing->push_back({line, where + ": " + before + Quoted(name) + after + " is not in " + folderName});
            return;
        }
        found->push_back({folder + name, name, where});
    }

    // A file the player reads when it is there and does without otherwise.
    void Take(const std::string& name)
    {
        if (!Known(name) && IsFile(folder + name)) found->push_back({folder + name, name, ""});
    }

private:
    bool Known(const std::string& name) const
    {
        for (const DemoFile& f : *found) {
            if (SameMemberName(f.name.c_str(), name.c_str())) return true;
        }
        for (const std::string& m : missingNames) {
            if (SameMemberName(m.c_str(), name.c_str())) return true;
        }
        return false;
    }

    std::string script;
    std::string folder;
    std::string folderName;
    std::vector<DemoFile>* found;
    std::vector<MissingDemoFile>* missing;
    std::vector<std::string> missingNames;
};

}  // namespace

bool FindDemoFiles(const std::string& scriptPath, std::vector<DemoFile>* found, std::vector<MissingDemoFile>* missing)
{
    std::vector<unsigned char> text;
    if (!IsFile(scriptPath) || !ReadWholeFile(scriptPath, &text)) return false;
    // The script always becomes the first member, named "script.txt" whatever its file is called.
    found->push_back({scriptPath, "script.txt", ""});
    const std::vector<ScriptFileUse> uses = FindScriptFileUses(text.data(), text.size());

    // The script leads, then the pictures and models, then the music: a
    // solid pack keeps like next to like.
    Finder finder(scriptPath, found, missing);
    for (const ScriptFileUse& use : uses) {
        if (use.kind == ScriptFileUse::kTexture) finder.Need(use.line, use.name, "texture file ", "");
    }
    for (const ScriptFileUse& use : uses) {
        if (use.kind != ScriptFileUse::kSceneType) continue;
        const SceneTypeInfo* type = FindSceneTypeInfo(use.name.c_str());
        if (!type) continue;  // the compiler declares nothing for it
        for (const char* file : type->files) {
            // Null entries in the type's file list are passed over; the message reads e.g. <type>
            // reads "x", which is not in the folder demo.
            if (file) finder.Need(use.line, file, std::string(type->typeName) + " reads ", ", which");
        }
    }
    // Overlay files come after the models and before the music, and they are packed only if the
    // demo's folder has them.
    for (int i = 0; i < g_builtInOverlayFileCount; ++i)
        finder.Take(g_builtInOverlayFiles[i].name);
    for (const ScriptFileUse& use : uses) {
        if (use.kind == ScriptFileUse::kMusic) finder.Need(use.line, use.name, "music file ", "");
    }
    // Stable, so messages print in script order, and uses on one line keep their texture,
    // scene-type, music order.
    std::stable_sort(missing->begin(), missing->end(),
                     [](const MissingDemoFile& a, const MissingDemoFile& b) { return a.line < b.line; });
    return true;
}
