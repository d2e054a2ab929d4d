/*
 * Tests the GL state cache by swapping its table of GL entry points for recorders that log each
 * call into g_calls, so a test can count which requests actually reach GL. SetUp saves the real
 * entries, installs the recorders, resets the cache and only then empties the log, so calls made
 * by Reset itself or by an earlier test are never counted. TearDown puts the saved entries back.
 * The last test checks the off-screen GL context that other tests draw into.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/gl_state_cache.h"
#include "tests/support/gl_test_context.h"

namespace {

// One recorded GL call; value holds a capability, a texture name or a texture unit enum, depending
// on kind.
struct Call {
    char kind;  // 'e' enable, 'd' disable, 'b' bind, 'a' active unit
    unsigned value;
};
// Shared log filled by the four recorders below; it is cleared in SetUp and again inside tests, so
// each assertion counts only the calls made since then.
std::vector<Call> g_calls;

void CountEnable(GLenum cap) { g_calls.push_back({'e', cap}); }
void CountDisable(GLenum cap) { g_calls.push_back({'d', cap}); }
void CountBind(GLenum, GLuint t) { g_calls.push_back({'b', t}); }
void CountActive(GLenum unit) { g_calls.push_back({'a', unit}); }

class GLStateCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = GLStateCache::Entries();
        GLStateCache::Entries() = {CountEnable, CountDisable, CountBind, CountActive};
        GLStateCache::Reset();
        g_calls.clear();
    }
    void TearDown() override { GLStateCache::Entries() = saved; }
    GLStateCache::Calls saved;
};

TEST_F(GLStateCacheTest, FirstRequestReachesGLThenOnlyChanges)
{
    // Disable then Enable both reach GL because the state changes each time; the second
    // Enable(GL_BLEND) repeats a known state and is dropped, which gives 3 calls and 2 recorded
    // capabilities.
    GLStateCache::Disable(GL_LIGHTING);
    GLStateCache::Enable(GL_LIGHTING);
    GLStateCache::Enable(GL_BLEND);
    GLStateCache::Enable(GL_BLEND);
    ASSERT_EQ(g_calls.size(), 3u);
    EXPECT_EQ(g_calls[0].kind, 'd');
    EXPECT_EQ(g_calls[1].kind, 'e');
    EXPECT_EQ(g_calls[1].value, unsigned(GL_LIGHTING));
    EXPECT_EQ(g_calls[2].value, unsigned(GL_BLEND));
    EXPECT_EQ(GLStateCache::CapabilityCount(), 2);
}

TEST_F(GLStateCacheTest, BindOnUnitSkipsRepeats)
{
    // The first call selects unit 1 and binds; the repeat sends nothing. Texture 7 on unit 0 still
    // costs a unit switch and a bind, so bindings are tracked per unit.
    GLStateCache::BindOnUnit(1, 7);
    GLStateCache::BindOnUnit(1, 7);
    ASSERT_EQ(g_calls.size(), 2u);
    EXPECT_EQ(g_calls[0].kind, 'a');
    EXPECT_EQ(g_calls[0].value, unsigned(GL_TEXTURE1_ARB));
    EXPECT_EQ(g_calls[1].kind, 'b');
    g_calls.clear();
    GLStateCache::BindOnUnit(0, 7);
    ASSERT_EQ(g_calls.size(), 2u);
    EXPECT_EQ(g_calls[0].value, unsigned(GL_TEXTURE0_ARB));
    EXPECT_EQ(g_calls[1].kind, 'b');
}

TEST_F(GLStateCacheTest, BindForUploadSelectsUnitZeroFirst)
{
    // An upload binding switches to unit 0 before binding, and a repeat with nothing changed sends
    // no call at all.
    GLStateCache::BindForUpload(3);
    ASSERT_EQ(g_calls.size(), 2u);
    EXPECT_EQ(g_calls[0].kind, 'a');
    EXPECT_EQ(g_calls[0].value, unsigned(GL_TEXTURE0_ARB));
    g_calls.clear();
    GLStateCache::BindForUpload(3);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(GLStateCacheTest, TableFullPassesStraightToGL)
{
    // 300 distinct capabilities overflow a table that holds 255; afterwards the unrecorded one
    // reaches GL twice and the recorded one is dropped, giving 2 calls.
    for (int i = 0; i < 300; ++i)
        GLStateCache::Enable(0x10000 + i);
    EXPECT_EQ(GLStateCache::CapabilityCount(), 255);
    g_calls.clear();
    GLStateCache::Enable(0x10000 + 299);  // unrecorded: reaches GL every time
    GLStateCache::Enable(0x10000 + 299);
    GLStateCache::Enable(0x10000 + 10);  // recorded and already on
    EXPECT_EQ(g_calls.size(), 2u);
}

TEST(GLTestContextTest, ClearsAndReadsBack)
{
    GLTestContext gl(32, 16);
    ASSERT_TRUE(gl.Ok());
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    uint8_t px[3];
    gl.Pixel(5, 5, px);
    EXPECT_GT(px[0], 250);
    EXPECT_LT(px[1], 5);
}

}  // namespace
