#include "data/embedded_resources.h"

// An empty table unless the program links one of its own (the player does
// when it is built with a pack inside): a program's own object defines both
// names, so this one is never taken from the library then. (No weak symbols:
// Windows' linker leaves them out of a static library's reach.)
const EmbeddedResource* g_embeddedResources = nullptr;
extern const int g_embeddedResourceCount = 0;
