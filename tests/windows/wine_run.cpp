/*
 * Runs the Windows build under Wine for the tests. Each run is one shell command that sets the
 * build's Wine prefix and quiets Wine, adds the caller's variables, wraps wine in timeout and
 * sends the program's output and error streams to files in a fresh temporary folder. The status is
 * read back through timeout's exit codes, and carriage returns are dropped from standard error.
 * Callers check WineMissing first and skip when Wine, the build or a display is absent.
 */
#include "tests/windows/wine_run.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/support/player_run.h"
#include "tests/support/temp_folder.h"

namespace {

// Binary mode, so carriage returns reach the caller as written.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Wine's own chatter stays out of what the program says; no installer of
// Mono or Gecko is offered.
std::string WineEnvironment()
{
    // The trailing space lets the caller's variables follow directly.
    return "WINEPREFIX=" + ShellQuote(QUORVEX_WINE_PREFIX) +
           " WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml,winemenubuilder.exe=' ";
}

}  // namespace

std::string WindowsProgram(const std::string& name) { return std::string(QUORVEX_WINDOWS_BUILD) + "/" + name; }

std::string WineDriveC() { return std::string(QUORVEX_WINE_PREFIX) + "/drive_c"; }

std::string WindowsPath(const std::string& path)
{
    // Wine's Z: drive is the root of this machine: "/tmp/x" becomes "Z:\tmp\x".
    std::string out = "Z:" + path;
    for (char& c : out) {
        if (c == '/') c = '\\';
    }
    return out;
}

std::string WineMissing()
{
    // Checked in order; the first thing missing is the one reported.
    if (system("command -v wine >/dev/null 2>&1") != 0) return "wine is not installed (apt-get install wine64)";
    if (!FileExists(WindowsProgram("quorvex.exe"))) return "the Windows build is missing (scripts/build-windows)";
    const char* display = getenv("DISPLAY");
    if (!display || !*display) return "Wine's windows need an X server (run the tests through scripts/test-windows)";
    return "";
}

WineResult RunWine(const std::string& folder, const std::string& program, const std::vector<std::string>& args,
                   const std::vector<std::string>& env, int seconds)
{
    // Both output files are read before outFolder goes out of scope at the return.
    const TempFolder outFolder;
    const std::string& out = outFolder.Path();
    // The caller's variables come after Wine's, and env applies them left to right, so a caller's
    // setting of the same name wins.
    std::string command = "cd " + ShellQuote(folder) + " && env " + WineEnvironment();
    for (const std::string& e : env)
        command += ShellQuote(e) + " ";
    // timeout sends its signal after `seconds`, then kills the program 5 seconds later if it is
    // still running.
    command += "timeout -k 5 " + std::to_string(seconds) + " wine " + ShellQuote(program);
    for (const std::string& a : args)
        command += " " + ShellQuote(a);
    // Standard input is /dev/null, so the program never waits for input.
    command += " </dev/null >" + ShellQuote(out + "/out") + " 2>" + ShellQuote(out + "/err");
    const int raw = system(command.c_str());
    WineResult r;
    const int code = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    // timeout says 124 (or 137 after its kill) when it had to end the program.
    r.status = code == 124 || code == 137 ? -1 : code;
    r.out = ReadAll(out + "/out");
    // Standard error is text, its lines ended the Windows way.
    for (char c : ReadAll(out + "/err")) {
        if (c != '\r') r.err.push_back(c);
    }
    return r;
}
