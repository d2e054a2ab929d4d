/*
 * Finds a registered type's table and applies script values through it. SetSceneParameter asks
 * Accepting for the row. Accepting checks the name, checks that the row's slots include the line's
 * bit and checks that the row's kind matches a number or a text. Only then is the row's setter
 * called.
 */
#include "core/scene_type_info.h"

#include "base/name.h"
#include "core/scene_registry.h"

const SceneTypeInfo* FindSceneTypeInfo(const char* typeName)
{
    const SceneRegistryEntry* entry = FindSceneType(typeName);
    return entry ? entry->typeInfo : nullptr;
}

const SceneParameter* FindSceneParameter(const SceneTypeInfo& type, const char* name)
{
    for (int i = 0; i < kMaxSceneParameters && type.parameters[i].name; ++i) {
        if (SameName(type.parameters[i].name, name)) return &type.parameters[i];
    }
    return nullptr;
}

namespace {

const SceneParameter* Accepting(const SceneTypeInfo& type, SceneLine line, const char* name, bool number)
{
    const SceneParameter* p = FindSceneParameter(type, name);
    // Text and texture rows both take text only. For example, a number sent to a kValueTexture row
    // is refused, and so is a text sent to a kValueNumber row.
    if (!p || !(p->slots & line) || (p->kind == kValueNumber) != number) return nullptr;
    return p;
}

}  // namespace

bool SetSceneParameter(const SceneTypeInfo& type, Scene& scene, SceneLine line, const char* name, float value)
{
    const SceneParameter* p = Accepting(type, line, name, true);
    // A row can accept a value and still have no setter; that value is reported as not set.
    if (!p || !p->setNumber) return false;
    p->setNumber(scene, line, value);
    return true;
}

bool SetSceneParameter(const SceneTypeInfo& type, Scene& scene, SceneLine line, const char* name, const char* value)
{
    const SceneParameter* p = Accepting(type, line, name, false);
    if (!p || !p->setText) return false;
    p->setText(scene, line, value);
    return true;
}
