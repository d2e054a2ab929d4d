/*
 * Returns null for every reader, so every load counts as undecodable.
 */
#include "textures/texture_server.h"
Image* LoadImage(FileReader*) { return nullptr; }
