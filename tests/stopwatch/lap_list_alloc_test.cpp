// The lap list's per-frame work (the drag arithmetic and placing 100 rows) allocates nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "stopwatch/lap_book.h"
#include "stopwatch/lap_list.h"
#include "stopwatch/stopwatch_fixture.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

// Counts every allocation while g_counting is set; otherwise the plain allocator. Every
// plain form is replaced, so that each pair of new and delete stays one allocator's.
namespace {
void* counted(std::size_t n) noexcept {
  if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
}  // namespace
void* operator new(std::size_t n) {
  if (void* p = counted(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  if (void* p = counted(n)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return counted(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return counted(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace qv {
namespace {

struct LapListAllocations : testing::StopwatchFixture {};

TEST_F(LapListAllocations, AFrameOfUpdateAndDrawAllocatesNothing) {
  for (int i = 1; i <= 100; ++i) {
    st.cF_stop_ss = i % 60;
    LapBook(st).record();
  }
  open(screen::kRoomLap);
  LapList* list = the<LapList>();
  ASSERT_NE(list, nullptr);
  press(640, 600);
  frames(1);
  Canvas& canvas = rt.canvas();
  for (int warm = 0; warm < 3; ++warm) {
    canvas.begin_frame();
    list->on_draw(canvas);
  }
  for (int frame = 0; frame < 60; ++frame) {
    move(640, 600 - 5.0 * frame);
    frames(1);  // the pointer's position is taken in the frame's input phase
    g_allocations = 0;
    g_counting = true;
    list->on_update();
    list->apply_motion();
    canvas.begin_frame();
    list->on_draw(canvas);
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0) << "frame " << frame;
  }
  canvas.begin_frame();
}

}  // namespace
}  // namespace qv
