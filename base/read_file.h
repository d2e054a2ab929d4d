#ifndef QUORVEX_BASE_READ_FILE_H
#define QUORVEX_BASE_READ_FILE_H

#include <string>
#include <vector>

// Appends the whole file at `path` to `bytes`; false when it cannot be
// opened or read to its end.
bool ReadWholeFile(const std::string& path, std::vector<unsigned char>* bytes);

#endif
