// The engine runtime behind platform/engine.h. The app and tests own one Engine and feed it frame
// times; game code reaches it only through the platform statics.
//
// One tick, in order: platform events (systems poll; pause and focus hooks), the main-thread
// dispatcher, fixed steps of 0.02 s game time (fixed-update, then systems' fixed step: physics and
// its callbacks), start of newly enabled components, update, due game-clock delays and routines,
// due real-clock delays and routines, late-update, render, then deferred destroys and a requested
// scene change.
#pragma once

#include <memory>
#include <random>

#include "platform/engine.h"

namespace engine {

// A backend that takes part in the frame: physics, window and input, renderer, audio.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void PollEvents() {}
  virtual void FixedStep(float /*dt*/) {}
  virtual void Render() {}
  // Before the objects of the active scene are removed for a scene change.
  virtual void OnSceneUnloading() {}
};

struct EngineState;
class FrameStats;

class Engine {
 public:
  // Becomes the current engine; there is one at a time.
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  static Engine* Current();

  // One frame of `dt` seconds of real time (clamped to Time::maximumDeltaTime).
  void Tick(float dt);

  void AddSystem(EngineSystem* system);
  void RemoveSystem(EngineSystem* system);

  // Times every tick into `stats` from now on (null: no timing, the default).
  void SetFrameStats(FrameStats* stats);

  // The persistent store; an in-memory store until one is installed.
  void SetPrefsStore(std::unique_ptr<PrefsStore> store);
  PrefsStore& prefsStore();

  // Delivered to every enabled component at the start of the next tick.
  void QueueApplicationPause(bool paused);
  void QueueApplicationFocus(bool focused);

  // Asked by the game (quit) or the window (closed); runners stop when they see it.
  void RequestQuit();
  bool quitRequested() const;

  size_t LiveObjectCount() const;
  size_t LiveComponentCount() const;
  size_t PendingDelayCount() const;

  EngineState& state() { return *state_; }

 private:
  std::unique_ptr<EngineState> state_;
};

}  // namespace engine
