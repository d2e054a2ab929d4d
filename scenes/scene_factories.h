#ifndef QUORVEX_SCENES_SCENE_FACTORIES_H
#define QUORVEX_SCENES_SCENE_FACTORIES_H

class Scene;

// Factories of the scene types, for the registry.
Scene* CreateFxRenderTexture();
Scene* CreateTunnelFlight();
Scene* CreateTorusRing();
Scene* CreateCilindros();
Scene* CreateGreetsQuad();
Scene* CreateDust();
Scene* CreateQuad();
Scene* CreateFader();

// The model scenes.
Scene* CreateCubeScene();
Scene* CreateHelixScene();

#endif
