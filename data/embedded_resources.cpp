#include "data/embedded_resources.h"

// An empty table unless the program links one of its own (the player does
// when it is built with a pack inside); the strong definition wins.
__attribute__((weak)) const EmbeddedResource* g_embeddedResources = nullptr;
__attribute__((weak)) extern const int g_embeddedResourceCount = 0;
