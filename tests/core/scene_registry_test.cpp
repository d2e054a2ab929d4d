/*
 * Checks the scene type registry and the scene table. Register numbers types from 1 and leaves
 * entry 0 empty, refuses any type past entry 254, and may keep a SceneTypeInfo table for a type.
 * Declare matches type names without case, gives each new scene ids from 0 and default base
 * fields, and cuts long names. FindScene and FindSceneTypeInfo look names up without case. Both
 * globals are reset before and after each test, so counts and ids start fresh.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/scene.h"
#include "core/scene_registry.h"
#include "core/scene_type_info.h"
#include "tests/support/probe_scene.h"

namespace {

class SceneRegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSceneRegistry();
        ResetSceneTable();
    }
    void TearDown() override
    {
        ResetSceneRegistry();
        ResetSceneTable();
    }
};

TEST_F(SceneRegistryTest, RegisterFillsEntriesFromOne)
{
    ASSERT_TRUE(Register("Clear", CreateProbeScene));
    ASSERT_TRUE(Register("Fader", CreateProbeScene));
    EXPECT_EQ(g_sceneRegistry.count, 2);
    // Entry 0 stays empty, so the two types sit at entries 1 and 2.
    EXPECT_EQ(g_sceneRegistry.entries[0].factory, nullptr);
    EXPECT_EQ(g_sceneRegistry.entries[1].number, 1);
    EXPECT_STREQ(g_sceneRegistry.entries[2].typeName, "Fader");
}

TEST_F(SceneRegistryTest, RegisterRefusesPastLastEntry)
{
    // 254 types fill entries 1 to 254.
    for (int i = 1; i <= 254; ++i)
        ASSERT_TRUE(Register(("T" + std::to_string(i)).c_str(), CreateProbeScene));
    EXPECT_FALSE(Register("Extra", CreateProbeScene));
    EXPECT_EQ(g_sceneRegistry.count, 254);
}

TEST_F(SceneRegistryTest, DeclareMatchesTypeIgnoringCaseAndSetsBaseFields)
{
    Register("Clear", CreateProbeScene);
    ASSERT_TRUE(Declare("clear", "background"));
    ASSERT_EQ(g_sceneTable.count, 1);
    Scene* s = g_sceneTable.scenes[0].get();
    // A new scene starts with id 0, hidden, on layer 127 and with no time offset.
    EXPECT_EQ(s->id, 0);
    EXPECT_STREQ(s->name, "background");
    EXPECT_FALSE(s->visible);
    EXPECT_EQ(s->layer, 127);
    EXPECT_EQ(s->timeOffset, 0);
    EXPECT_FALSE(Declare("Unknown", "x"));
    EXPECT_EQ(g_sceneTable.count, 1);
    // A refused Declare uses up no id.
    EXPECT_EQ(g_sceneTable.nextId, 1);
}

TEST_F(SceneRegistryTest, FindSceneReturnsLastOfDuplicateNames)
{
    Register("Clear", CreateProbeScene);
    ASSERT_TRUE(Declare("Clear", "title"));
    ASSERT_TRUE(Declare("Clear", "title"));
    Scene* found = FindScene("TITLE");
    ASSERT_NE(found, nullptr);
    // The lookup ignores case and returns the later scene, id 1.
    EXPECT_EQ(found->id, 1);
    EXPECT_EQ(FindScene("other"), nullptr);
}

TEST_F(SceneRegistryTest, TableRefusesTheTwoHundredFiftySixthScene)
{
    Register("Clear", CreateProbeScene);
    // 255 declarations fill the table.
    for (int i = 0; i < 255; ++i)
        ASSERT_TRUE(Declare("Clear", "s"));
    EXPECT_TRUE(SceneTableFull());
    EXPECT_FALSE(Declare("Clear", "one too many"));
    EXPECT_EQ(g_sceneTable.count, 255);
}

TEST_F(SceneRegistryTest, LongInstanceNameIsCutAtItsField)
{
    Register("Clear", CreateProbeScene);
    std::string longName(400, 'n');
    ASSERT_TRUE(Declare("Clear", longName.c_str()));
    // A 400-character name is kept as its first 255 characters.
    EXPECT_EQ(std::string(g_sceneTable.scenes[0]->name), std::string(255, 'n'));
}

// A table for the registry to keep; no scene of it applies values here.
constexpr SceneTypeInfo kProbeType = {"Probe", {}, {"probe.bin"}, {}, {}};

TEST_F(SceneRegistryTest, KeepsTheTableATypeIsRegisteredWith)
{
    ASSERT_TRUE(Register("Bare", CreateProbeScene));
    ASSERT_TRUE(Register(kProbeType, CreateProbeScene));
    // "Bare" took entry 1, so the typed registration lands at entry 2.
    const SceneRegistryEntry& entry = g_sceneRegistry.entries[2];
    EXPECT_EQ(entry.number, 2);
    EXPECT_STREQ(entry.typeName, "Probe");
    EXPECT_EQ(entry.factory, &CreateProbeScene);
    EXPECT_EQ(entry.typeInfo, &kProbeType);

    EXPECT_EQ(FindSceneTypeInfo("PROBE"), &kProbeType);
    // A type registered without a table gives nullptr, and "Probes" shows that no prefix match is
    // made.
    EXPECT_EQ(FindSceneTypeInfo("Bare"), nullptr);  // registered without one
    EXPECT_EQ(FindSceneTypeInfo("Probes"), nullptr);
    EXPECT_STREQ(FindSceneTypeInfo("probe")->files[0], "probe.bin");
}

TEST_F(SceneRegistryTest, FindsTheTableOfTheTypeDeclareMakes)
{
    // A second type of the same name is never reached by Declare, nor is its table.
    ASSERT_TRUE(Register(kProbeType, CreateProbeScene));
    ASSERT_TRUE(Register("probe", CreateProbeScene));
    // The lookup returns the first entry of the name, entry 1, and FindSceneTypeInfo follows that
    // entry to its table.
    EXPECT_EQ(FindSceneType("Probe"), &g_sceneRegistry.entries[1]);
    EXPECT_EQ(FindSceneTypeInfo("Probe"), &kProbeType);
}

}  // namespace
