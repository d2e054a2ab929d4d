#ifndef QUORVEX_DATA_RARPACK_DECOMPRESS20_H
#define QUORVEX_DATA_RARPACK_DECOMPRESS20_H

// Decodes the current member (g_pack.file) with the RAR 2.0 method into the
// 1 MB `window`; for the requested member the output goes to the result block
// and the caller's byte count. Solid members continue the state of the member
// decoded before them.
void Decompress20(unsigned char* window);

#endif
