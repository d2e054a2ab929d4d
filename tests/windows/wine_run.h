#ifndef QUORVEX_TESTS_WINDOWS_WINE_RUN_H
#define QUORVEX_TESTS_WINDOWS_WINE_RUN_H

#include <string>
#include <vector>

// The Windows programs of build-windows/ (scripts/build-windows), run under
// Wine on the tests' X server, in a Wine prefix of the build's own.

// "build-windows/<name>", e.g. "quorvex.exe" or "demo/quorvex-demo.exe".
std::string WindowsProgram(const std::string& name);
// The folder Wine shows as C:\.
std::string WineDriveC();
// A path of this machine as a Windows program names it ("Z:\tmp\x").
std::string WindowsPath(const std::string& path);

struct WineResult {
    int status = -1;  // the program's exit status; -1 when it did not exit by itself
    std::string out;  // as the program wrote it
    std::string err;  // with "\r\n" read as "\n"
};

// Runs the program in `folder` with `args` as Windows hands them over, and
// `env` ("NAME=value", which may replace Wine's own settings) added; kills
// it after `seconds`.
WineResult RunWine(const std::string& folder, const std::string& program, const std::vector<std::string>& args,
                   const std::vector<std::string>& env = {}, int seconds = 600);

// What is missing to run them here, or "" when nothing is.
std::string WineMissing();

#endif
