#ifndef QUORVEX_CORE_SCENE_REGISTRY_H
#define QUORVEX_CORE_SCENE_REGISTRY_H

#include <cstdint>
#include <memory>

#include "core/scene.h"
#include "core/scene_type_info.h"

typedef Scene* (*CreateSceneFn)();

enum {
    kRegistrySize = 255,
    kSceneTableSize = 255,
};

struct SceneRegistryEntry {
    int32_t number;
    char typeName[256];
    CreateSceneFn factory;
    const SceneTypeInfo* typeInfo;  // the type's parameters and files; null if registered without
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
// The same under the table's type name, keeping the table with the entry.
bool Register(const SceneTypeInfo& type, CreateSceneFn factory);

// The first registered entry of that type name (ASCII case ignored), or null.
const SceneRegistryEntry* FindSceneType(const char* typeName);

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
