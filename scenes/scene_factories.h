#ifndef QUORVEX_SCENES_SCENE_FACTORIES_H
#define QUORVEX_SCENES_SCENE_FACTORIES_H

class Scene;

// Factories of the 2D scene types, for the registry.
Scene* CreateFxRenderTexture();
Scene* CreateGreetsQuad();
Scene* CreateDust();
Scene* CreateQuad();
Scene* CreateFader();

// The model scenes.
Scene* CreateCubeScene();
Scene* CreateHelixScene();

#endif
