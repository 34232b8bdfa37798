// Named delays and routines of components, on the game clock and on the real clock.
#include <algorithm>
#include <cxxabi.h>
#include <typeinfo>

#include "runtime/engine_state.h"

namespace engine {

namespace {
// Game time has two readings: inside a fixed step it is the fixed clock, otherwise the frame's.
// Real time ignores the difference.
double Now(const EngineState& s, Clock clock) {
  if (clock == Clock::Real) return s.realTime;
  return s.inFixedStep ? s.fixedTime : s.gameTime;
}
}  // namespace

void Component::Invoke(std::string name, float seconds, std::function<void()> action, Clock clock) {
  EngineCore::AddDelay(this, std::move(name), seconds, std::move(action), clock);
}
void Component::CancelInvoke(std::string_view name) { EngineCore::CancelDelays(id_, name, false); }
void Component::CancelInvoke() { EngineCore::CancelDelays(id_, {}, true); }
bool Component::IsInvoking(std::string_view name) const { return EngineCore::HasDelay(id_, name, false); }
bool Component::IsInvoking() const { return EngineCore::HasDelay(id_, {}, true); }
RoutineId Component::StartCoroutine(Routine routine) { return EngineCore::StartRoutine(this, std::move(routine)); }
void Component::StopCoroutine(RoutineId id) { EngineCore::StopRoutine(id_, id, false); }
void Component::StopAllCoroutines() { EngineCore::StopRoutine(id_, 0, true); }

// A null owner is allowed and makes a delay tied to no component. A component being destroyed gets
// none, so nothing is scheduled after its cleanup.
void EngineCore::AddDelay(Component* owner, std::string name, float seconds, std::function<void()> action, Clock clock) {
  EngineState& s = S();
  if (owner && owner->destroying_) return;
  DelayEntry e;
  e.owner = owner ? owner->id_ : HandleId{};
  e.name = std::move(name);
  e.clock = clock;
  // Negative delays count as zero. At time 10, a delay of 0.5 is due at 10.5 and one of -3 at 10.
  e.due = Now(s, clock) + std::max(0.0f, seconds);
  e.action = std::move(action);
  // Delays and routines share nextSequence; here the number also records the order of adding,
  // which settles ties in RunDueDelays.
  s.delays.emplace(s.nextSequence++, std::move(e));
}

void EngineCore::CancelDelays(HandleId owner, std::string_view name, bool allNames) {
  std::erase_if(S().delays, [&](const auto& kv) { return kv.second.owner == owner && (allNames || kv.second.name == name); });
}

bool EngineCore::HasDelay(HandleId owner, std::string_view name, bool anyName) {
  for (const auto& [seq, e] : S().delays)
    if (e.owner == owner && (anyName || e.name == name)) return true;
  return false;
}

// Collects the sequence numbers first and looks each one up again before running it, because an
// action may add or cancel delays and so change the table.
void EngineCore::RunDueDelays(Clock clock) {
  EngineState& s = S();
  if (s.delays.empty()) return;
  double now = Now(s, clock);
  // Only delays that were due when the pass began; ones they add wait for a later pass.
  std::vector<std::pair<double, unsigned long long>> due;
  // The small tolerance keeps rounding in summed frame times from pushing a delay into a later
  // pass.
  for (const auto& [seq, e] : s.delays)
    if (e.clock == clock && e.due <= now + 1e-9) due.push_back({e.due, seq});
  // Sorts by due time, then by order of adding: entries (2.0, 7), (1.5, 9) and (2.0, 5) run as 9,
  // 5, 7.
  std::sort(due.begin(), due.end());
  for (auto& [when, seq] : due) {
    auto it = s.delays.find(seq);
    if (it == s.delays.end()) continue;  // cancelled by an earlier one
    // Taken out of the table before it runs, so the action can schedule the same name again, and
    // IsInvoking no longer counts it.
    DelayEntry e = std::move(it->second);
    s.delays.erase(it);
    // Index 0 marks a delay without an owner, which runs regardless; one whose owner no longer
    // resolves is dropped.
    Component* owner = e.owner.index ? detail::ResolveComponent(e.owner) : nullptr;
    if (e.owner.index && !owner) continue;
    Guard(owner, e.name.c_str(), e.action);
  }
}

// Takes over the coroutine frame and runs it to its first suspension before returning. Owner must
// not be null. A return of 0 means nothing was started; a routine that finishes at once still gets
// an id, though it never enters the table.
RoutineId EngineCore::StartRoutine(Component* owner, Routine routine) {
  EngineState& s = S();
  auto handle = routine.Release();
  if (!handle) return 0;
  if (owner->destroying_) {
    // Release gave up the routine's ownership, so the frame must be destroyed by hand.
    handle.destroy();
    return 0;
  }
  RoutineId id = s.nextSequence++;
  RoutineEntry e;
  e.owner = owner->id_;
  e.handle = handle;
  if (Resume(e)) s.routines.emplace(id, e);
  return id;
}

// Runs the routine to its next suspension. True means it is still waiting and the caller must
// store the entry; false means the frame is destroyed and the handle cleared.
bool EngineCore::Resume(RoutineEntry& e) {
  EngineState& s = S();
  auto& promise = e.handle.promise();
  // Cleared first so that a wait from the previous suspension cannot linger; None is later treated
  // like NextFrame.
  promise.wait = WaitKind::None;
  e.handle.resume();
  if (promise.error) {
    Component* owner = detail::ResolveComponent(e.owner);
    try {
      // Rethrown because ReportException reads the exception currently being handled. This has to
      // precede destroy(), which takes the promise and its error with it.
      std::rethrow_exception(promise.error);
    } catch (...) {
      ReportException(owner, "routine");
    }
  }
  if (e.handle.done() || promise.error) {
    e.handle.destroy();
    e.handle = {};
    return false;
  }
  e.wait = promise.wait;
  e.suspendedFrame = s.frameCount;
  double now = 0;
  if (e.wait == WaitKind::GameSeconds) now = Now(s, Clock::Game);
  if (e.wait == WaitKind::RealSeconds) now = s.realTime;
  e.due = now + std::max(0.0f, promise.seconds);
  return true;
}

void EngineCore::RunDueRoutines(Clock clock) {
  EngineState& s = S();
  if (s.routines.empty()) return;
  // Ids are gathered first, since resuming a routine can start or stop others and change the table
  // under the loop.
  std::vector<RoutineId> due;
  for (const auto& [id, e] : s.routines) {
    if (e.suspendedFrame >= s.frameCount) continue;  // waits at least until the next frame
    bool ready = false;
    if (clock == Clock::Game) {
      // Frame waits are served by the game pass alone, so calling this for both clocks does not
      // resume them twice.
      ready = e.wait == WaitKind::NextFrame || e.wait == WaitKind::None ||
              (e.wait == WaitKind::GameSeconds && e.due <= s.gameTime + 1e-9);
    } else {
      ready = e.wait == WaitKind::RealSeconds && e.due <= s.realTime + 1e-9;
    }
    if (ready) due.push_back(id);
  }
  for (RoutineId id : due) {
    auto it = s.routines.find(id);
    // Stopped by a routine that ran earlier in this pass.
    if (it == s.routines.end()) continue;
    RoutineEntry e = it->second;
    s.routines.erase(it);  // out of the table while it runs: it may stop itself or others
    if (!detail::ResolveComponent(e.owner)) {
      e.handle.destroy();
      continue;
    }
    // Put back under the same id, so the RoutineId the caller holds stays good across suspensions.
    if (Resume(e)) s.routines.emplace(id, e);
  }
}

// The owner must match even when an id is given, so a component cannot stop another's routine.
// Destroying the handle runs the destructors of the routine's live locals.
void EngineCore::StopRoutine(HandleId owner, RoutineId id, bool all) {
  EngineState& s = S();
  for (auto it = s.routines.begin(); it != s.routines.end();) {
    if (it->second.owner == owner && (all || it->first == id)) {
      it->second.handle.destroy();
      it = s.routines.erase(it);
    } else {
      ++it;
    }
  }
}

void EngineCore::EndComponentSchedules(HandleId owner) {
  CancelDelays(owner, {}, true);
  StopRoutine(owner, 0, true);
}

// Call only from inside a catch block: the bare throw below rethrows the current exception, and
// with none it ends the program. A null component is reported as "engine".
void EngineCore::ReportException(const Component* c, const char* what) {
  std::string type = "engine";
  if (c) {
    int status = 0;
    const char* mangled = typeid(*c).name();
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    type = status == 0 && demangled ? demangled : mangled;
    // __cxa_demangle allocates its result with malloc, so it needs free, which accepts the null of
    // a failed call.
    std::free(demangled);
  }
  try {
    throw;
  } catch (const std::exception& e) {
    log::Error("{}.{} failed: {}", type, what, e.what());
  } catch (...) {
    log::Error("{}.{} failed with an unknown error", type, what);
  }
}

}  // namespace engine
