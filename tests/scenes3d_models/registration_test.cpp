/*
 * Checks that RegisterSceneTypes fills the global scene registry in an order consistent with the
 * fixed kOrder list and that it includes the cube and helix scene types. It then checks that
 * Declare builds instances of those two types from their type names in any case. The registry and
 * the scene table are both reset before and after, so the test starts from known state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/scene.h"
#include "core/scene_registry.h"
#include "scenes/cube_scene.h"
#include "scenes/helix_scene.h"
#include "scenes/register_scene_types.h"

namespace {

// The registry's fixed order: every registered type stands at its place in
// it.
const char* const kOrder[] = {"Clear",     "FxRenderTexture", "TunnelFlight", "TorusRing",  "LandScape", "Cilindros",
                              "CubeScene", "GreetsQuad",      "Dust",         "HelixScene", "Quad",      "Fader"};

TEST(ModelSceneRegistration, BothTypesTakeTheirPlacesInTheFixedOrder)
{
    ResetSceneRegistry();
    RegisterSceneTypes();
    std::vector<std::string> names;
    // Registry entries start at index 1 and run up to count inclusive.
    for (int i = 1; i <= g_sceneRegistry.count; ++i)
        names.push_back(g_sceneRegistry.entries[i].typeName);
    // A forward-only scan: each name must turn up at or after the slot just past the previous
    // match, so types may be missing but never out of order.
    size_t next = 0;
    for (const std::string& name : names) {
        size_t at = next;
        while (at < sizeof kOrder / sizeof kOrder[0] && name != kOrder[at])
            ++at;
        ASSERT_LT(at, sizeof kOrder / sizeof kOrder[0]) << name << " out of order";
        next = at + 1;
    }
    EXPECT_NE(std::find(names.begin(), names.end(), "CubeScene"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "HelixScene"), names.end());
    // With all twelve types in, their numbers are fixed too.
    if (g_sceneRegistry.count == 12) {
        EXPECT_STREQ(g_sceneRegistry.entries[7].typeName, "CubeScene");
        EXPECT_EQ(g_sceneRegistry.entries[7].factory, &CreateCubeScene);
        EXPECT_STREQ(g_sceneRegistry.entries[10].typeName, "HelixScene");
        EXPECT_EQ(g_sceneRegistry.entries[10].factory, &CreateHelixScene);
    }

    ResetSceneTable();
    // Type names match in any case, both lower and upper.
    ASSERT_TRUE(Declare("cubescene", "cubes"));
    ASSERT_TRUE(Declare("HELIXSCENE", "helix"));
    EXPECT_NE(dynamic_cast<CubeScene*>(FindScene("cubes")), nullptr);
    EXPECT_NE(dynamic_cast<HelixScene*>(FindScene("helix")), nullptr);
    ResetSceneTable();
    ResetSceneRegistry();
}

}  // namespace
