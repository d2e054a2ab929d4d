/*
 * POSIX paths, where '/' alone separates folders and alone forms the root.
 */
#include "platform/paths.h"

char PathSeparator() { return '/'; }

bool IsPathSeparator(char c) { return c == '/'; }

std::string WithoutRoot(const std::string& path)
{
    size_t i = 0;
    while (i < path.size() && path[i] == '/')
        ++i;
    return path.substr(i);
}
