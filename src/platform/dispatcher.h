// The main-thread dispatcher: the one thread-safe entry into the game. Other threads queue actions;
// the engine runs them in order on the main thread at the next frame.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadDispatcher {
 public:
  // Any thread.
  void Enqueue(std::function<void()> action);
  // Main thread: runs what was queued before the call; actions queued meanwhile wait for the next drain.
  void Drain();
  size_t Pending() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> queue_;
};

// The running engine's dispatcher. Worker threads keep the shared pointer, so it outlives a shutdown.
std::shared_ptr<MainThreadDispatcher> MainThread();

}  // namespace engine
