#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/support/engine_fixture.h"

// Every C++ allocation of this test program is counted, so the frame loop can
// be shown to allocate nothing once it runs.
namespace {
std::atomic<long> g_allocations{0};
}

void* operator new(std::size_t size)
{
    g_allocations++;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
// The nothrow forms are replaced too, so that every form is freed by the
// matching replaced delete (a sanitizer's own nothrow new would not be).
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    g_allocations++;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

class FrameAllocationTest : public EngineFixture {};

TEST_F(FrameAllocationTest, FramesAllocateNothing)
{
    SetUpEngine();
    for (int i = 0; i < 40; ++i)
        DeclareProbe("p", i % 7);
    engine->Prepare(0);
    Ticks() = 1;
    ASSERT_TRUE(engine->RunFrame());
    long before = g_allocations.load();
    for (int frame = 2; frame < 500; ++frame) {
        Ticks() = frame * 16;
        ASSERT_TRUE(engine->RunFrame());
    }
    EXPECT_EQ(g_allocations.load() - before, 0);
    EXPECT_EQ(ProbeRenders().size(), 40u * 499);
}

TEST_F(FrameAllocationTest, FramesWithTheOverlayShownAllocateNothing)
{
    SetUpEngine();
    for (int i = 0; i < 20; ++i)
        DeclareProbe("p", i % 3, i % 2 == 0);
    engine->ShowOverlayFromStart(true);
    engine->Prepare(0);
    // The GL driver builds its code for the overlay's states over the first
    // frames; the loop's own work is what is counted.
    for (int frame = 1; frame < 5; ++frame) {
        Ticks() = frame * 16;
        ASSERT_TRUE(engine->RunFrame());
    }
    long before = g_allocations.load();
    for (int frame = 5; frame < 200; ++frame) {
        Ticks() = frame * 16;
        ASSERT_TRUE(engine->RunFrame());
    }
    EXPECT_EQ(g_allocations.load() - before, 0);
    EXPECT_EQ(engine->Overlay().spinnerPos, 199 / 10 % 8);
}

}  // namespace
