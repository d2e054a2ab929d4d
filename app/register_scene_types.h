#ifndef QUORVEX_APP_REGISTER_SCENE_TYPES_H
#define QUORVEX_APP_REGISTER_SCENE_TYPES_H

// Registers every scene type the player knows, in the registry's fixed order.
// The player's entry calls it before the engine compiles a script.
void RegisterSceneTypes();

#endif
