/*
 * Checks who owns scene objects. The declared-scene table creates them through registered
 * factories, and ResetSceneTable destroys every one of them without calling Release; a refused
 * declaration creates nothing. Minimal and Releasing log their construction, destruction and
 * Release calls in the shared g_counts, which SetUp clears along with the registry and the table.
 */
#include <gtest/gtest.h>

#include "core/scene.h"
#include "core/scene_registry.h"

namespace {

// Writes only the two slots every type needs and counts its own lifetime.
struct Counts {
    int alive = 0;
    int destroyed = 0;
    int released = 0;
};
Counts g_counts;

class Minimal : public Scene {
public:
    Minimal() { ++g_counts.alive; }
    ~Minimal() override
    {
        --g_counts.alive;
        ++g_counts.destroyed;
    }
    // Init returns 0 and Render returns 1, which is what the first test checks after the ignored
    // calls.
    int32_t Init(int32_t, FileSystem*) override { return 0; }
    int32_t Render(int32_t) override { return 1; }
};

class Releasing : public Minimal {
public:
    void Release() override { ++g_counts.released; }
};

Scene* CreateMinimal() { return new Minimal(); }
Scene* CreateReleasing() { return new Releasing(); }

class SceneOwnershipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSceneRegistry();
        ResetSceneTable();
        g_counts = Counts();
    }
    void TearDown() override
    {
        ResetSceneTable();
        ResetSceneRegistry();
    }
};

TEST_F(SceneOwnershipTest, UnwrittenSlotsIgnoreEveryParameter)
{
    Minimal scene;
    Scene* s = &scene;
    // Setup and command calls that a type does not write return 0 for any name or value, null ones
    // included.
    EXPECT_EQ(s->SetupFloat("alpha", 0.5f), 0);
    EXPECT_EQ(s->SetupString("texture", "logo"), 0);
    EXPECT_EQ(s->CommandFloat("alpha", 1.0f), 0);
    EXPECT_EQ(s->CommandString("texture", "other"), 0);
    EXPECT_EQ(s->SetupFloat(nullptr, 0.0f), 0);
    EXPECT_EQ(s->CommandString(nullptr, nullptr), 0);
    // Minimal keeps the base Release, and the scene still renders after it.
    s->Release();
    EXPECT_EQ(s->Render(0), 1);
}

TEST_F(SceneOwnershipTest, TableOwnsDeclaredScenesUntilItIsEmptied)
{
    ASSERT_TRUE(Register("Minimal", CreateMinimal));
    ASSERT_TRUE(Register("Releasing", CreateReleasing));
    ASSERT_TRUE(Declare("Minimal", "a"));
    ASSERT_TRUE(Declare("Releasing", "b"));
    // The type matches without case, and FindScene then returns the later "a" at index 2.
    ASSERT_TRUE(Declare("minimal", "a"));  // same name twice: both are kept
    EXPECT_EQ(g_counts.alive, 3);
    EXPECT_EQ(FindScene("a"), g_sceneTable.scenes[2].get());

    ResetSceneTable();
    EXPECT_EQ(g_counts.alive, 0);
    EXPECT_EQ(g_counts.destroyed, 3);
    // Emptying the table destroys Releasing's scene without calling its Release.
    EXPECT_EQ(g_counts.released, 0);  // destroyed, never released
    EXPECT_EQ(g_sceneTable.count, 0);
    EXPECT_EQ(FindScene("a"), nullptr);
}

TEST_F(SceneOwnershipTest, RefusedDeclarationLeavesNothingBehind)
{
    ASSERT_TRUE(Register("Minimal", CreateMinimal));
    // A full table of kSceneTableSize scenes is built first.
    for (int i = 0; i < kSceneTableSize; ++i)
        ASSERT_TRUE(Declare("Minimal", "s"));
    EXPECT_FALSE(Declare("Minimal", "one too many"));
    // An unknown type fails as well, and neither refused call adds a live object.
    EXPECT_FALSE(Declare("Unknown", "x"));
    EXPECT_EQ(g_counts.alive, kSceneTableSize);
    ResetSceneTable();
    EXPECT_EQ(g_counts.alive, 0);
}

}  // namespace
