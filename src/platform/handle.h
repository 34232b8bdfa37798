// Weak, generation-checked handles: every reference a component or a static keeps to an object or a
// component. A handle reads as null once its target is destroyed, so no kept reference can dangle.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>

namespace engine {

class GameObject;
class Component;
class Transform;

struct HandleId {
  uint32_t index = 0;  // 0 is never a live slot
  uint32_t generation = 0;
  friend bool operator==(HandleId, HandleId) = default;
};

namespace detail {
GameObject* ResolveObject(HandleId id);
Component* ResolveComponent(HandleId id);
HandleId IdOf(const GameObject* object);
HandleId IdOf(const Component* component);
// While a deep copy is being made, references into the copied subtree are re-pointed to the copy.
// These are no-ops (one thread-local test) at any other time.
HandleId RemapObjectId(HandleId id);
HandleId RemapComponentId(HandleId id);
}  // namespace detail

template <class T>
class Handle {
  static constexpr bool kIsObject = std::is_same_v<std::remove_const_t<T>, GameObject>;
  static constexpr bool kIsTransform = std::is_same_v<std::remove_const_t<T>, Transform>;

 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* target) : id_(target ? IdFor(target) : HandleId{}) {}
  Handle(const Handle& other) : id_(Remap(other.id_)) {}
  template <class U>
    requires(std::is_base_of_v<T, U> && !std::is_same_v<T, U>)
  Handle(const Handle<U>& other) : id_(Remap(other.id())) {}
  Handle& operator=(const Handle& other) {
    id_ = Remap(other.id_);
    return *this;
  }
  Handle& operator=(std::nullptr_t) {
    id_ = {};
    return *this;
  }

  // The target, or null once it is destroyed. Valid for the duration of the current call only.
  T* get() const;
  T* operator->() const {
    T* target = get();
    assert(target && "dereferenced a handle whose target is gone");
    return target;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  friend bool operator==(const Handle& a, const Handle& b) { return a.id_ == b.id_; }

  HandleId id() const { return id_; }
  static Handle FromId(HandleId id) {
    Handle h;
    h.id_ = id;
    return h;
  }

 private:
  static HandleId IdFor(T* target);
  static HandleId Remap(HandleId id) {
    if constexpr (kIsObject || kIsTransform) {
      return detail::RemapObjectId(id);
    } else {
      return detail::RemapComponentId(id);
    }
  }

  HandleId id_;
};

using ObjectHandle = Handle<GameObject>;

}  // namespace engine

template <class T>
struct std::hash<engine::Handle<T>> {
  size_t operator()(const engine::Handle<T>& h) const noexcept {
    return std::hash<uint64_t>()((uint64_t(h.id().index) << 32) | h.id().generation);
  }
};
