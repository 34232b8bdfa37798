// The engine instance and its frame.
#include "runtime/engine.h"

#include <algorithm>
#include <cassert>
#include <chrono>

#include "runtime/engine_state.h"
#include "runtime/frame_stats.h"
#include "runtime/memory_prefs_store.h"

namespace engine {

namespace {
Engine* g_current = nullptr;
}

// Needs a current engine; code that may run without one uses TryS and checks for null.
EngineState& EngineCore::S() {
  assert(g_current && "no engine is running");
  return g_current->state();
}

EngineState* EngineCore::TryS() { return g_current ? &g_current->state() : nullptr; }

Engine::Engine() : state_(std::make_unique<EngineState>()) {
  assert(!g_current && "only one engine runs at a time");
  g_current = this;
  state_->prefs = std::make_unique<MemoryPrefsStore>();
  // The active scene takes handle 2 here, since 1 is fixed for the survivors' scene and the
  // counter starts after it.
  state_->active.info = {-1, "", SceneHandle{state_->nextSceneHandle++}};
  state_->survivors.info = {-1, "DontDestroyOnLoad", SceneHandle{1}};
}

Engine::~Engine() {
  EngineState& s = *state_;
  s.shuttingDown = true;
  // Scene objects get their disable and destroy hooks; templates just go.
  EngineCore::FlushDestroys();
  // Roots are taken from the back until none are left, so the loop relies on DestroyNow removing
  // the root from its scene's list.
  for (SceneRecord* scene : {&s.active, &s.survivors}) {
    while (!scene->roots.empty()) EngineCore::DestroyNow(scene->roots.back());
  }
  for (ObjectHandle& t : s.templates)
    if (GameObject* o = t.get()) EngineCore::DestroyNow(o);
  // A coroutine handle does not own its frame, so each suspended routine is destroyed by hand
  // before its entry goes.
  for (auto& [id, r] : s.routines) r.handle.destroy();
  s.routines.clear();
  s.delays.clear();
  // Cleared last: the EngineCore calls above reach the state through this pointer.
  g_current = nullptr;
}

Engine* Engine::Current() { return g_current; }

void Engine::AddSystem(EngineSystem* system) { state_->systems.push_back(system); }
void Engine::RemoveSystem(EngineSystem* system) { std::erase(state_->systems, system); }
void Engine::SetFrameStats(FrameStats* stats) { state_->frameStats = stats; }

void Engine::SetPrefsStore(std::unique_ptr<PrefsStore> store) {
  state_->prefs = store ? std::move(store) : std::make_unique<MemoryPrefsStore>();
}
PrefsStore& Engine::prefsStore() { return *state_->prefs; }

void Engine::QueueApplicationPause(bool paused) { state_->platformEvents.push_back({true, paused}); }
void Engine::QueueApplicationFocus(bool focused) { state_->platformEvents.push_back({false, focused}); }
void Engine::RequestQuit() { state_->quitRequested = true; }
bool Engine::quitRequested() const { return state_->quitRequested; }

size_t Engine::LiveObjectCount() const {
  // Slot 0 is a placeholder that is never counted: 11 slots with 3 free give 11 - 1 - 3 = 7 live
  // objects.
  return state_->objects.size() - 1 - state_->freeObjects.size();
}
size_t Engine::LiveComponentCount() const {
  return state_->components.size() - 1 - state_->freeComponents.size();
}
size_t Engine::PendingDelayCount() const { return state_->delays.size(); }

void Engine::Tick(float dt) {
  EngineState& s = *state_;
  assert(!s.ticking && "Engine::Tick called from inside a tick (a hook cannot step the engine)");
  ScopedFlag lock(s.ticking);
  // Timing for --stats only; the game's clocks are the fed ones.
  using Stopwatch = std::chrono::steady_clock;
  FrameStats* stats = s.frameStats;
  Stopwatch::time_point start, fixedStart, fixedEnd, renderStart, renderEnd;
  if (stats) start = Stopwatch::now();
  // A negative length becomes 0, so the clocks never run backwards from a bad measurement.
  dt = std::clamp(dt, 0.0f, Time::maximumDeltaTime);
  ++s.frameCount;
  s.unscaledDeltaTime = dt;
  s.realTime += dt;
  s.deltaTime = dt * s.timeScale;
  s.gameTime += s.deltaTime;

  for (EngineSystem* sys : s.systems) sys->PollEvents();
  EngineCore::DeliverPlatformEvents();
  s.dispatcher->Drain();
  if (stats) fixedStart = Stopwatch::now();
  EngineCore::RunFixedSteps();
  if (stats) fixedEnd = Stopwatch::now();
  EngineCore::RunStarts();
  EngineCore::RunUpdates(s.updaters, "Update");
  EngineCore::RunDueDelays(Clock::Game);
  EngineCore::RunDueRoutines(Clock::Game);
  EngineCore::RunDueDelays(Clock::Real);
  EngineCore::RunDueRoutines(Clock::Real);
  EngineCore::RunUpdates(s.lateUpdaters, "LateUpdate");
  if (stats) renderStart = Stopwatch::now();
  for (EngineSystem* sys : s.systems) sys->Render();
  if (stats) renderEnd = Stopwatch::now();
  EngineCore::EndFrame();
  if (stats) {
    auto seconds = [](Stopwatch::duration d) { return std::chrono::duration<double>(d).count(); };
    stats->Add({seconds(Stopwatch::now() - start), seconds(fixedEnd - fixedStart), seconds(renderEnd - renderStart)});
  }
}

void EngineCore::DeliverPlatformEvents() {
  EngineState& s = S();
  if (s.platformEvents.empty()) return;
  // Taken out of the queue first, so an event that a hook queues waits for the next tick instead
  // of changing the list being walked.
  auto events = std::move(s.platformEvents);
  s.platformEvents.clear();
  for (auto [isPause, value] : events) {
    // The size is fixed per event: components that a hook creates do not get the event being
    // delivered. Indexing stays valid when the list grows.
    size_t n = s.live.size();
    for (size_t i = 0; i < n; ++i) {
      Component* c = s.live[i];
      if (!c->isOn_) continue;
      try {
        if (isPause) {
          c->OnApplicationPause(value);
        } else {
          c->OnApplicationFocus(value);
        }
      } catch (...) {
        ReportException(c, isPause ? "OnApplicationPause" : "OnApplicationFocus");
      }
    }
  }
}

void EngineCore::RunFixedSteps() {
  EngineState& s = S();
  s.accumulator += s.deltaTime;
  constexpr double step = Time::fixedDeltaTime;
  // The small tolerance lets a step run when rounding leaves the sum a hair under 0.02. With 0.05
  // s gathered, two steps run and about 0.01 s carries over to the next tick; at time scale 0
  // nothing is added.
  while (s.accumulator >= step - 1e-9) {
    s.accumulator -= step;
    s.fixedTime += step;
    s.inFixedStep = true;
    RunUpdates(s.fixedUpdaters, "FixedUpdate");
    for (EngineSystem* sys : s.systems) sys->FixedStep(Time::fixedDeltaTime);
    s.inFixedStep = false;
  }
  // A step let through by the tolerance can leave a tiny negative rest, which is dropped here.
  if (s.accumulator < 0) s.accumulator = 0;
}

void EngineCore::RunStarts() {
  EngineState& s = S();
  // Indexing: a Start may enable more components, which start in this same pass.
  for (size_t i = 0; i < s.startQueue.size(); ++i) {
    // Resolved through a handle, so a component destroyed since it was queued comes back null and
    // is skipped.
    Component* c = s.startQueue[i].get();
    if (!c) continue;
    c->startQueued_ = false;
    if (c->started_ || !c->isOn_) continue;  // queued again when it is next enabled
    // Marked before the call, so a Start that throws is still counted as started: it is not run a
    // second time, and the frame hooks go on if the component is on.
    MarkStarted(c);
    Call(c, &Component::Start, "Start");
  }
  s.startQueue.clear();
}

void EngineCore::RunUpdates(const std::vector<FrameCall>& list, const char* name) {
  // Indexing up to the size at the start: components added during the walk wait for the next frame
  // (they have not started yet). A destroyed one is off (or its slot freed) and still in memory.
  const std::vector<ComponentSlot>& slots = S().components;
  size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    FrameCall f = list[i];  // a hook may add components, which grows the list and the slots
    const ComponentSlot& slot = slots[f.slot];
    // The generation is compared before the component is touched: a slot that was freed or reused
    // no longer matches the entry.
    if (slot.generation != f.generation || !slot.runsFrameHooks) continue;
    try {
      f.call(*f.component);
    } catch (...) {
      ReportException(f.component, name);
    }
  }
}

// Together with MarkStarted this keeps runsFrameHooks equal to "on and started", whichever of the
// two changes last, so the frame walks need to read only the slot.
void EngineCore::SetOn(Component* c, bool on) {
  c->isOn_ = on;
  S().components[c->id_.index].runsFrameHooks = on && c->started_;
}

void EngineCore::MarkStarted(Component* c) {
  c->started_ = true;
  S().components[c->id_.index].runsFrameHooks = c->isOn_;
}

void EngineCore::EndFrame() {
  EngineState& s = S();
  FlushDestroys();
  // An async load gives way to a scene already requested this frame. While activation is not
  // allowed it stays at 0.9 and is looked at again at the end of each frame.
  if (s.asyncLoad && !s.requestedScene) {
    AsyncOperation& op = *s.asyncLoad;
    op.progress_ = 0.9f;  // scenes are built by code: loading is done by the next frame
    if (op.allowSceneActivation) s.requestedScene = op.buildIndex_;
  }
  if (s.requestedScene) {
    int index = *s.requestedScene;
    s.requestedScene.reset();
    // This copy keeps the operation alive after the reset below, so it can be marked done once the
    // load returns. The reset comes before the load, so it cannot wipe out an async load begun
    // during it. A direct request for the same build index completes the waiting operation too;
    // one for another index leaves it waiting here.
    auto op = s.asyncLoad;
    if (op && op->buildIndex_ == index) s.asyncLoad.reset();
    PerformSceneLoad(index);
    if (op && op->buildIndex_ == index) {
      op->progress_ = 1.0f;
      op->done_ = true;
    }
  }
  // Last in the frame, after the destroys and the scene change, because destroyed components stay
  // in the lists until this point.
  CompactFrameLists();
}

}  // namespace engine
