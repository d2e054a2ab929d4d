/*
 * Holds the global registry of scene types and the global table of declared instances. Register
 * appends a type name and factory. Declare finds the type with FindSceneType, creates an instance,
 * sets its default fields and appends it to the table, which then owns it. FindScene searches that
 * table by instance name.
 */
#include "core/scene_registry.h"

#include "core/scene.h"
#include "textures/texture_server.h"

SceneRegistry g_sceneRegistry;
SceneTable g_sceneTable;

bool Register(const char* typeName, CreateSceneFn factory)
{
    // Entry 0 stays empty, so at most kRegistrySize - 1 = 254 types fit.
    if (g_sceneRegistry.count >= kRegistrySize - 1) return false;
    // Pre-increment gives the first registration number 1, the same as its index.
    int32_t n = ++g_sceneRegistry.count;
    SceneRegistryEntry& e = g_sceneRegistry.entries[n];
    e.number = n;
    CopyName(e.typeName, sizeof e.typeName, typeName);
    e.factory = factory;
    e.typeInfo = nullptr;
    return true;
}

bool Register(const SceneTypeInfo& type, CreateSceneFn factory)
{
    if (!Register(type.typeName, factory)) return false;
    g_sceneRegistry.entries[g_sceneRegistry.count].typeInfo = &type;
    return true;
}

const SceneRegistryEntry* FindSceneType(const char* typeName)
{
    // Unused entries, entry 0 among them, have a null factory and are skipped.
    for (int i = 0; i < kRegistrySize; ++i) {
        const SceneRegistryEntry& e = g_sceneRegistry.entries[i];
        if (e.factory && SameName(e.typeName, typeName)) return &e;
    }
    return nullptr;
}

bool SceneTableFull() { return g_sceneTable.count >= kSceneTableSize; }

bool Declare(const char* typeName, const char* instanceName)
{
    const SceneRegistryEntry* type = FindSceneType(typeName);
    if (!type || SceneTableFull()) return false;

    std::unique_ptr<Scene> scene(type->factory());
    // A factory that returns null declares nothing and leaves both the table count and nextId
    // unchanged.
    if (!scene) return false;
    CopyName(scene->name, sizeof scene->name, instanceName);
    scene->visible = false;
    scene->id = g_sceneTable.nextId;
    scene->layer = 127;
    scene->timeOffset = 0;
    scene->textures = g_textureServer;
    scene->frameDelta = 0;
    scene->width = 0;
    scene->height = 0;
    g_sceneTable.scenes[g_sceneTable.count++] = std::move(scene);
    g_sceneTable.nextId++;
    return true;
}

Scene* FindScene(const char* instanceName)
{
    // Scanning backwards makes a reused instance name find its latest declaration.
    for (int i = g_sceneTable.count - 1; i >= 0; --i) {
        if (SameName(g_sceneTable.scenes[i]->name, instanceName)) return g_sceneTable.scenes[i].get();
    }
    return nullptr;
}

void ResetSceneRegistry() { g_sceneRegistry = SceneRegistry(); }

void ResetSceneTable() { g_sceneTable = SceneTable(); }
