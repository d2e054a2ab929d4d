/*
 * Checks that GLWindow::HasExtension finds a name in a space-separated extension list only as a
 * whole word. A longer name, an extra leading character, a truncated name, an empty list and a
 * null list all fail, while surrounding spaces make no difference. A failing case prints its list,
 * with null shown as (none).
 */
#include <gtest/gtest.h>

#include "platform/gl_window.h"

namespace {

TEST(HasExtensionTest, MatchesWholeWordsOnly)
{
    struct Case {
        const char* list;
        const char* name;
        bool expected;
    } cases[] = {
        {"GL_ARB_multitexture GL_EXT_texture_env_combine", "GL_ARB_multitexture", true},
        {"GL_ARB_multitexture GL_EXT_texture_env_combine", "GL_EXT_texture_env_combine", true},
        {"GL_ARB_multitexture_extra GL_EXT_texture_env_combine", "GL_ARB_multitexture", false},
        {"XGL_ARB_multitexture", "GL_ARB_multitexture", false},
        {"  GL_ARB_multitexture  ", "GL_ARB_multitexture", true},
        {"", "GL_ARB_multitexture", false},
        {nullptr, "GL_ARB_multitexture", false},
        {"GL_ARB_multi", "GL_ARB_multitexture", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GLWindow::HasExtension(c.list, c.name), c.expected)
            << (c.list ? c.list : "(none)") << " / " << c.name;
    }
}

}  // namespace
