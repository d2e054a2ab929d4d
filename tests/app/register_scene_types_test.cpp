#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/register_scene_types.h"
#include "core/scene.h"
#include "core/scene_registry.h"
#include "core/scene_type_info.h"
#include "scenes/cilindros.h"
#include "scenes/clear.h"
#include "scenes/cube_scene.h"
#include "scenes/dust.h"
#include "scenes/fader.h"
#include "scenes/fx_render_texture.h"
#include "scenes/greets_quad.h"
#include "scenes/helix_scene.h"
#include "scenes/landscape.h"
#include "scenes/quad.h"
#include "scenes/torus_ring.h"
#include "scenes/tunnel_flight.h"

namespace {

template <class T>
bool IsA(Scene* scene)
{
    return dynamic_cast<T*>(scene) != nullptr;
}

// A scene the script compiler declares is made without GL: a type that
// draws with a quadric holds none until its Init.
template <class T>
bool HoldsNoQuadric(Scene* scene)
{
    return static_cast<T*>(scene)->quadric == nullptr;
}

struct Registration {
    int number;  // the type's fixed number, its place in the list from 1
    const char* name;
    const char* declaredAs;  // the name in another letter case
    CreateSceneFn factory;
    const SceneTypeInfo* type;
    bool (*isA)(Scene*);
    bool (*madeWithoutGl)(Scene*);  // null: nothing to look at
};

const Registration kRegistrations[] = {
    {1, "Clear", "clear", CreateClear, &kClearType, IsA<Clear>, nullptr},
    {2, "FxRenderTexture", "FXRENDERTEXTURE", CreateFxRenderTexture, &kFxRenderTextureType, IsA<FxRenderTexture>,
     nullptr},
    {3, "TunnelFlight", "tunnelflight", CreateTunnelFlight, &kTunnelFlightType, IsA<TunnelFlight>,
     HoldsNoQuadric<TunnelFlight>},
    {4, "TorusRing", "TORUSRING", CreateTorusRing, &kTorusRingType, IsA<TorusRing>, nullptr},
    {5, "LandScape", "landscape", CreateLandScape, &kLandScapeType, IsA<LandScape>, nullptr},
    {6, "Cilindros", "CILINDROS", CreateCilindros, &kCilindrosType, IsA<Cilindros>, HoldsNoQuadric<Cilindros>},
    {7, "CubeScene", "cubescene", CreateCubeScene, &kCubeSceneType, IsA<CubeScene>, nullptr},
    {8, "GreetsQuad", "GREETSQUAD", CreateGreetsQuad, &kGreetsQuadType, IsA<GreetsQuad>, nullptr},
    {9, "Dust", "dust", CreateDust, &kDustType, IsA<Dust>, nullptr},
    {10, "HelixScene", "HELIXSCENE", CreateHelixScene, &kHelixSceneType, IsA<HelixScene>, nullptr},
    {11, "Quad", "quad", CreateQuad, &kQuadType, IsA<Quad>, nullptr},
    {12, "Fader", "FADER", CreateFader, &kFaderType, IsA<Fader>, nullptr},
};

// The player's twelve types in their fixed order: each with its number,
// name, factory and table in the registry and in the list it is registered
// from, and each declared by its name in any letter case as a hidden scene
// of its own class on layer 127.
TEST(SceneTypeRegistration, EachTypeHoldsItsFixedNumberFactoryAndTable)
{
    ResetSceneRegistry();
    ResetSceneTable();
    RegisterSceneTypes();
    const int count = static_cast<int>(sizeof kRegistrations / sizeof kRegistrations[0]);
    ASSERT_EQ(kSceneTypeListCount, count);
    ASSERT_EQ(g_sceneRegistry.count, count);
    EXPECT_EQ(g_sceneRegistry.entries[0].factory, nullptr);
    for (const Registration& r : kRegistrations) {
        SCOPED_TRACE(r.name);
        const SceneRegistryEntry& entry = g_sceneRegistry.entries[r.number];
        EXPECT_EQ(entry.number, r.number);
        EXPECT_STREQ(entry.typeName, r.name);
        EXPECT_EQ(entry.factory, r.factory);
        EXPECT_EQ(entry.typeInfo, r.type);
        EXPECT_STREQ(r.type->typeName, r.name);
        EXPECT_EQ(kSceneTypeList[r.number - 1].type, r.type);
        EXPECT_EQ(kSceneTypeList[r.number - 1].factory, r.factory);
        EXPECT_EQ(FindSceneTypeInfo(r.name), r.type);

        const std::string instance = std::string("instance of ") + r.name;
        ASSERT_TRUE(Declare(r.declaredAs, instance.c_str()));
        Scene* scene = FindScene(instance.c_str());
        ASSERT_NE(scene, nullptr);
        EXPECT_TRUE(r.isA(scene));
        EXPECT_EQ(scene->id, r.number - 1);
        EXPECT_FALSE(scene->visible);
        EXPECT_EQ(scene->layer, 127);
        if (r.madeWithoutGl) {
            EXPECT_TRUE(r.madeWithoutGl(scene));
        }
    }
    ResetSceneTable();
    ResetSceneRegistry();
}

// Every row can be applied: its setter fits its kind, its lines are some of
// setup and command, and no two rows of a type share a name (the second
// could never be reached).
TEST(SceneTypeList, EveryRowIsWellFormed)
{
    for (int i = 0; i < kSceneTypeListCount; ++i) {
        const SceneTypeInfo& type = *kSceneTypeList[i].type;
        SCOPED_TRACE(type.typeName);
        int rows = 0;
        for (int k = 0; k < kMaxSceneParameters && type.parameters[k].name; ++k) {
            const SceneParameter& p = type.parameters[k];
            SCOPED_TRACE(p.name);
            ++rows;
            EXPECT_EQ(FindSceneParameter(type, p.name), &p);
            EXPECT_TRUE(p.slots == kSetupOnly || p.slots == kCommandOnly || p.slots == kSetupAndCommand);
            if (p.kind == kValueNumber) {
                EXPECT_NE(p.setNumber, nullptr);
                EXPECT_EQ(p.setText, nullptr);
            } else {
                EXPECT_EQ(p.setNumber, nullptr);
                EXPECT_NE(p.setText, nullptr);
            }
        }
        EXPECT_GT(rows, 0);
    }
}

// "name kind setup command", as the docs' parameter tables and the code's
// rows both give it.
using Rows = std::set<std::string>;

std::string Row(const std::string& name, bool text, bool setup, bool command)
{
    return name + (text ? " text" : " number") + (setup ? " setup" : "") + (command ? " command" : "");
}

// The parameter table under each "### Type" heading of docs/script.md.
std::map<std::string, Rows> DocumentedTypes()
{
    std::ifstream in(std::string(QUORVEX_SOURCE_DIR) + "/docs/script.md");
    std::map<std::string, Rows> types;
    std::string line, type;
    while (std::getline(in, line)) {
        if (line.rfind("### ", 0) == 0) {
            type = line.substr(4);
            continue;
        }
        if (type.empty() || line.rfind("| `", 0) != 0) continue;
        std::vector<std::string> cells;
        std::stringstream ss(line.substr(1));
        std::string cell;
        while (std::getline(ss, cell, '|'))
            cells.push_back(cell);
        if (cells.size() < 4) continue;
        auto trim = [](std::string s) {
            s.erase(0, s.find_first_not_of(' '));
            s.erase(s.find_last_not_of(' ') + 1);
            return s;
        };
        const bool text = trim(cells[1]) == "text";
        const bool setup = trim(cells[2]) == "yes";
        const bool command = trim(cells[3]) == "yes";
        // "`a`, `b`": one row per name.
        std::string names = cells[0];
        for (size_t p = names.find('`'); p != std::string::npos; p = names.find('`', names.find('`', p + 1) + 1)) {
            size_t e = names.find('`', p + 1);
            types[type].insert(Row(names.substr(p + 1, e - p - 1), text, setup, command));
        }
    }
    return types;
}

TEST(SceneTypeList, DocsGiveEveryTypeWithTheRowsOfItsTable)
{
    std::map<std::string, Rows> docs = DocumentedTypes();
    ASSERT_FALSE(docs.empty());
    for (int i = 0; i < kSceneTypeListCount; ++i) {
        const SceneTypeInfo& t = *kSceneTypeList[i].type;
        Rows rows;
        for (int k = 0; k < kMaxSceneParameters && t.parameters[k].name; ++k) {
            const SceneParameter& p = t.parameters[k];
            rows.insert(
                Row(p.name, p.kind != kValueNumber, (p.slots & kSetupOnly) != 0, (p.slots & kCommandOnly) != 0));
        }
        auto documented = docs.find(t.typeName);
        ASSERT_NE(documented, docs.end()) << t.typeName << " has no section in docs/script.md";
        EXPECT_EQ(documented->second, rows) << t.typeName;
    }
}

}  // namespace
