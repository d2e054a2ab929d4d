#ifndef QUORVEX_APP_REGISTER_SCENE_TYPES_H
#define QUORVEX_APP_REGISTER_SCENE_TYPES_H

#include "core/scene_registry.h"

// One scene type the player knows: its table and its factory.
struct SceneTypeListing {
    const SceneTypeInfo* type;
    CreateSceneFn factory;
};

// Every type the player knows, in the registry's fixed order: a type's
// number is its place here, counted from 1.
extern const SceneTypeListing kSceneTypeList[];
extern const int kSceneTypeListCount;

// Registers the list with the registry. The player's entry calls it before
// the engine compiles a script.
void RegisterSceneTypes();

#endif
