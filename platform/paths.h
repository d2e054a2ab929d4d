#ifndef QUORVEX_PLATFORM_PATHS_H
#define QUORVEX_PLATFORM_PATHS_H

#include <string>

// Paths as the system writes them. Here a folder ends at '/'; on Windows
// also at '\' and at the colon of a drive letter ("C:", "C:\demo\", "demo\").

// Whether `c` ends the name of a folder in a path.
bool IsPathSeparator(char c);

// The separator the system writes between folders: '/', or '\' on Windows.
char PathSeparator();

// `folder` ready to have a file name put after it: as it is when it already
// ends where a folder does, else with the separator added. "" stays "" (the
// working directory).
std::string FolderPrefix(const std::string& folder);

// The folder part of `path` up to and with its last separator ("" when the
// path names a file in the working directory).
std::string FolderOf(const std::string& path);

// `path` from its first name on: without the root ('/') it may start with,
// and on Windows without a drive ("C:") either.
std::string WithoutRoot(const std::string& path);

#endif
