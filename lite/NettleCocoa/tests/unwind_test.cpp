#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unwind.h>

#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <vector>

#include "lite/NettleCocoa/Modules/CrashHandler/cached_unwind.h"
#include "lite/NettleCocoa/Modules/CrashHandler/crash_scene.h"

namespace {

using nettle::CachedUnwinder;

constexpr int kRoom = 256;

// The two walks of one stack: the cached one and libgcc's full unwind, taken from the same function, so that all but
// their first return addresses (two call sites in that function) must agree.
struct Walks {
  std::vector<uint64_t> cached, full;
};

// Both walks go into memory of their own, so that one may be taken in a signal handler.
struct FixedWalks {
  uint64_t cached[kRoom], full[kRoom];
  int cachedCount = 0, fullCount = 0;

  Walks Taken() const { return {{cached, cached + cachedCount}, {full, full + fullCount}}; }
};

_Unwind_Reason_Code Keep(_Unwind_Context* context, void* data) {
  auto& walks = *static_cast<FixedWalks*>(data);
  const uint64_t ip = _Unwind_GetIP(context);
  if (!ip || walks.fullCount == kRoom) return _URC_END_OF_STACK;
  walks.full[walks.fullCount++] = ip;
  return _URC_NO_REASON;
}

__attribute__((noinline)) void WalkBothInto(FixedWalks& walks, CachedUnwinder& unwinder, int capacity = kRoom) {
  walks.cachedCount = unwinder.Backtrace(walks.cached, capacity);
  _Unwind_Backtrace(Keep, &walks);
}

__attribute__((noinline)) Walks WalkBoth(CachedUnwinder& unwinder, int capacity = kRoom) {
  FixedWalks walks;
  WalkBothInto(walks, unwinder, capacity);
  return walks.Taken();
}

void ExpectSameStack(const Walks& walks) {
  ASSERT_GT(walks.full.size(), 2u);
  ASSERT_EQ(walks.cached.size(), walks.full.size());
  for (size_t i = 1; i < walks.full.size(); ++i) EXPECT_EQ(walks.cached[i], walks.full[i]) << "frame " << i;
}

// Frames of differing sizes, so that each level has a frame address rule of its own.
__attribute__((noinline)) Walks Nested(CachedUnwinder& unwinder, int depth) {
  if (depth == 0) return WalkBoth(unwinder);
  volatile char room[64 * (depth % 3 + 1)];
  room[0] = static_cast<char>(depth);
  Walks walks = Nested(unwinder, depth - 1);
  // Read after the call, so that the call is no tail call and each level keeps its frame.
  if (room[0] != static_cast<char>(depth)) std::abort();
  return walks;
}

TEST(CachedUnwind, AgreesWithTheFullUnwindAndReusesItsRulesForTheSameStack) {
  CachedUnwinder unwinder;
  std::vector<Walks> walks;
  std::vector<uint64_t> hits;
  for (int i = 0; i < 2; ++i) {
    hits.push_back(unwinder.hits());
    walks.push_back(Nested(unwinder, 40));
  }
  ExpectSameStack(walks[0]);
  ExpectSameStack(walks[1]);
  EXPECT_EQ(walks[1].cached, walks[0].cached);
  // Every frame of the second walk was known: 40 nested levels at least.
  EXPECT_GE(unwinder.hits() - hits[1], 40u);
}

TEST(CachedUnwind, StopsAtItsCapacity) {
  CachedUnwinder unwinder;
  std::vector<Walks> walks;
  for (const int capacity : {kRoom, 3, 0}) walks.push_back(WalkBoth(unwinder, capacity));
  ExpectSameStack(walks[0]);
  EXPECT_EQ(walks[1].cached, std::vector<uint64_t>(walks[0].cached.begin(), walks[0].cached.begin() + 3));
  EXPECT_TRUE(walks[2].cached.empty());
}

// Through the C library's sort, whose frames come from its own tables.
Walks g_from_sort;
CachedUnwinder* g_sort_unwinder = nullptr;

TEST(CachedUnwind, AgreesThroughTheCLibraryAndOnAnotherThread) {
  CachedUnwinder unwinder;
  g_sort_unwinder = &unwinder;
  int values[] = {3, 1, 2};
  qsort(values, 3, sizeof values[0], [](const void* a, const void* b) {
    if (g_from_sort.full.empty()) g_from_sort = WalkBoth(*g_sort_unwinder);
    return *static_cast<const int*>(a) - *static_cast<const int*>(b);
  });
  ExpectSameStack(g_from_sort);

  // Down to the thread's first frame, in the C library, whose return address is undefined.
  Walks on_thread;
  std::thread([&] {
    CachedUnwinder own;
    on_thread = Nested(own, 5);
  }).join();
  ExpectSameStack(on_thread);
}

// A signal frame is not one the cache follows: the full unwind gives the stack, through the handler's frame.
FixedWalks g_in_handler;
CachedUnwinder* g_handler_unwinder = nullptr;

TEST(CachedUnwind, FallsBackToTheFullUnwindThroughASignalFrame) {
  CachedUnwinder unwinder;
  g_handler_unwinder = &unwinder;
  struct sigaction action {
  }, previous{};
  action.sa_handler = [](int) { WalkBothInto(g_in_handler, *g_handler_unwinder); };
  sigemptyset(&action.sa_mask);
  ASSERT_EQ(sigaction(SIGUSR2, &action, &previous), 0);
  pthread_kill(pthread_self(), SIGUSR2);
  sigaction(SIGUSR2, &previous, nullptr);
  const Walks walks = g_in_handler.Taken();
  ExpectSameStack(walks);
  // The walk went past the handler into this test's own frames.
  EXPECT_GT(walks.full.size(), 5u);
}

std::atomic<bool> g_late_throw_caught = false;

// Made before the thread's first throw, and so destroyed after the throw's unwinder at the thread's end.
struct ThrowsWhenItGoes {
  ~ThrowsWhenItGoes() {
    try {
      throw std::runtime_error("late");
    } catch (const std::exception&) {
      g_late_throw_caught = true;
    }
  }
};

TEST(CachedUnwind, AThrowAfterTheThreadsUnwinderHasGoneIsStillRecorded) {
  nettle::InstallCxxHandler();
  std::thread([] {
    thread_local ThrowsWhenItGoes late;
    (void)&late;
    try {
      throw 42;
    } catch (int) {
    }
  }).join();
  EXPECT_TRUE(g_late_throw_caught);
}

}  // namespace
