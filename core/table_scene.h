#ifndef QUORVEX_CORE_TABLE_SCENE_H
#define QUORVEX_CORE_TABLE_SCENE_H

#include <type_traits>

#include "base/name.h"
#include "core/scene.h"
#include "core/scene_type_info.h"

// A scene whose four parameter slots apply values by its type's table: a
// value goes where the row of its name sends it when that row takes values
// of its kind from its kind of line. Any other name or kind is ignored
// without a message, and every slot returns 0. Every registered type is one,
// so a layer that knows only the scene interface can ask a scene for its
// table. Below the class are the pieces the tables are written with.
class TableScene : public Scene {
public:
    int32_t SetupFloat(const char* name, float value) override;
    int32_t SetupString(const char* name, const char* value) override;
    int32_t CommandFloat(const char* name, float value) override;
    int32_t CommandString(const char* name, const char* value) override;

    // The table the type is registered with.
    virtual const SceneTypeInfo& Type() const = 0;

private:
    template <class Value>
    int32_t Apply(SceneLine line, const char* name, Value value);
};

namespace table_scene_detail {
template <class Member>
struct OwnerOf;
template <class Owner, class Field>
struct OwnerOf<Field Owner::*> {
    using type = Owner;
};
}  // namespace table_scene_detail

// The scene a row's setter is given, as the type whose field it names. The
// table is only ever applied to scenes of its own type.
template <auto Field>
auto& FieldOf(Scene& scene)
{
    using Owner = typename table_scene_detail::OwnerOf<decltype(Field)>::type;
    return static_cast<Owner&>(scene).*Field;
}

// The common destinations. A float field takes the number as it is.
template <auto Field>
void StoreNumber(Scene& scene, SceneLine, float value)
{
    static_assert(std::is_same<std::remove_reference_t<decltype(FieldOf<Field>(scene))>, float>::value,
                  "a number goes into a float field");
    FieldOf<Field>(scene) = value;
}

// A name field takes a copy of the text, cut at the field (terminator
// included).
template <auto Field>
void StoreTextureName(Scene& scene, SceneLine, const char* text)
{
    auto& field = FieldOf<Field>(scene);
    static_assert(std::is_array<std::remove_reference_t<decltype(field)>>::value, "a name goes into a char array");
    CopyName(field, static_cast<int>(sizeof field), text);
}

constexpr SceneParameter NumberRow(const char* name, int slots, SceneNumberSetter set)
{
    return {name, kValueNumber, slots, set, nullptr};
}

constexpr SceneParameter TextRow(const char* name, int slots, SceneTextSetter set)
{
    return {name, kValueText, slots, nullptr, set};
}

constexpr SceneParameter TextureRow(const char* name, int slots, SceneTextSetter set)
{
    return {name, kValueTexture, slots, nullptr, set};
}

#endif
