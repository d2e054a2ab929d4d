#include "platform/paths.h"

char PathSeparator() { return '\\'; }

// "C:" names the drive's current folder, so a file put after it stays there.
bool IsPathSeparator(char c) { return c == '/' || c == '\\' || c == ':'; }

std::string WithoutRoot(const std::string& path)
{
    size_t i = 0;
    if (path.size() >= 2 && path[1] == ':') i = 2;
    while (i < path.size() && (path[i] == '/' || path[i] == '\\'))
        ++i;
    return path.substr(i);
}
