// The dispatcher and the handler list: the two entries other threads may use.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine_fixture.h"

using namespace engine;

// Queues actions through the main-thread dispatcher and expects them to run only when the runner
// steps a frame, in queue order and on the stepping thread. The handler list is then changed by
// four threads at once, and by a handler that removes itself while it is being invoked.
struct ThreadsTest : EngineTest {};

TEST_F(ThreadsTest, DispatcherRunsActionsFromAnotherThreadInOrderOnTheMainThread) {
  auto dispatcher = MainThread();
  std::vector<int> seen;
  const auto mainThread = std::this_thread::get_id();
  bool allOnMain = true;
  std::thread worker([&] {
    for (int i = 0; i < 1000; ++i)
      dispatcher->Enqueue([&, i] {
        seen.push_back(i);
        allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
      });
  });
  // The worker has queued everything once joined, and the actions run inside Step on this thread,
  // so seen and allOnMain need no lock.
  worker.join();
  EXPECT_TRUE(seen.empty()) << "nothing runs before the next frame";
  runner.Step();
  ASSERT_EQ(seen.size(), 1000u);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(seen[size_t(i)], i);
  EXPECT_TRUE(allOnMain);
}

TEST_F(ThreadsTest, ActionsQueuedWhileDrainingWaitForTheNextFrame) {
  auto dispatcher = MainThread();
  int runs = 0;
  std::function<void()> again = [&] {
    ++runs;
    // Were this run in the same drain, Step would never return.
    dispatcher->Enqueue(again);
  };
  dispatcher->Enqueue(again);
  runner.Step();
  EXPECT_EQ(runs, 1);
  runner.Step();
  EXPECT_EQ(runs, 2);
}

TEST(AtomicHandlerList, ConcurrentAddsAndRemovesLoseNothing) {
  AtomicHandlerList list;
  std::atomic<int> calls{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 500; ++i) {
        auto token = list.Add([&] { ++calls; });
        if (i % 2) list.Remove(token);
      }
    });
  for (auto& t : threads) t.join();
  // Each thread removes its 250 odd-numbered handlers and keeps 250, so one Invoke makes 1000
  // calls.
  EXPECT_EQ(list.Count(), 4u * 250u);
  list.Invoke();
  EXPECT_EQ(calls.load(), 1000);
  list.Clear();
  EXPECT_TRUE(list.Empty());
}

TEST(AtomicHandlerList, AHandlerRemovingItselfDoesNotDisturbTheRunningInvoke) {
  AtomicHandlerList list;
  int a = 0, b = 0;
  AtomicHandlerList::Token ta = 0;
  // The lambda reads ta by reference, because the token exists only after Add returns.
  ta = list.Add([&] {
    ++a;
    list.Remove(ta);
  });
  list.Add([&] { ++b; });
  list.Invoke();
  list.Invoke();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
}
