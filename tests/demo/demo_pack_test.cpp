/*
 * Checks the packed sample demo against its own script. SetUp skips when the pack is not built,
 * gathers the names of all blocks of type 0x74 through PackListBlocks, then extracts script.txt
 * and parses it into texture files, texture names, music and declared types. The tests compare
 * these with the registered scene type list and extract each needed file with the build's
 * password. They also load two model files to check that they parse without warnings and bind only
 * textures the script loads. Each Extract call starts a fresh PackMemory at offset 0.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/register_scene_types.h"
#include "data/rarpack/pack_list.h"
#include "data/rarpack/pack_reader.h"
#include "geometry/model.h"
#include "tests/support/file_bytes.h"
#include "tests/support/player_run.h"

// What the packed sample demo holds against what its script asks for.
namespace {

const std::string kPack = std::string(QUORVEX_BINARY_DIR) + "/demo/data.pak";

// The quoted words of a script line, in order.
std::vector<std::string> Quoted(const std::string& line)
{
    // Pairs quotes from left to right and drops a trailing unmatched quote, so `loadtexture
    // "a.tga" "logo"` gives {"a.tga", "logo"}.
    std::vector<std::string> words;
    size_t at = 0;
    while ((at = line.find('"', at)) != std::string::npos) {
        size_t end = line.find('"', at + 1);
        if (end == std::string::npos) break;
        words.push_back(line.substr(at + 1, end - at - 1));
        at = end + 1;
    }
    return words;
}

struct Script {
    std::vector<std::string> textureFiles;
    std::set<std::string> textureNames;
    std::string music;
    std::set<std::string> types;
};

Script Parse(const std::string& text)
{
    Script s;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string keyword;
        // The keyword is the first whitespace-separated token, read from a separate stream so that
        // Quoted still sees the whole line.
        words >> keyword;
        std::vector<std::string> q = Quoted(line);
        // A line whose count of quoted words does not fit its keyword is ignored silently.
        if (keyword == "loadtexture" && q.size() == 2) {
            s.textureFiles.push_back(q[0]);
            s.textureNames.insert(q[1]);
        } else if (keyword == "music" && q.size() == 1) {
            s.music = q[0];
        } else if (keyword == "declare" && q.size() == 2) {
            s.types.insert(q[0]);
        }
    }
    return s;
}

class SampleDemoPack : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!FileExists(kPack)) GTEST_SKIP() << "the sample demo is not built (QUORVEX_BUILD_DEMO=OFF)";
        archive = ReadFileBytes(kPack);
        ASSERT_FALSE(archive.empty());
        PackMemory mem{archive.data(), static_cast<uint32_t>(archive.size()), 0};
        PackListBlocks(
            mem,
            [](const PackBlockInfo& b, void* ctx) {
                // ctx is the &members pointer passed below. The lambda captures nothing, so it can
                // reach the set only through ctx.
                if (b.type == 0x74) static_cast<std::set<std::string>*>(ctx)->insert(b.name);
            },
            &members);
        std::vector<unsigned char> text = Extract("script.txt");
        ASSERT_FALSE(text.empty());
        script = Parse(std::string(text.begin(), text.end()));
    }

    std::vector<unsigned char> Extract(const std::string& name)
    {
        PackMemory mem{archive.data(), static_cast<uint32_t>(archive.size()), 0};
        unsigned char* data = nullptr;
        uint32_t size = 0;
        // A failed extract returns an empty vector, so the tests treat a failure and an empty
        // member alike as missing.
        if (!PackExtract(&data, &size, name.c_str(), &mem, QUORVEX_PACK_PASSWORD)) return {};
        std::vector<unsigned char> out(data, data + size);
        // The bytes are copied out and the block is freed, since the caller owns PackExtract's
        // output.
        free(data);
        return out;
    }

    std::vector<unsigned char> archive;
    std::set<std::string> members;
    Script script;
};

TEST_F(SampleDemoPack, ScriptDeclaresEverySceneType)
{
    std::set<std::string> all;
    for (int i = 0; i < kSceneTypeListCount; ++i)
        all.insert(kSceneTypeList[i].type->typeName);
    // There are twelve registered scene types, and the script must declare exactly that set.
    EXPECT_EQ(all.size(), 12u);
    EXPECT_EQ(script.types, all);
}

TEST_F(SampleDemoPack, HoldsEveryFileTheScriptAndItsScenesRead)
{
    std::vector<std::string> needed = script.textureFiles;
    needed.push_back(script.music);
    // Files the scene types open by their own fixed names.
    for (int i = 0; i < kSceneTypeListCount; ++i) {
        const SceneTypeInfo& type = *kSceneTypeList[i].type;
        if (!script.types.count(type.typeName)) continue;
        // Null entries in the fixed file lists are skipped.
        for (const char* file : type.files) {
            if (file) needed.push_back(file);
        }
    }
    // This requires at least four files beyond the textures: the music plus at least three fixed
    // files of the declared scene types.
    EXPECT_GE(needed.size(), script.textureFiles.size() + 4)
        << "the music and the files of the model and landscape scenes";
    // The Ogg rendering of the module, for the stream path.
    needed.push_back("music.ogg");
    for (const std::string& name : needed) {
        SCOPED_TRACE(name);
        EXPECT_EQ(members.count(name), 1u);
        EXPECT_FALSE(Extract(name).empty()) << "extracts with the build's password";
    }
    // The fixed names scene types draw with (HelixScene's flares) are loaded.
    for (int i = 0; i < kSceneTypeListCount; ++i) {
        const SceneTypeInfo& type = *kSceneTypeList[i].type;
        if (!script.types.count(type.typeName)) continue;
        for (const char* texture : type.drawsTextures) {
            if (!texture) continue;
            EXPECT_EQ(script.textureNames.count(texture), 1u) << type.typeName << " draws with " << texture;
        }
    }
    EXPECT_EQ(script.textureNames.count("flare_sun"), 1u);
}

TEST_F(SampleDemoPack, ModelsReadCleanlyAndBindOnlyLoadedTextures)
{
    for (const char* file : {"modelCubos.bin", "modelPeonza.bin"}) {
        SCOPED_TRACE(file);
        std::vector<unsigned char> bytes = Extract(file);
        ASSERT_FALSE(bytes.empty());
        Model model;
        ModelLoadReport report;
        LoadModelFromMemory(model, bytes.data(), bytes.size(), &report);
        // front() is evaluated only when the expectation fails, which is when warnings exist.
        EXPECT_TRUE(report.warnings.empty()) << report.warnings.front();
        ASSERT_GT(model.objectCount, 0);
        EXPECT_EQ(static_cast<size_t>(model.objectCount), model.objects.size());
        int faces = 0, texturedFaces = 0;
        for (const MeshObject& o : model.objects) {
            faces += o.faceCount;
            ASSERT_EQ(static_cast<size_t>(o.vertexCount), o.normals.size());
            // An untextured object is checked through one object-wide material index instead of
            // per-face ones.
            if (!o.textured) {
                EXPECT_LT(o.material, model.materials.size()) << "a flat colour of its own";
                continue;
            }
            for (const Face& f : o.faces) {
                ASSERT_GE(f.material, 0);
                ASSERT_LT(static_cast<size_t>(f.material), model.materials.size());
                const std::string texture = model.materials[static_cast<size_t>(f.material)].name;
                EXPECT_EQ(script.textureNames.count(texture), 1u) << texture << " is not loaded by the script";
                ++texturedFaces;
                // Stops at the first unloaded texture in an object, so one bad material gives one
                // failure instead of one per face.
                if (script.textureNames.count(texture) == 0) break;
            }
        }
        EXPECT_GT(faces, 500);
        EXPECT_GT(texturedFaces, 100);
    }
}

}  // namespace
