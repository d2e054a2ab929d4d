#ifndef QUORVEX_CORE_SCENE_REGISTRY_H
#define QUORVEX_CORE_SCENE_REGISTRY_H

#include <cstdint>
#include <memory>

#include "core/scene.h"

typedef Scene* (*CreateSceneFn)();

enum {
    kRegistrySize = 255,
    kSceneTableSize = 255,
};

struct SceneRegistryEntry {
    int32_t number;
    char typeName[256];
    CreateSceneFn factory;
};

// Type name -> factory. Entry 0 is never used; registration fills 1, 2, ...
struct SceneRegistry {
    SceneRegistryEntry entries[kRegistrySize];
    int32_t count;
};

// Every declared instance, in declaration order. The table owns its scenes:
// none is removed or released during the run; they are destroyed with the
// table when the process ends (or by ResetSceneTable).
struct SceneTable {
    std::unique_ptr<Scene> scenes[kSceneTableSize];
    int32_t count;
    int32_t nextId;
};

extern SceneRegistry g_sceneRegistry;
extern SceneTable g_sceneTable;

// Returns false (and registers nothing) once the 254 usable entries are full.
bool Register(const char* typeName, CreateSceneFn factory);

// Creates an instance of the named type and appends it to the table. False
// for an unknown type or a full table.
bool Declare(const char* typeName, const char* instanceName);
bool SceneTableFull();

// The last declared scene with that name, or null.
Scene* FindScene(const char* instanceName);

// Empties the registry and the table (destroying its scenes); for tests,
// which build several demos in one process.
void ResetSceneRegistry();
void ResetSceneTable();

#endif
