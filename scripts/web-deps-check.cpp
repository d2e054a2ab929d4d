// Proves a prefix of scripts/web-deps usable: built with the flags its
// pkg-config files give and run under node, it uses each library the way the
// browser player will and prints OK when all of them work.
#include <GL/glu.h>
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The player draws through GL entry points of its own; GLU calls them by
// name, so they are what a link against libGLU.a resolves to.
double g_ortho[6] = {};
bool g_ortho_called = false;

}  // namespace

extern "C" void glOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble near_value,
                        GLdouble far_value)
{
    const double values[6] = {left, right, bottom, top, near_value, far_value};
    std::memcpy(g_ortho, values, sizeof values);
    g_ortho_called = true;
}

namespace {

std::string CheckSdl()
{
    if (SDL_Init(0) != 0) return std::string("SDL_Init: ") + SDL_GetError();
    SDL_version version;
    SDL_GetVersion(&version);
    SDL_Quit();
    if (version.major != 2) return "SDL_GetVersion gives major " + std::to_string(version.major);
    return {};
}

std::string CheckGlu()
{
    const auto* message = reinterpret_cast<const char*>(gluErrorString(GLU_INVALID_ENUM));
    if (message == nullptr || std::strcmp(message, "invalid enumerant") != 0) return "gluErrorString";
    gluOrtho2D(0, 640, 0, 480);
    const double expected[6] = {0, 640, 0, 480, -1, 1};
    if (!g_ortho_called || std::memcmp(g_ortho, expected, sizeof expected) != 0)
        return "gluOrtho2D did not reach the program's own glOrtho";
    return {};
}

}  // namespace

int main()
{
    struct Check {
        const char* name;
        std::string (*run)();
    };
    const Check checks[] = {{"SDL2", CheckSdl}, {"GLU", CheckGlu}};
    bool all = true;
    for (const Check& check : checks) {
        const std::string problem = check.run();
        std::printf("%s: %s\n", check.name, problem.empty() ? "works" : problem.c_str());
        all = all && problem.empty();
    }
    std::printf("%s\n", all ? "OK" : "FAILED");
    return all ? 0 : 1;
}
