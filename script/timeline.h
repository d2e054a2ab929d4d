#pragma once
#include <cstdint>
class Script;
class Timeline { public: explicit Timeline(Script* s); void Advance(int32_t time); Script* s; };
