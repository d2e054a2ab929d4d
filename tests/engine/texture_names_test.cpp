#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "tests/support/engine_fixture.h"
#include "textures/texture_server.h"

namespace {

class TextureNamesTest : public EngineFixture {
protected:
    bool Build(const std::string& script)
    {
        return engine
            ->Rebuild(reinterpret_cast<const unsigned char*>(script.data()), static_cast<uint32_t>(script.size()), 0,
                      false)
            .empty();
    }
};

// Every text value of a setup or command line, whenever it fires, counts as a
// texture name a scene may bind; numbers and scene names do not.
TEST_F(TextureNamesTest, TheScriptsTextValuesAreTheNamesScenesMayBind)
{
    SetUpEngine();
    ASSERT_TRUE(
        Build("windowsize 64 48\nduration 100000\ndeclare \"Probe\" \"a\"\n"
              "setup a \"texture\" \"sunset\"\nsetup a \"alpha\" 0.5\n"
              "command 90000 a \"texture\" \"MBHelper1\"\nshow 0 a 1\n"));
    ASSERT_NE(g_textureServer, nullptr);
    EXPECT_TRUE(g_textureServer->IsReferenced("sunset"));
    EXPECT_TRUE(g_textureServer->IsReferenced("mbhelper1"));  // names match as Bind matches them
    EXPECT_FALSE(g_textureServer->IsReferenced("MBHelper2"));
    EXPECT_FALSE(g_textureServer->IsReferenced("a"));
    EXPECT_FALSE(g_textureServer->IsReferenced("texture"));

    // A new script brings a new server that knows only its own names.
    ASSERT_TRUE(Build("windowsize 64 48\nduration 100000\ndeclare \"Probe\" \"a\"\nshow 0 a 1\n"));
    EXPECT_FALSE(g_textureServer->IsReferenced("sunset"));
    EXPECT_FALSE(g_textureServer->IsReferenced("MBHelper1"));
}

}  // namespace
