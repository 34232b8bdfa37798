// Objects and transforms. An object has a name, a tag, an active flag, a transform with an ordered
// child list, and components. Objects belong to a scene, or to no scene (templates: never active,
// never called back).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/math.h"

namespace engine {

class Transform {
 public:
  GameObject* gameObject() const { return owner_; }

  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  Vec3 localEulerAngles() const { return ToEulerDegrees(localRotation_); }
  void SetLocalPosition(Vec3 p);
  void SetLocalRotation(Quat q);
  void SetLocalScale(Vec3 s);
  void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(EulerDegrees(degrees)); }

  Vec3 position() const;
  Quat rotation() const;
  Vec3 eulerAngles() const { return ToEulerDegrees(rotation()); }
  Vec3 lossyScale() const;
  void SetPosition(Vec3 p);
  void SetRotation(Quat q);
  void SetEulerAngles(Vec3 degrees) { SetRotation(EulerDegrees(degrees)); }
  void SetPositionAndRotation(Vec3 p, Quat q);

  Vec3 forward() const;
  Vec3 right() const;
  Vec3 up() const;
  const Mat4& localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const;
  Vec3 TransformPoint(Vec3 p) const;
  Vec3 InverseTransformPoint(Vec3 p) const;
  Vec3 TransformDirection(Vec3 d) const;
  Vec3 InverseTransformDirection(Vec3 d) const;

  // Moves along the transform's own axes.
  void Translate(Vec3 localDelta);
  void TranslateWorld(Vec3 worldDelta) { SetPosition(position() + worldDelta); }
  // Rotates about the transform's own axes by Euler degrees.
  void Rotate(Vec3 eulerDegrees);
  void RotateWorld(Vec3 eulerDegrees);
  void LookAt(Vec3 worldTarget, Vec3 worldUp = Vec3(0, 1, 0));

  Transform* parent() const { return parent_; }
  Transform* root();
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return int(children_.size()); }
  // Child i of the ordered child list; asserts that i is in range.
  Transform* GetChild(int i) const;
  // A descendant by a slash-separated path of names ("Panel/Label"), active or not; null when absent.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform* ancestor) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(int(1 << 30)); }

  // Rises whenever this transform's world pose may have changed (its own or an ancestor's change), so
  // followers such as physics bodies can tell when game code moved the object.
  unsigned long long poseVersion() const { return poseVersion_; }

 private:
  friend class GameObject;
  friend class EngineCore;
  void MarkDirty();
  void SetWorldLocals(Vec3 worldPos, Quat worldRot, Vec3 worldScale);

  GameObject* owner_ = nullptr;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
  mutable Mat4 world_{1.0f};
  mutable bool dirty_ = true;
  // The world rotation as last computed while the pose was clean, and the pose version it is for.
  mutable Quat rotation_{1, 0, 0, 0};
  mutable unsigned long long rotationVersion_ = 0;
  // Watched transforms (physics colliders) join the engine's moved list when their pose changes, so
  // a step visits the few that moved instead of every collider.
  bool movesWatched_ = false;
  bool moveListed_ = false;
  unsigned long long poseVersion_ = 1;
};

struct SceneHandle {
  int value = 0;  // 0: no scene (templates)
  friend bool operator==(SceneHandle, SceneHandle) = default;
};

namespace detail {

// `dynamic_cast<T*>(c)` with a memo: component lookups run every frame, and a cast that misses walks
// the class tree comparing type names. Each T keeps, for the last concrete classes it met (a small
// table indexed by the class's type_info address), whether that class is a T with the T part at
// the component's own address, the usual single-inheritance case; any other answer is cast each
// time. An entry is one word (the type_info address, low bit set for "is a T"), so threads never
// see half an entry.
template <class T>
T* ComponentAs(Component* c) {
  using Plain = std::remove_cv_t<T>;
  if constexpr (std::is_same_v<Plain, Component>) {
    return c;
  } else {
    static std::atomic<uintptr_t> memo[16];
    // Named first: GCC 12 takes the static type in reinterpret_cast<uintptr_t>(&typeid(*c)).
    const std::type_info& dynamicType = typeid(*c);
    const auto type = reinterpret_cast<uintptr_t>(&dynamicType);
    std::atomic<uintptr_t>& slot = memo[(type * 0x9E3779B97F4A7C15ull) >> 60];
    uintptr_t known = slot.load(std::memory_order_relaxed);
    if ((known & ~uintptr_t(1)) == type) return known & 1 ? static_cast<T*>(static_cast<void*>(c)) : nullptr;
    T* cast = dynamic_cast<T*>(c);
    if (!cast) slot.store(type, std::memory_order_relaxed);
    else if (static_cast<const void*>(cast) == static_cast<const void*>(c)) slot.store(type | 1, std::memory_order_relaxed);
    return cast;
  }
}

}  // namespace detail

class GameObject {
 public:
  // A new object in the active scene (under parent, when given: in the parent's scene).
  static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
  // A new template: an object outside every scene, kept until the engine ends, copied by Instantiate.
  static GameObject* CreateTemplate(std::string name);

  // The first active object of the loaded scenes with that name, tag or component type.
  static GameObject* Find(std::string_view name);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Showing runs on-enable of the components (and awake the first time); hiding runs on-disable.
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  bool isTemplate() const { return isTemplate_; }
  SceneHandle scene() const { return scene_; }
  // True from Destroy until the object is removed at the end of the frame.
  bool isDestroying() const { return destroying_; }
  ObjectHandle handle() const { return ObjectHandle::FromId(id_); }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    Attach(std::move(component));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = detail::ComponentAs<T>(c.get()); t && !ComponentDestroying(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> found;
    for (const auto& c : components_)
      if (auto* t = detail::ComponentAs<T>(c.get()); t && !ComponentDestroying(c.get())) found.push_back(t);
    return found;
  }
  // This object first, then its descendants in hierarchy order.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.children_)
      if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> found;
    CollectInChildren<T>(found, includeInactive);
    return found;
  }
  // This object first, then its ancestors.
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->transform_.parent_ ? o->transform_.parent_->owner_ : nullptr)
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class EngineCore;
  friend class Transform;
  GameObject();
  void Attach(std::unique_ptr<Component> component);
  static bool ComponentDestroying(const Component* c);
  template <class T>
  void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return;
    for (T* t : GetComponents<T>()) found.push_back(t);
    for (Transform* child : transform_.children_) child->gameObject()->CollectInChildren<T>(found, includeInactive);
  }

  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool isTemplate_ = false;
  bool destroying_ = false;
  bool pendingActivation_ = false;  // built in a batch (scene load, copy) whose hooks run when it ends
  SceneHandle scene_;
  HandleId id_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

// Removes the object (with its children) or the component at the end of the frame, or after
// `seconds` of game time.
void Destroy(GameObject* object, float seconds = 0);
void Destroy(Component* component);
// Keeps a root object (or the root of the given object) across scene changes.
void DontDestroyOnLoad(GameObject* object);

// Deep copy of an object's subtree and components into the active scene. References that pointed
// inside the copied subtree point into the copy; references to outside objects and assets stay.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject* original, Vec3 position, Quat rotation, Transform* parent = nullptr);

namespace detail {
void ForEachLoadedObject(const std::function<bool(GameObject*)>& visit);  // stops when visit returns false
}

// The first component of that type on an object of the loaded scenes (active ones unless told).
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  T* found = nullptr;
  detail::ForEachLoadedObject([&](GameObject* o) {
    if (!includeInactive && !o->activeInHierarchy()) return true;
    found = o->GetComponent<T>();
    return found == nullptr;
  });
  return found;
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> found;
  detail::ForEachLoadedObject([&](GameObject* o) {
    if (includeInactive || o->activeInHierarchy())
      for (T* t : o->GetComponents<T>()) found.push_back(t);
    return true;
  });
  return found;
}

// Component conveniences that need GameObject.
inline Transform& Component::transform() const { return owner_->transform(); }
inline const std::string& Component::name() const { return owner_->name(); }
inline bool Component::CompareTag(std::string_view tag) const { return owner_->CompareTag(tag); }
template <class T>
T* Component::GetComponent() const { return owner_->GetComponent<T>(); }
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const { return owner_->GetComponentInChildren<T>(includeInactive); }
template <class T>
T* Component::GetComponentInParent() const { return owner_->GetComponentInParent<T>(); }

// Handle resolution.
template <class T>
T* Handle<T>::get() const {
  if constexpr (kIsObject) {
    return detail::ResolveObject(id_);
  } else if constexpr (kIsTransform) {
    GameObject* o = detail::ResolveObject(id_);
    return o ? &o->transform() : nullptr;
  } else {
    return static_cast<T*>(detail::ResolveComponent(id_));
  }
}
template <class T>
HandleId Handle<T>::IdFor(T* target) {
  if constexpr (kIsObject) {
    return detail::IdOf(target);
  } else if constexpr (kIsTransform) {
    return detail::IdOf(target->gameObject());
  } else {
    return detail::IdOf(static_cast<const Component*>(target));
  }
}

}  // namespace engine
