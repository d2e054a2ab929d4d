#ifndef QUORVEX_DATA_EMBEDDED_RESOURCES_H
#define QUORVEX_DATA_EMBEDDED_RESOURCES_H

#include <cstddef>

// A blob built into the program under a resource number (below 1024).
struct EmbeddedResource {
    int number;
    const unsigned char* bytes;
    size_t size;
};

// Defined by the build: the player's table of embedded packs. Programs that
// embed nothing link a table with no entries.
extern const EmbeddedResource* g_embeddedResources;
extern const int g_embeddedResourceCount;

#endif
