/*
 * Routes the four parameter slots of every TableScene through its type's table. The setup slots
 * pass kSetupLine and the command slots pass kCommandLine.
 */
#include "core/table_scene.h"

// Every slot returns 0, whether or not a row took the value.
template <class Value>
int32_t TableScene::Apply(SceneLine line, const char* name, Value value)
{
    // The setter reached through Type() casts this scene to the type that owns the named field.
    SetSceneParameter(Type(), *this, line, name, value);
    return 0;
}

int32_t TableScene::SetupFloat(const char* name, float value) { return Apply(kSetupLine, name, value); }
int32_t TableScene::SetupString(const char* name, const char* value) { return Apply(kSetupLine, name, value); }
int32_t TableScene::CommandFloat(const char* name, float value) { return Apply(kCommandLine, name, value); }
int32_t TableScene::CommandString(const char* name, const char* value) { return Apply(kCommandLine, name, value); }
