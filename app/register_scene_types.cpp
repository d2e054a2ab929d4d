/*
 * Holds the player's fixed list of scene types, each type table paired with its factory, and hands
 * each entry to the registry in list order. The header gives a type's number as its place in this
 * list counted from 1, so the order of the rows matters.
 */
#include "app/register_scene_types.h"

#include "scenes/cilindros.h"
#include "scenes/clear.h"
#include "scenes/cube_scene.h"
#include "scenes/dust.h"
#include "scenes/fader.h"
#include "scenes/fx_render_texture.h"
#include "scenes/greets_quad.h"
#include "scenes/helix_scene.h"
#include "scenes/landscape.h"
#include "scenes/quad.h"
#include "scenes/torus_ring.h"
#include "scenes/tunnel_flight.h"

// Moving or inserting a row renumbers every type after it; a row added at the end leaves the
// earlier numbers as they were.
const SceneTypeListing kSceneTypeList[] = {
    {&kClearType, CreateClear},
    {&kFxRenderTextureType, CreateFxRenderTexture},
    {&kTunnelFlightType, CreateTunnelFlight},
    {&kTorusRingType, CreateTorusRing},
    {&kLandScapeType, CreateLandScape},
    {&kCilindrosType, CreateCilindros},
    {&kCubeSceneType, CreateCubeScene},
    {&kGreetsQuadType, CreateGreetsQuad},
    {&kDustType, CreateDust},
    {&kHelixSceneType, CreateHelixScene},
    {&kQuadType, CreateQuad},
    {&kFaderType, CreateFader},
};

// Taken from the array's size, so adding a row needs no other edit.
const int kSceneTypeListCount = static_cast<int>(sizeof kSceneTypeList / sizeof kSceneTypeList[0]);

void RegisterSceneTypes()
{
    for (const SceneTypeListing& listed : kSceneTypeList)
        Register(*listed.type, listed.factory);
}
