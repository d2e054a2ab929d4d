/*
 * Registers each scene type the program can declare, under its script name with its factory.
 */
#include "core/scene_registry.h"
#include "scenes/clear.h"

void RegisterSceneTypes()
{
    Register("Clear", CreateClear);
}
