// Components: the game is written as components on objects. The engine calls the hooks below only
// while the component is enabled and its object active in hierarchy (Awake: once, when the object is
// first active).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/handle.h"
#include "platform/routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
class Wiring;
struct Collision;

enum class Clock { Game, Real };

class Component {
 public:
  Component() = default;
  // Copies carry the component's data but none of its engine state (owner, hooks already run, delays).
  Component(const Component&) {}
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  GameObject* gameObject() const { return owner_; }
  Transform& transform() const;
  const std::string& name() const;
  bool CompareTag(std::string_view tag) const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  // Named one-shot delays. A later Invoke of the same name does not replace an earlier one (both run).
  void Invoke(std::string name, float seconds, std::function<void()> action, Clock clock = Clock::Game);
  void InvokeRealtime(std::string name, float seconds, std::function<void()> action) {
    Invoke(std::move(name), seconds, std::move(action), Clock::Real);
  }
  void CancelInvoke(std::string_view name);
  void CancelInvoke();
  bool IsInvoking(std::string_view name) const;
  bool IsInvoking() const;

  RoutineId StartCoroutine(Routine routine);
  void StopCoroutine(RoutineId id);
  void StopAllCoroutines();

  // Hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}

  // Names into `wiring` the fields the scene's builder must set and has left empty
  // (platform/wiring.h); the scene manager asks after each scene builder in checked builds.
  virtual void CheckWiring(Wiring& /*wiring*/) const {}

  // A copy of this component for a deep copy of its object (see ComponentOf).
  virtual std::unique_ptr<Component> Clone() const = 0;

  // The per-frame hooks the concrete class overrides, as direct calls (null where it has none): the
  // engine walks only those, and calls them without reading each component's virtual table, so a
  // walk over many components touches little but its own list (see ComponentOf).
  using HookCall = void (*)(Component&);
  struct FrameHookCalls {
    HookCall fixedUpdate = nullptr, update = nullptr, lateUpdate = nullptr;
    const std::type_info* type = nullptr;  // the class whose hooks these are, when known
  };
  virtual FrameHookCalls FrameHooks() const {
    return {[](Component& c) { c.FixedUpdate(); }, [](Component& c) { c.Update(); }, [](Component& c) { c.LateUpdate(); }};
  }

 protected:
  // Components that ask for it also lose their delays and routines when hidden or disabled.
  void SetStopsDelaysWhenHidden(bool stops) { stopsDelaysWhenHidden_ = stops; }

 private:
  friend class EngineCore;
  GameObject* owner_ = nullptr;
  HandleId id_;
  bool enabled_ = true;
  bool awoken_ = false;
  bool isOn_ = false;  // OnEnable ran without a matching OnDisable
  bool started_ = false;
  bool startQueued_ = false;
  bool destroying_ = false;
  bool stopsDelaysWhenHidden_ = false;
};

// Base for concrete components: gives them the copy used by deep copies.
//   class Spinner : public engine::ComponentOf<Spinner> { ... };
template <class Derived, class Base = Component>
class ComponentOf : public Base {
 public:
  using Base::Base;
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
  // A hook counts as overridden when some class below Component declares it (publicly, as hooks are).
  // Derived is the most derived class: the calls name its hooks directly.
  Component::FrameHookCalls FrameHooks() const override {
    using Plain = void (Component::*)();
    Component::FrameHookCalls calls;
    calls.type = &typeid(Derived);
    if constexpr (!std::is_same_v<decltype(&Derived::FixedUpdate), Plain>)
      calls.fixedUpdate = [](Component& c) { static_cast<Derived&>(c).Derived::FixedUpdate(); };
    if constexpr (!std::is_same_v<decltype(&Derived::Update), Plain>)
      calls.update = [](Component& c) { static_cast<Derived&>(c).Derived::Update(); };
    if constexpr (!std::is_same_v<decltype(&Derived::LateUpdate), Plain>)
      calls.lateUpdate = [](Component& c) { static_cast<Derived&>(c).Derived::LateUpdate(); };
    return calls;
  }
};

}  // namespace engine
