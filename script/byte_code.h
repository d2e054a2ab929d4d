#ifndef QUORVEX_SCRIPT_BYTE_CODE_H
#define QUORVEX_SCRIPT_BYTE_CODE_H

#include <cstdint>

#include "script/grammar.h"
#include "script/tokenizer.h"

class Scene;

enum ParameterKind { kParamText = 0, kParamInteger = 1, kParamFloat = 2, kParamBool = 3 };

struct ByteCodeParameter {
    int32_t kind;
    int32_t intValue;
    float floatValue;
    bool boolValue;
    char text[kTokenSize];
};

// One line between reading its parameters and acting on them.
struct ByteCode {
    Opcode opcode;
    ByteCodeParameter params[kMaxParameters];
    Scene* scene;  // the line's "fx" parameter
};

#endif
