// The build list and scene changes.
#include <cxxabi.h>

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <memory>
#include <optional>
#include <typeinfo>
#include <utility>

#include "platform/wiring.h"
#include "runtime/engine_state.h"

namespace engine {

// Holds the list of loadable scenes and swaps the active one for another. The load calls only
// leave a note in the shared EngineState, an index in requestedScene or an operation in asyncLoad;
// the swap itself happens in PerformSceneLoad. That runs the entry's check, tears down the old
// scene, builds the new one inside a batch, ends the batch for each new root, then calls the
// listeners. Missing component fields found after a build pile up in wiringReports until
// TakeWiringReports collects them.
void SceneManager::SetBuildList(std::vector<SceneEntry> scenes) { EngineCore::S().buildList = std::move(scenes); }

int SceneManager::sceneCountInBuildSettings() { return int(EngineCore::S().buildList.size()); }

// Names must match exactly. With duplicates the lowest index wins, and -1 means no match.
int SceneManager::BuildIndexOf(std::string_view name) {
  const auto& list = EngineCore::S().buildList;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].name == name) return int(i);
  return -1;
}

void SceneManager::LoadScene(int buildIndex) {
  EngineState& s = EngineCore::S();
  if (buildIndex < 0 || buildIndex >= int(s.buildList.size())) {
    log::Error("scene {} is not in the build list", buildIndex);
    return;
  }
  // Overwrites an index stored earlier, so of two calls before the request is taken up the last
  // one counts.
  s.requestedScene = buildIndex;
}

void SceneManager::LoadScene(std::string_view name) {
  int index = BuildIndexOf(name);
  if (index < 0) {
    log::Error("scene '{}' is not in the build list", name);
    return;
  }
  LoadScene(index);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  EngineState& s = EngineCore::S();
  auto op = std::make_shared<AsyncOperation>();
  if (buildIndex < 0 || buildIndex >= int(s.buildList.size())) {
    log::Error("scene {} is not in the build list", buildIndex);
    // The caller gets an operation, not null, even for a bad index; asyncLoad keeps whatever it
    // held.
    return op;
  }
  EngineCore::BeginAsyncLoad(op, buildIndex);
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  int index = BuildIndexOf(name);
  if (index < 0) {
    log::Error("scene '{}' is not in the build list", name);
    return std::make_shared<AsyncOperation>();
  }
  return LoadSceneAsync(index);
}

// Expects an index already checked against the build list. There is one asyncLoad slot, shared
// with the caller's pointer, and a new operation replaces the one in it.
void EngineCore::BeginAsyncLoad(std::shared_ptr<AsyncOperation> op, int buildIndex) {
  op->buildIndex_ = buildIndex;
  op->progress_ = 0.1f;
  S().asyncLoad = std::move(op);
}

Scene SceneManager::GetActiveScene() { return EngineCore::S().active.info; }

int SceneManager::AddSceneLoadedListener(std::function<void(const Scene&)> listener) {
  EngineState& s = EngineCore::S();
  // Both listener lists draw from this counter, so a token from one list matches nothing in the
  // other.
  int token = s.nextListenerToken++;
  s.sceneLoadedListeners.push_back({token, std::move(listener)});
  return token;
}

void SceneManager::RemoveSceneLoadedListener(int token) {
  std::erase_if(EngineCore::S().sceneLoadedListeners, [&](auto& p) { return p.first == token; });
}

int SceneManager::AddSceneFailedListener(std::function<void(const SceneFailure&)> listener) {
  EngineState& s = EngineCore::S();
  int token = s.nextListenerToken++;
  s.sceneFailedListeners.push_back({token, std::move(listener)});
  return token;
}

void SceneManager::RemoveSceneFailedListener(int token) {
  std::erase_if(EngineCore::S().sceneFailedListeners, [&](auto& p) { return p.first == token; });
}

std::string WiringReport::Text() const {
  std::string fields;
  for (const std::string& f : missing) fields += (fields.empty() ? "" : ", ") + f;
  return fmt::format("scene {} '{}': {} on '{}' lacks {}", buildIndex, scene, component, object, fields);
}

bool SceneManager::checksWiring() {
#ifdef CURBSIDE_WIRING_CHECKS
  return true;
#else
  return false;
#endif
}

std::vector<WiringReport> SceneManager::TakeWiringReports() { return std::exchange(EngineCore::S().wiringReports, {}); }

std::string SceneFailure::Text() const {
  return fmt::format("scene {} '{}' {}: {}", buildIndex, name, refused ? "not started" : "failed to build", reason);
}

namespace {

void ReportSceneFailure(const SceneFailure& failure) {
  // Iterates over a copy so that a listener can add or remove listeners during the calls; one
  // removed meanwhile is still called this time.
  auto listeners = EngineCore::S().sceneFailedListeners;
  if (listeners.empty()) log::Error("{}", failure.Text());
  for (auto& [token, listener] : listeners) listener(failure);
}

std::string ClassName(const Component& c) {
  const char* mangled = typeid(c).name();
  int status = 0;
  // The demangler allocates its result with malloc, hence std::free as the deleter. If demangling
  // fails, the raw name is returned.
  std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && plain ? plain.get() : mangled;
}

// Prepends each ancestor's name while walking up: Wheel under Car under Street gives
// "Street/Car/Wheel".
std::string PathOf(const GameObject& o) {
  std::string path = o.name();
  for (Transform* t = o.transform().parent(); t; t = t->parent()) path = t->gameObject()->name() + "/" + path;
  return path;
}

// Asks every component under the new scene's roots, hidden ones too, for the fields left empty.
void CheckWiring(const Scene& scene, const std::vector<ObjectHandle>& roots) {
  std::vector<GameObject*> pending;
  for (const ObjectHandle& h : roots)
    if (GameObject* o = h.get()) pending.push_back(o);
  while (!pending.empty()) {
    GameObject* o = pending.back();
    pending.pop_back();
    for (const auto& c : o->components()) {
      Wiring wiring;
      c->CheckWiring(wiring);
      if (wiring.missing().empty()) continue;
      WiringReport report{scene.buildIndex, scene.name, PathOf(*o), ClassName(*c), wiring.missing()};
      log::Error("{}", report.Text());
      EngineCore::S().wiringReports.push_back(std::move(report));
    }
    for (int i = 0; i < o->transform().childCount(); ++i) pending.push_back(o->transform().GetChild(i)->gameObject());
  }
}

}  // namespace

void EngineCore::UnloadActiveScene() {
  EngineState& s = S();
  // Systems hear of the unloading first, while the scene's objects still exist.
  for (EngineSystem* sys : s.systems) sys->OnSceneUnloading();
  // Roots in reverse so that each removal leaves the rest of the list in place.
  while (!s.active.roots.empty()) DestroyNow(s.active.roots.back());
  FlushDestroys();  // whatever the destroy hooks asked to remove
}

void EngineCore::PerformSceneLoad(int buildIndex) {
  EngineState& s = S();
  assert(!s.loadingScene && "a scene load started while another scene is being loaded");
  ScopedFlag lock(s.loadingScene);
  const SceneEntry& entry = s.buildList[size_t(buildIndex)];
  // Runs before the unload, so a refused scene leaves the current one untouched. An empty reason
  // means go ahead.
  if (entry.check) {
    std::string reason;
    try {
      reason = entry.check();
    } catch (const std::exception& e) {
      reason = e.what();
    }
    if (!reason.empty()) {
      ReportSceneFailure({buildIndex, entry.name, reason, true});
      return;
    }
  }
  UnloadActiveScene();
  // The handle is new on each load, so loading the same index twice gives two different handles.
  s.active.info = {buildIndex, entry.name, SceneHandle{s.nextSceneHandle++}};
  // Marks where this build's survivors begin: with 2 before and 3 after, only index 2 joins the
  // new roots below.
  size_t survivorsBefore = s.survivors.roots.size();
  ++s.batchDepth;
  std::optional<SceneFailure> failure;
  try {
    if (entry.build) entry.build();
  } catch (const std::exception& e) {
    // A failed build is not rolled back: what it made stays in the active scene and has its batch
    // ended, and the loaded listeners still run after the failure report.
    failure = SceneFailure{buildIndex, entry.name, e.what(), false};
  } catch (...) {
    failure = SceneFailure{buildIndex, entry.name, "an error that says nothing of itself", false};
  }
  // Reached after a throw too, because both handlers swallow the exception; otherwise the depth
  // would stay raised.
  --s.batchDepth;
  // Handles, not pointers, because ending the batch for one root may destroy another; a handle
  // that yields null is skipped.
  std::vector<ObjectHandle> roots(s.active.roots.begin(), s.active.roots.end());
  // Objects the builder marked to survive are roots of the survivors now, and start all the same.
  for (size_t i = survivorsBefore; i < s.survivors.roots.size(); ++i) roots.push_back(s.survivors.roots[i]->handle());
  for (ObjectHandle& h : roots)
    if (GameObject* o = h.get()) EndBatch(o);
  // Reported once the batch is over: a listener may look at what was built.
  if (failure) ReportSceneFailure(*failure);
  // Skipped after a failed build, which may have stopped before filling its fields.
  if (SceneManager::checksWiring() && !failure) CheckWiring(s.active.info, roots);
  // Copied so that every listener sees the same scene, even if one of them changes the state.
  Scene info = s.active.info;
  auto listeners = s.sceneLoadedListeners;
  for (auto& [token, listener] : listeners) listener(info);
}

}  // namespace engine
