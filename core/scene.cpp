/*
 * Shared default bodies for Scene's optional slots, which ignore their parameters and return 0.
 */
#include "core/scene.h"

int32_t IgnoreParameter(const char*, float) { return 0; }
int32_t IgnoreParameter(const char*, const char*) { return 0; }
void ReleaseNothing() {}
