#include "app/demo_source.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "data/embedded_resources.h"
#include "data/file_system.h"
#include "data/pack_probe.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace {

const char kPackName[] = "data.pak";
const char kScriptName[] = "script.txt";

// The pack built into the program: the one entry of its table of embedded
// resources (cmake/EmbedPack.cmake); none in a player built without one.
const EmbeddedResource* BuiltInPack() { return g_embeddedResourceCount > 0 ? &g_embeddedResources[0] : nullptr; }

// The first line of a file, without its line end.
bool ReadFirstLine(const std::string& path, std::string* line)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::getline(in, *line);
    while (!line->empty() && (line->back() == '\r' || line->back() == '\n'))
        line->pop_back();
    return true;
}

}  // namespace

bool DemoSource::Resolve(const PlayerOptions& options, std::string* error)
{
    if (!options.dir.empty()) {
        if (!IsFolder(options.dir)) {
            *error = "no folder " + options.dir;
            return false;
        }
        prefix = FolderPrefix(options.dir);
        // The file readers keep the prefix in a fixed field of 256 bytes.
        if (prefix.size() > 200) {
            *error = "the folder's path is too long (at most 200 characters): " + options.dir;
            return false;
        }
    }
    packNamed = !options.pack.empty();
    if (packNamed) {
        packPath = options.pack;
    } else {
        embedded = BuiltInPack() != nullptr;
        if (!embedded) packPath = prefix + kPackName;
    }
    if (!options.passwordFile.empty()) {
        if (!ReadFirstLine(options.passwordFile, &password)) {
            *error = "cannot read the password file " + options.passwordFile;
            return false;
        }
    } else if (const char* env = getenv("QUORVEX_PACK_PASSWORD")) {
        password = env;
    } else {
        password = QUORVEX_PACK_PASSWORD;
    }
    return true;
}

const char* DemoSource::PackArgument() const
{
    if (embedded) return reinterpret_cast<const char*>(static_cast<intptr_t>(BuiltInPack()->number));
    return packPath.c_str();
}

std::string DemoSource::PackName() const { return embedded ? "the built-in pack" : packPath; }

std::string DemoSource::FolderName() const
{
    return prefix.empty() ? "the working directory" : prefix.substr(0, prefix.size() - 1);
}

std::string DemoSource::SourceName() const
{
    return usePack ? PackName() : (prefix.empty() ? "the working directory" : "the folder " + FolderName());
}

std::string DemoSource::ScriptPath() const { return prefix + kScriptName; }

bool DemoSource::HidesLooseScript() const { return usePack && IsFile(ScriptPath()); }

bool DemoSource::ProbePack()
{
    PackProbe probe = kPackMissing;
    if (embedded) {
        const EmbeddedResource* pack = BuiltInPack();
        probe = ProbePackBytes(pack->bytes, static_cast<uint32_t>(pack->size), Password(), kScriptName);
    } else {
        probe = ProbePackFile(packPath.c_str(), Password(), kScriptName);
    }
    switch (probe) {
        case kPackReadable:
        case kPackNoMember:  // told as a missing script, where the script is looked for
            usePack = true;
            return false;
        case kPackMissing:
            usePack = false;
            // Without a pack the demo runs from loose files: that is no mistake,
            // unless a pack was asked for by name.
            if (packNamed) {
                fprintf(stderr, "quorvex: pack %s: no such file; reading loose files from %s\n", packPath.c_str(),
                        FolderName().c_str());
            }
            return packNamed;
        default:
            usePack = false;
            fprintf(stderr, "quorvex: %s cannot be read (%s); reading loose files from %s instead\n",
                    PackName().c_str(), PackProbeReason(probe), FolderName().c_str());
            return true;
    }
}

void DemoSource::Open(FileSystem* files) const
{
    files->Open(FileSystem::kModeDirectory, prefix.c_str(), nullptr);
    // A pack that cannot be opened leaves the source reading loose files.
    if (usePack) files->Open(FileSystem::kModePack, PackArgument(), Password());
}
