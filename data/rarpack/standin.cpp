/*
 * Extracts nothing: every call fails with a null output and a zero size.
 */
#include "data/rarpack/pack_reader.h"
int PackExtract(unsigned char** o, uint32_t* s, const char*, PackMemory*, const char*) { *o=nullptr; *s=0; return 0; }
