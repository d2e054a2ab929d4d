#include "app/register_scene_types.h"
#include "core/scene_registry.h"
#include "scenes/clear.h"
#include "scenes/landscape.h"
#include "scenes/scene_factories.h"

// The registry's order is fixed: a type's number is its place here.
void RegisterSceneTypes()
{
    Register("Clear", CreateClear);
    Register("FxRenderTexture", CreateFxRenderTexture);
    Register("TunnelFlight", CreateTunnelFlight);
    Register("TorusRing", CreateTorusRing);
    Register("LandScape", CreateLandScape);
    Register("Cilindros", CreateCilindros);
    Register("CubeScene", CreateCubeScene);
    Register("GreetsQuad", CreateGreetsQuad);
    Register("Dust", CreateDust);
    Register("HelixScene", CreateHelixScene);
    Register("Quad", CreateQuad);
    Register("Fader", CreateFader);
}
