#ifndef QUORVEX_CORE_SCENE_TYPE_INFO_H
#define QUORVEX_CORE_SCENE_TYPE_INFO_H

class Scene;

// What a scene type reads from the script, written down once per type: each
// parameter with its kind of value, the lines that may set it and where its
// value goes; the files its Init reads and the fixed texture names it draws
// with or makes. The type's parameter slots apply values by it, the script
// check reports against it and a test holds the script documentation to it.
// A type is registered with its table (Register in core/scene_registry.h).

enum SceneValueKind {
    kValueNumber,   // a number: setup, command and slide lines
    kValueText,     // a text in double quotes
    kValueTexture,  // a text that names a texture loaded by "loadtexture"
};

enum SceneSlots {
    kSetupOnly = 1,    // "setup" lines
    kCommandOnly = 2,  // "command" and "slide" lines
    kSetupAndCommand = 3,
};

// The line a value comes from, one bit of SceneSlots.
enum SceneLine {
    kSetupLine = kSetupOnly,
    kCommandLine = kCommandOnly,  // a slide sends its values as commands
};

// Where a value goes. The line is passed for the few parameters that take a
// value differently from setup and command lines.
typedef void (*SceneNumberSetter)(Scene& scene, SceneLine line, float value);
typedef void (*SceneTextSetter)(Scene& scene, SceneLine line, const char* value);

struct SceneParameter {
    const char* name;
    SceneValueKind kind;
    int slots;                    // SceneSlots
    SceneNumberSetter setNumber;  // for kValueNumber
    SceneTextSetter setText;      // for kValueText and kValueTexture
};

enum { kMaxSceneParameters = 16, kMaxSceneFiles = 4 };

struct SceneTypeInfo {
    const char* typeName;
    SceneParameter parameters[kMaxSceneParameters];  // ends at the first null name
    const char* files[kMaxSceneFiles];               // read by Init from the data files
    const char* drawsTextures[kMaxSceneFiles];       // fixed names it binds
    const char* makesTextures[kMaxSceneFiles];       // names its Init registers
};

// The table a type was registered with, found as Declare finds the type
// (ASCII case ignored); null for an unknown type or one registered without.
const SceneTypeInfo* FindSceneTypeInfo(const char* typeName);
// The parameter of that name in a table (ASCII case ignored), or null.
const SceneParameter* FindSceneParameter(const SceneTypeInfo& type, const char* name);

// Sends a value to where the parameter of that name puts it, when that
// parameter takes values of this kind from this line. Any other name, kind or
// line changes nothing and gives false.
bool SetSceneParameter(const SceneTypeInfo& type, Scene& scene, SceneLine line, const char* name, float value);
bool SetSceneParameter(const SceneTypeInfo& type, Scene& scene, SceneLine line, const char* name, const char* value);

#endif
