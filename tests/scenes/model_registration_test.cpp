/*
 * Checks that RegisterSceneTypes puts CubeScene at entry 7 and HelixScene at entry 10, each with
 * its factory and type table. Declare is then shown to match type names regardless of case and to
 * create scenes that FindScene returns by name. Both tables are reset before and after, so no
 * other test sees these entries.
 */
#include <gtest/gtest.h>

#include "app/register_scene_types.h"
#include "core/scene.h"
#include "core/scene_registry.h"
#include "scenes/cube_scene.h"
#include "scenes/helix_scene.h"

namespace {

// Both model types take their fixed numbers, with their factories and tables.
TEST(ModelSceneRegistration, BothTypesTakeTheirFixedNumbers)
{
    ResetSceneRegistry();
    RegisterSceneTypes();
    EXPECT_STREQ(g_sceneRegistry.entries[7].typeName, "CubeScene");
    EXPECT_EQ(g_sceneRegistry.entries[7].factory, &CreateCubeScene);
    EXPECT_EQ(g_sceneRegistry.entries[7].typeInfo, &kCubeSceneType);
    EXPECT_STREQ(g_sceneRegistry.entries[10].typeName, "HelixScene");
    EXPECT_EQ(g_sceneRegistry.entries[10].factory, &CreateHelixScene);
    EXPECT_EQ(g_sceneRegistry.entries[10].typeInfo, &kHelixSceneType);

    ResetSceneTable();
    ASSERT_TRUE(Declare("cubescene", "cubes"));
    ASSERT_TRUE(Declare("HELIXSCENE", "helix"));
    EXPECT_NE(dynamic_cast<CubeScene*>(FindScene("cubes")), nullptr);
    EXPECT_NE(dynamic_cast<HelixScene*>(FindScene("helix")), nullptr);
    ResetSceneTable();
    ResetSceneRegistry();
}

}  // namespace
