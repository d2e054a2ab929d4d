#ifndef QUORVEX_CORE_SCENE_PARAMETERS_H
#define QUORVEX_CORE_SCENE_PARAMETERS_H

// What each scene type reads from the script: its parameter names with the
// kind of value and the lines that reach them, the files its Init reads and
// the fixed texture names it draws with. The script check and the script
// documentation both follow this table (a test holds the two together); a
// new scene type adds its row in scene_parameters.cpp.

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

struct SceneParameter {
    const char* name;
    SceneValueKind kind;
    int slots;  // SceneSlots
};

enum { kMaxSceneParameters = 16, kMaxSceneFiles = 4 };

struct SceneTypeInfo {
    const char* typeName;
    SceneParameter parameters[kMaxSceneParameters];  // ends at the first null name
    const char* files[kMaxSceneFiles];               // read by Init from the data files
    const char* drawsTextures[kMaxSceneFiles];       // fixed names it binds
    const char* makesTextures[kMaxSceneFiles];       // names its Init registers
};

extern const SceneTypeInfo kSceneTypeInfo[];
extern const int kSceneTypeInfoCount;

// The row of a type (ASCII case ignored), or null.
const SceneTypeInfo* FindSceneTypeInfo(const char* typeName);
// The parameter of that name in a row (ASCII case ignored), or null.
const SceneParameter* FindSceneParameter(const SceneTypeInfo& type, const char* name);

#endif
