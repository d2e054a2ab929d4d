/*
 * Lists, for each scene type name, its parameters with their kind of value and the lines that may
 * set them, the files its Init reads, the fixed texture names it draws with and the names it
 * registers. FindSceneTypeInfo scans the rows by type name. FindSceneParameter scans one row's
 * parameters up to the first null name. Both compare with SameName and give null when nothing
 * matches.
 */
#include "core/scene_parameters.h"

#include "core/scene.h"

namespace {
// One-letter aliases keep each row short: N, T and X are the value kinds, and S, C and B are the
// slot masks.
const SceneValueKind N = kValueNumber;
const SceneValueKind T = kValueText;
const SceneValueKind X = kValueTexture;
const int S = kSetupOnly;
const int C = kCommandOnly;
const int B = kSetupAndCommand;
}  // namespace

// In the registry's order.
const SceneTypeInfo kSceneTypeInfo[] = {
    {"Clear",
     {{"colorR", N, B}, {"colorG", N, B}, {"colorB", N, B}, {"colorbuffer", N, C}, {"zbuffer", N, C}},
     {},
     {},
     {}},
    {"FxRenderTexture",
     {{"type", T, B}, {"motionbluralpha", N, B}, {"motionblurscale", N, B}, {"motionblurrotate", N, B}},
     {},
     {},
     {"MBHelper1", "MBHelper2"}},
    {"TunnelFlight", {{"outertexture", X, S}, {"tubetexture", T, S}, {"cagetexture", T, S}}, {}, {}, {}},
    {"TorusRing",
     {{"texture", X, S},
      {"speedstart", N, S},
      {"speeddiff", N, S},
      {"speed1", N, C},
      {"speed2", N, C},
      {"speed3", N, C}},
     {},
     {},
     {}},
    {"LandScape", {{"texture", X, B}, {"opacitytexture", T, B}}, {"landscape_modulator.jpg"}, {}, {}},
    {"Cilindros",
     {{"texture", X, B},
      {"cilRadio", N, B},
      {"cilheight", N, B},
      {"oscTime", N, B},
      {"cildelay", N, B},
      {"alpha", N, B},
      {"camPosX", N, B},
      {"camPosY", N, B},
      {"camPosZ", N, B},
      {"conesPosX", N, B}},
     {},
     {},
     {}},
    {"CubeScene", {{"fov", N, B}, {"linesAlpha", N, B}, {"type", T, B}}, {"modelCubos.bin"}, {}, {}},
    {"GreetsQuad",
     {{"texture", X, B},
      {"aspectRatioX", N, B},
      {"aspectRatioY", N, B},
      {"offsetX", N, B},
      {"offsetY", N, B},
      {"rotateZ", N, B},
      {"alpha", N, B},
      {"goin", N, B},
      {"goout", N, C},
      {"topband", N, C},
      {"bottomband", N, C}},
     {},
     {},
     {}},
    {"Dust", {{"flareTexture", X, B}, {"wallx", N, B}}, {}, {}, {}},
    {"HelixScene", {{"fov", N, B}, {"linesAlpha", N, B}, {"type", T, B}}, {"modelPeonza.bin"}, {"flare_sun"}, {}},
    {"Quad",
     {{"texture", X, B},
      {"aspectRatioX", N, B},
      {"aspectRatioY", N, B},
      {"offsetX", N, B},
      {"offsetY", N, B},
      {"rotateZ", N, B},
      {"alpha", N, B}},
     {},
     {},
     {}},
    {"Fader", {{"colorR", N, B}, {"colorG", N, B}, {"colorB", N, B}, {"value", N, B}}, {}, {}, {}},
};

// The row count is taken from the array itself, so adding a row needs no other change.
const int kSceneTypeInfoCount = static_cast<int>(sizeof kSceneTypeInfo / sizeof kSceneTypeInfo[0]);

const SceneTypeInfo* FindSceneTypeInfo(const char* typeName)
{
    // A linear scan, so with duplicate type names the first row wins.
    for (int i = 0; i < kSceneTypeInfoCount; ++i) {
        if (SameName(kSceneTypeInfo[i].typeName, typeName)) return &kSceneTypeInfo[i];
    }
    return nullptr;
}

const SceneParameter* FindSceneParameter(const SceneTypeInfo& type, const char* name)
{
    // The kMaxSceneParameters bound ends the scan for a row that fills all sixteen slots with no
    // null name after them. With a duplicate parameter name, the later row is never reached.
    for (int i = 0; i < kMaxSceneParameters && type.parameters[i].name; ++i) {
        if (SameName(type.parameters[i].name, name)) return &type.parameters[i];
    }
    return nullptr;
}
