#include <gtest/gtest.h>

#include "app/register_scene_types.h"
#include "core/scene_registry.h"
#include "scenes/cilindros.h"
#include "scenes/torus_ring.h"
#include "scenes/tunnel_flight.h"

namespace {

// Their places in the fixed order: after Clear and FxRenderTexture, with
// LandScape between TorusRing and Cilindros.
TEST(QuadricRegistration, FixedPlacesAndFactories)
{
    ResetSceneRegistry();
    ResetSceneTable();
    RegisterSceneTypes();
    struct Entry {
        int number;
        const char* name;
        CreateSceneFn factory;
    };
    const Entry entries[] = {
        {3, "TunnelFlight", &CreateTunnelFlight},
        {4, "TorusRing", &CreateTorusRing},
        {6, "Cilindros", &CreateCilindros},
    };
    for (const Entry& e : entries) {
        EXPECT_EQ(g_sceneRegistry.entries[e.number].number, e.number) << e.name;
        EXPECT_STREQ(g_sceneRegistry.entries[e.number].typeName, e.name);
        EXPECT_EQ(g_sceneRegistry.entries[e.number].factory, e.factory) << e.name;
    }

    // Declared by type names in any letter case; hidden on layer 127.
    ASSERT_TRUE(Declare("tunnelflight", "tunnel"));
    ASSERT_TRUE(Declare("TORUSRING", "rings"));
    ASSERT_TRUE(Declare("cilindros", "ball"));
    EXPECT_NE(dynamic_cast<TunnelFlight*>(FindScene("tunnel")), nullptr);
    EXPECT_NE(dynamic_cast<TorusRing*>(FindScene("rings")), nullptr);
    Cilindros* ball = dynamic_cast<Cilindros*>(FindScene("BALL"));
    ASSERT_NE(ball, nullptr);
    EXPECT_FALSE(ball->visible);
    EXPECT_EQ(ball->layer, 127);
    EXPECT_EQ(ball->id, 2);
    // Made without GL: no quadric until Init.
    EXPECT_EQ(ball->quadric, nullptr);
    EXPECT_EQ(static_cast<TunnelFlight*>(FindScene("tunnel"))->quadric, nullptr);
    ResetSceneTable();
    ResetSceneRegistry();
}

}  // namespace
