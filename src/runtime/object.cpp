// Objects, transforms, activity and hook order, destruction, deep copies.
#include <algorithm>
#include <atomic>
#include <cassert>
#include <unordered_map>

#include "runtime/engine_state.h"

namespace engine {

namespace {

// The id re-pointing table of the deep copy being made on this thread.
struct CloneRemap {
  // Both maps go from Key(original's id) to the copy's id. Copy fills them in full before it
  // clones any component, so a reference can point forwards or backwards within the subtree.
  std::unordered_map<uint64_t, HandleId> objects;
  std::unordered_map<uint64_t, HandleId> components;
};
// Null except while Copy runs its cloning pass. RemapObjectId and RemapComponentId then return ids
// unchanged, so handle copies made at other times keep their target.
thread_local CloneRemap* t_remap = nullptr;

// Packs index and generation into one map key: index 5 with generation 9 gives 5 * 2^32 + 9.
// Keeping the generation stops a stale id from matching the slot's present occupant.
uint64_t Key(HandleId id) { return (uint64_t(id.index) << 32) | id.generation; }

// Starts at 1 because a freed slot is given generation 0. Object and component slots draw from
// this one counter.
std::atomic<uint32_t> g_nextGeneration{1};
uint32_t NextGeneration() { return g_nextGeneration.fetch_add(1); }

// Pre-order list of a subtree, so hooks that change the hierarchy cannot upset the walk.
void CollectSubtree(GameObject* root, std::vector<GameObject*>& out) {
  // The parent goes in before its children. RefreshActivity and Copy rely on this order to handle
  // a parent first, and DestroyNow walks it backwards to free children first.
  out.push_back(root);
  for (int i = 0; i < root->transform().childCount(); ++i) CollectSubtree(root->transform().GetChild(i)->gameObject(), out);
}

}  // namespace

namespace detail {

// An id is good while its generation equals the slot's. Slot 7 reused with generation 40 no longer
// answers to a handle {7, 12}, so stale handles give null instead of the new occupant. Index 0
// stands for the null handle.
GameObject* ResolveObject(HandleId id) {
  EngineState* s = EngineCore::TryS();
  if (!s || id.index == 0 || id.index >= s->objects.size()) return nullptr;
  const ObjectSlot& slot = s->objects[id.index];
  return slot.generation == id.generation ? slot.object.get() : nullptr;
}

// Same test as ResolveObject, but the slot holds a plain pointer: the owning GameObject or the
// graveyard keeps the component itself alive.
Component* ResolveComponent(HandleId id) {
  EngineState* s = EngineCore::TryS();
  if (!s || id.index == 0 || id.index >= s->components.size()) return nullptr;
  const ComponentSlot& slot = s->components[id.index];
  return slot.generation == id.generation ? slot.component : nullptr;
}

HandleId IdOf(const GameObject* object) { return object ? object->handle().id() : HandleId{}; }

// An id missing from the table belongs to something outside the copied subtree and is kept, so the
// copy shares that target with the original.
HandleId RemapObjectId(HandleId id) {
  if (!t_remap) return id;
  auto it = t_remap->objects.find(Key(id));
  return it == t_remap->objects.end() ? id : it->second;
}

HandleId RemapComponentId(HandleId id) {
  if (!t_remap) return id;
  auto it = t_remap->components.find(Key(id));
  return it == t_remap->components.end() ? id : it->second;
}

// Visits the active scene's objects, then the survivors', each root in pre-order, until visit
// returns false. Templates are in neither root list and so are not visited. The snapshot holds
// plain pointers, so a visitor must not free objects on the spot; RequestDestroy is fine because
// it only queues.
void ForEachLoadedObject(const std::function<bool(GameObject*)>& visit) {
  EngineState* s = EngineCore::TryS();
  if (!s) return;
  std::vector<GameObject*> all;
  for (GameObject* r : s->active.roots) CollectSubtree(r, all);
  for (GameObject* r : s->survivors.roots) CollectSubtree(r, all);
  for (GameObject* o : all)
    if (!o->isDestroying() && !visit(o)) return;
}

}  // namespace detail

// ---------------------------------------------------------------------------------------------
// [SECTION] GameObject

GameObject::GameObject() { transform_.owner_ = this; }
GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
  return EngineCore::NewObject(std::move(name), parent, false);
}

GameObject* GameObject::CreateTemplate(std::string name) { return EngineCore::NewObject(std::move(name), nullptr, true); }

// Gives the first match in ForEachLoadedObject's order, so an active-scene object wins over a
// survivor of the same name. Objects inactive in the hierarchy are not found.
GameObject* GameObject::Find(std::string_view name) {
  GameObject* found = nullptr;
  detail::ForEachLoadedObject([&](GameObject* o) {
    if (o->activeInHierarchy() && o->name() == name) found = o;
    return !found;
  });
  return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  GameObject* found = nullptr;
  detail::ForEachLoadedObject([&](GameObject* o) {
    if (o->activeInHierarchy() && o->CompareTag(tag)) found = o;
    return !found;
  });
  return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> found;
  detail::ForEachLoadedObject([&](GameObject* o) {
    if (o->activeInHierarchy() && o->CompareTag(tag)) found.push_back(o);
    return true;
  });
  return found;
}

// Sets this object's own flag; RefreshActivity works out what that means for the subtree. Under an
// inactive parent the flag changes but no hook runs.
void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  EngineCore::RefreshActivity(this);
}

void GameObject::Attach(std::unique_ptr<Component> component) { EngineCore::RegisterComponent(this, std::move(component)); }

bool GameObject::ComponentDestroying(const Component* c) { return EngineCore::IsDestroying(c); }

// ---------------------------------------------------------------------------------------------
// [SECTION] Component

namespace detail {
HandleId IdOf(const Component* component) { return component ? EngineCore::ComponentId(component) : HandleId{}; }
}  // namespace detail

void Component::SetEnabled(bool enabled) { EngineCore::SetComponentEnabled(this, enabled); }

// The owner test covers a component that has not been attached yet, whose owner_ is still null.
bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy() && !destroying_; }

// ---------------------------------------------------------------------------------------------
// [SECTION] Engine core: creation and activity

uint32_t EngineCore::AllocObjectSlot() {
  EngineState& s = S();
  uint32_t index;
  if (!s.freeObjects.empty()) {
    index = s.freeObjects.back();
    s.freeObjects.pop_back();
  } else {
    index = uint32_t(s.objects.size());
    s.objects.emplace_back();
  }
  s.objects[index].generation = NextGeneration();
  return index;
}

HandleId EngineCore::AllocComponentSlot() {
  EngineState& s = S();
  uint32_t index;
  if (!s.freeComponents.empty()) {
    index = s.freeComponents.back();
    s.freeComponents.pop_back();
  } else {
    index = uint32_t(s.components.size());
    s.components.emplace_back();
  }
  uint32_t generation = NextGeneration();
  s.components[index].generation = generation;
  return {index, generation};
}

// Ends the id, not the component: generation 0 makes existing handles resolve to null, while the
// memory stays with its owner. Call it once per slot, or the index enters the free list twice and
// two components end up sharing it.
void EngineCore::FreeComponentSlot(HandleId id) {
  EngineState& s = S();
  ComponentSlot& slot = s.components[id.index];
  slot.component = nullptr;
  slot.generation = 0;
  slot.runsFrameHooks = false;
  s.freeComponents.push_back(id.index);
}

// Creates the object in one of three places: under a parent, as a template outside every scene, or
// as a root of the active scene. A parent takes precedence over asTemplate, since the child
// inherits the parent's template flag and scene.
GameObject* EngineCore::NewObject(std::string name, Transform* parent, bool asTemplate) {
  EngineState& s = S();
  uint32_t index = AllocObjectSlot();
  ObjectSlot& slot = s.objects[index];
  slot.object.reset(new GameObject());
  GameObject* o = slot.object.get();
  o->id_ = {index, slot.generation};
  o->name_ = std::move(name);
  // Inside a batch the object's hooks are held back until EndBatch clears this flag, so its data
  // can be filled in first.
  o->pendingActivation_ = s.batchDepth > 0;
  if (parent) {
    GameObject* p = parent->gameObject();
    o->isTemplate_ = p->isTemplate_;
    o->scene_ = p->scene_;
    o->transform_.parent_ = parent;
    parent->children_.push_back(&o->transform_);
    o->activeInHierarchy_ = p->activeInHierarchy_ && !o->isTemplate_;
  } else if (asTemplate) {
    o->isTemplate_ = true;
    s.templates.push_back(o->handle());
  } else {
    o->scene_ = s.active.info.handle;
    s.active.roots.push_back(o);
    o->activeInHierarchy_ = true;
  }
  return o;
}

HandleId EngineCore::ComponentId(const Component* c) { return c->id_; }

// The owner, id and slot are set before SyncHooks, so Awake and OnEnable can already use handles
// and sibling components. Outside a batch those hooks run before this returns. Template components
// stay out of the frame lists.
void EngineCore::RegisterComponent(GameObject* owner, std::unique_ptr<Component> component) {
  EngineState& s = S();
  Component* c = component.get();
  c->owner_ = owner;
  c->id_ = AllocComponentSlot();
  s.components[c->id_.index].component = c;
  owner->components_.push_back(std::move(component));
  if (!owner->isTemplate_) AddToFrameLists(c);
  if (!owner->pendingActivation_) SyncHooks(owner);
}

// Brings each component's hook state in line with the current flags, so calling it again with
// nothing changed does nothing. Awake runs once, on first activation, even for a disabled
// component; OnEnable and OnDisable follow each change of the on state.
void EngineCore::SyncHooks(GameObject* o) {
  if (o->pendingActivation_ || o->isTemplate_) return;
  // Indexing, not iterators: hooks may add components to this object.
  for (size_t i = 0; i < o->components_.size(); ++i) {
    Component* c = o->components_[i].get();
    if (c->destroying_) continue;
    if (o->activeInHierarchy_ && !c->awoken_) {
      c->awoken_ = true;
      Call(c, &Component::Awake, "Awake");
    }
    // Computed after Awake, because Awake may disable the component or deactivate its object, and
    // OnEnable must then not run.
    bool shouldBeOn = o->activeInHierarchy_ && c->enabled_ && !c->destroying_;
    if (shouldBeOn && !c->isOn_) {
      // The on state changes before the hook runs. If OnEnable disables its own component, the
      // nested SyncHooks sees it as on and runs the matching OnDisable.
      SetOn(c, true);
      // Two flags keep Start to a single queue entry: startQueued_ covers the wait and started_
      // the time after, however often the component is switched off and on.
      if (!c->started_ && !c->startQueued_) {
        c->startQueued_ = true;
        S().startQueue.push_back(Handle<Component>(c));
      }
      Call(c, &Component::OnEnable, "OnEnable");
    } else if (!shouldBeOn && c->isOn_) {
      SetOn(c, false);
      Call(c, &Component::OnDisable, "OnDisable");
      if (c->stopsDelaysWhenHidden_) EndComponentSchedules(c->id_);
    }
  }
}

// Works in two passes: first every activity flag in the subtree, then the hooks of the objects
// that changed. A hook therefore sees the final state of the whole subtree, not a half-updated
// one.
void EngineCore::RefreshActivity(GameObject* root) {
  std::vector<GameObject*> subtree;
  CollectSubtree(root, subtree);
  std::vector<ObjectHandle> changed;
  for (GameObject* o : subtree) {
    Transform* p = o->transform_.parent_;
    // Pre-order means the parent's flag is already up to date here. Deactivating A makes its child
    // B inactive, and B's child then reads B's new value. A root counts as having an active
    // parent.
    bool parentActive = p ? p->owner_->activeInHierarchy_ : true;
    bool should = o->activeSelf_ && parentActive && !o->isTemplate_;
    if (should != o->activeInHierarchy_) {
      o->activeInHierarchy_ = should;
      changed.push_back(o->handle());
    }
  }
  // Handles rather than pointers, since a hook may lead to the removal of an object later in the
  // list.
  for (ObjectHandle& h : changed)
    if (GameObject* o = h.get()) SyncHooks(o);
}

void EngineCore::SetComponentEnabled(Component* c, bool enabled) {
  if (c->enabled_ == enabled) return;
  c->enabled_ = enabled;
  SyncHooks(c->owner_);
}

// Holds back or releases hooks for a whole subtree without running any. EndBatch is the call that
// releases and also runs them.
void EngineCore::MarkPending(GameObject* root, bool pending) {
  root->pendingActivation_ = pending;
  for (Transform* child : root->transform_.children_) MarkPending(child->owner_, pending);
}

// Clears the pending flag on the whole subtree before the first hook runs. If a hook adds a
// component to another object of the subtree, that component gets its own hooks at once instead of
// being held back.
void EngineCore::EndBatch(GameObject* root) {
  std::vector<GameObject*> subtree;
  CollectSubtree(root, subtree);
  std::vector<ObjectHandle> handles;
  for (GameObject* o : subtree) {
    o->pendingActivation_ = false;
    handles.push_back(o->handle());
  }
  for (ObjectHandle& h : handles)
    if (GameObject* o = h.get()) SyncHooks(o);
}

// Contains exceptions, so one failing hook neither stops the hooks of other components nor leaves
// an activity change or destruction half done.
void EngineCore::Call(Component* c, void (Component::*hook)(), const char* hookName) {
  try {
    (c->*hook)();
  } catch (...) {
    ReportException(c, hookName);
  }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Hierarchy

std::vector<GameObject*>* EngineCore::RootsOf(SceneHandle scene) {
  EngineState& s = S();
  if (scene == s.active.info.handle) return &s.active.roots;
  if (scene == s.survivors.info.handle) return &s.survivors.roots;
  return nullptr;
}

void EngineCore::AssignScene(GameObject* root, SceneHandle scene) {
  root->scene_ = scene;
  for (Transform* child : root->transform_.children_) AssignScene(child->owner_, scene);
}

// Reading the world pose, unlinking, linking, restoring the pose and refreshing activity must stay
// in this order: the pose depends on the old parent, and hooks should see the finished hierarchy.
void EngineCore::SetParent(Transform* t, Transform* parent, bool worldPositionStays) {
  GameObject* o = t->owner_;
  if (t->parent_ == parent) return;
  assert((!parent || !parent->IsChildOf(t)) && "an object cannot become a child of its own subtree");
  assert((!parent || parent->owner_->isTemplate_ == o->isTemplate_) && "templates and scene objects do not mix");
  Vec3 worldPos = t->position();
  Quat worldRot = t->rotation();
  Vec3 worldScale = t->lossyScale();
  if (t->parent_) {
    std::erase(t->parent_->children_, t);
  } else if (auto* roots = RootsOf(o->scene_)) {
    // Looks up the list by the old scene, so it must come before AssignScene. Otherwise the object
    // would be sought among the new scene's roots and stay listed in the old one.
    std::erase(*roots, o);
  }
  t->parent_ = parent;
  if (parent) {
    parent->children_.push_back(t);
    AssignScene(o, parent->owner_->scene_);
  } else if (!o->isTemplate_) {
    // A detached object becomes a root of the scene it took from its former parent, which need not
    // be the active scene.
    if (auto* roots = RootsOf(o->scene_)) roots->push_back(o);
  }
  if (worldPositionStays) {
    t->SetWorldLocals(worldPos, worldRot, worldScale);
  } else {
    // The local values stay, but they now mean a different world pose, so the cached one has to be
    // dropped.
    t->MarkDirty();
  }
  RefreshActivity(o);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Destruction

void EngineCore::RequestDestroy(GameObject* o) {
  if (!o || o->destroying_) return;
  o->destroying_ = true;
  S().pendingDestroy.push_back(o->handle());
}

// Does not set destroying_, so the component keeps working until the flush. Two requests can queue
// it twice; after the first is served, the second handle resolves to null and is skipped.
void EngineCore::RequestDestroy(Component* c) {
  if (!c || c->destroying_) return;
  S().pendingComponentDestroy.push_back(Handle<Component>(c));
}

// Components go first, so an object destroyed by one of their hooks still goes in this flush. A
// component destroy requested during the object loop stays queued for the next flush.
void EngineCore::FlushDestroys() {
  EngineState& s = S();
  // Indexing: OnDestroy hooks may destroy more.
  for (size_t i = 0; i < s.pendingComponentDestroy.size(); ++i)
    if (Component* c = s.pendingComponentDestroy[i].get()) DestroyComponentNow(c);
  s.pendingComponentDestroy.clear();
  for (size_t i = 0; i < s.pendingDestroy.size(); ++i)
    if (GameObject* o = s.pendingDestroy[i].get()) DestroyNow(o);
  s.pendingDestroy.clear();
}

// OnDisable and OnDestroy run while the id still resolves, and the slot is freed after them.
// OnDestroy is skipped for a component that was never awoken, which keeps it paired with Awake.
void EngineCore::DestroyComponentNow(Component* c) {
  GameObject* o = c->owner_;
  if (c->isOn_) {
    SetOn(c, false);
    Call(c, &Component::OnDisable, "OnDisable");
  }
  c->destroying_ = true;
  if (c->awoken_) Call(c, &Component::OnDestroy, "OnDestroy");
  EndComponentSchedules(c->id_);
  FreeComponentSlot(c->id_);
  auto& list = o->components_;
  // Searched for only now, because the hooks above may have added components and moved the list's
  // elements.
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
  if (it != list.end()) {
    Bury(std::move(*it));
    list.erase(it);
  }
}

// The frame lists hold plain pointers, so a destroyed component is kept in memory until
// CompactFrameLists has dropped its entries. Freeing it here could leave a running walk with a
// dangling pointer.
void EngineCore::Bury(std::unique_ptr<Component> c) {
  EngineState& s = S();
  if (s.shuttingDown) return;  // nothing walks the lists any more
  s.graveyard.push_back(std::move(c));
}

// Needs c->id_ to be set, since each entry copies index and generation. A hook reported as null
// gets no entry, so the class costs nothing in that phase.
void EngineCore::AddToFrameLists(Component* c) {
  EngineState& s = S();
  s.live.push_back(c);
  Component::FrameHookCalls hooks = c->FrameHooks();
  assert((!hooks.type || *hooks.type == typeid(*c)) && "a component class derives from ComponentOf of itself");
  auto add = [&](std::vector<FrameCall>& list, Component::HookCall call) {
    if (call) list.push_back({c, call, c->id_.index, c->id_.generation});
  };
  add(s.fixedUpdaters, hooks.fixedUpdate);
  add(s.updaters, hooks.update);
  add(s.lateUpdaters, hooks.lateUpdate);
}

// Entries are erased before the graveyard is emptied, because the test reads destroying_ from the
// dead components. Call it when no walk over these lists is in progress.
void EngineCore::CompactFrameLists() {
  EngineState& s = S();
  if (s.graveyard.empty()) return;
  std::erase_if(s.live, [](Component* c) { return c->destroying_; });
  for (auto* list : {&s.fixedUpdaters, &s.updaters, &s.lateUpdaters})
    std::erase_if(*list, [](const FrameCall& f) { return f.component->destroying_; });
  s.graveyard.clear();
}

// Runs OnDisable across the whole subtree, then OnDestroy, then unlinks the root and frees the
// objects. Marking everything first makes a destroy request for a descendant from within these
// hooks a no-op.
void EngineCore::DestroyNow(GameObject* root) {
  EngineState& s = S();
  std::vector<GameObject*> subtree;
  CollectSubtree(root, subtree);
  for (GameObject* o : subtree) o->destroying_ = true;
  // Hooks first, for the whole subtree, while every object still exists.
  for (GameObject* o : subtree)
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->isOn_) {
        SetOn(c, false);
        Call(c, &Component::OnDisable, "OnDisable");
      }
    }
  for (GameObject* o : subtree)
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      c->destroying_ = true;
      if (c->awoken_) Call(c, &Component::OnDestroy, "OnDestroy");
    }
  // Unlink the subtree from its parent or its scene, then free every slot.
  // Searched from the back: a scene's teardown removes its roots last first.
  auto eraseOne = [](auto& list, auto* item) {
    auto it = std::find(list.rbegin(), list.rend(), item);
    // A reverse iterator's base lies one past its element, hence the next. In {a, b, c}, finding b
    // gives a base at c, and stepping once more gives a base at b, which is erased.
    if (it != list.rend()) list.erase(std::next(it).base());
  };
  Transform& t = root->transform_;
  if (t.parent_) {
    eraseOne(t.parent_->children_, &t);
  } else if (auto* roots = RootsOf(root->scene_)) {
    eraseOne(*roots, root);
  }
  // Backwards through the pre-order list, so children are freed while their parents still exist.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    GameObject* o = *it;
    // movedTransforms holds plain pointers into the objects, so the entry must go before the
    // object does.
    if (o->transform_.moveListed_) std::erase(s.movedTransforms, &o->transform_);
    for (auto& c : o->components_) {
      EndComponentSchedules(c->id_);
      FreeComponentSlot(c->id_);
      // Template components skip the graveyard and die with their object.
      if (!o->isTemplate_) Bury(std::move(c));
    }
    uint32_t index = o->id_.index;
    ObjectSlot& slot = s.objects[index];
    // Cleared before the object is freed, so a handle used during its destructor already resolves
    // to null.
    slot.generation = 0;
    s.freeObjects.push_back(index);
    slot.object.reset();
  }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Deep copies

GameObject* EngineCore::Copy(const GameObject* original, Transform* parent) {
  EngineState& s = S();
  std::vector<GameObject*> sources;
  // Listed before anything is created, so copying an object under itself or a descendant does not
  // make the walk take in its own copies.
  CollectSubtree(const_cast<GameObject*>(original), sources);

  ++s.batchDepth;
  // Pass 1: the new objects (with their hierarchy) and the component slots, so every id of the
  // subtree has its copy before any component data is copied.
  CloneRemap remap;
  std::unordered_map<const GameObject*, GameObject*> copies;
  for (const GameObject* src : sources) {
    Transform* copyParent = src == original ? parent : &copies.at(src->transform_.parent_->owner_)->transform_;
    GameObject* o = NewObject(src->name_, copyParent, false);
    copies[src] = o;
    remap.objects[Key(src->id_)] = o->id_;
    o->tag_ = src->tag_;
    o->activeSelf_ = src->activeSelf_;
    o->transform_.localPosition_ = src->transform_.localPosition_;
    o->transform_.localRotation_ = src->transform_.localRotation_;
    o->transform_.localScale_ = src->transform_.localScale_;
    o->transform_.MarkDirty();
  }
  std::vector<std::pair<const Component*, HandleId>> reserved;
  for (const GameObject* src : sources)
    for (const auto& c : src->components_) {
      if (c->destroying_) continue;
      HandleId id = AllocComponentSlot();
      reserved.push_back({c.get(), id});
      remap.components[Key(c->id_)] = id;
    }
  // Pass 2: component data, copied with the re-pointing table in force.
  t_remap = &remap;
  std::vector<std::pair<std::unique_ptr<Component>, HandleId>> made;
  for (auto& [src, id] : reserved) {
    std::unique_ptr<Component> copy;
    try {
      copy = src->Clone();
    } catch (...) {
      // The null copy is still pushed, which keeps made and reserved in step by index. The loop
      // below frees its slot, and references already re-pointed to that id resolve to null.
      ReportException(src, "copy");
    }
    made.push_back({std::move(copy), id});
  }
  t_remap = nullptr;
  for (size_t i = 0; i < made.size(); ++i) {
    auto& [copy, id] = made[i];
    const Component* src = reserved[i].first;
    GameObject* owner = copies.at(src->owner_);
    if (!copy) {
      FreeComponentSlot(id);
      continue;
    }
    Component* c = copy.get();
    c->owner_ = owner;
    c->id_ = id;
    c->enabled_ = src->enabled_;
    c->stopsDelaysWhenHidden_ = src->stopsDelaysWhenHidden_;
    s.components[id.index].component = c;
    owner->components_.push_back(std::move(copy));
    AddToFrameLists(c);
  }
  GameObject* root = copies.at(original);
  // NewObject worked out activity before activeSelf_ was copied, so a child switched off in the
  // original is still marked active here. This corrects the flags; the hooks wait for EndBatch.
  RefreshActivity(root);
  --s.batchDepth;
  // Within a larger batch the outermost holder calls EndBatch, as the positioned Instantiate below
  // does.
  if (s.batchDepth == 0) EndBatch(root);
  return root;
}

GameObject* Instantiate(const GameObject* original, Transform* parent) {
  assert(original && "Instantiate of a null object");
  return EngineCore::Copy(original, parent);
}

GameObject* Instantiate(const GameObject* original, Vec3 position, Quat rotation, Transform* parent) {
  assert(original && "Instantiate of a null object");
  EngineState& s = EngineCore::S();
  ++s.batchDepth;  // place the copy before any of its hooks run
  GameObject* copy = EngineCore::Copy(original, parent);
  copy->transform().SetPositionAndRotation(position, rotation);
  --s.batchDepth;
  if (s.batchDepth == 0) EngineCore::EndBatch(copy);
  return copy;
}

void Destroy(GameObject* object, float seconds) {
  if (!object) return;
  if (seconds <= 0) {
    EngineCore::RequestDestroy(object);
    return;
  }
  // The delay keeps a handle, so an object destroyed by other means before the time is up is
  // simply skipped.
  ObjectHandle h = object;
  EngineCore::AddDelay(nullptr, "Destroy", seconds, [h] {
    if (GameObject* o = h.get()) EngineCore::RequestDestroy(o);
  }, Clock::Game);
}

void Destroy(Component* component) { EngineCore::RequestDestroy(component); }

// Survival applies to whole root trees: passing a child moves its root and everything under it.
// The root leaves its old list before AssignScene changes the scene that list is found by.
void DontDestroyOnLoad(GameObject* object) {
  if (!object || object->isTemplate()) return;
  GameObject* root = object->transform().root()->gameObject();
  EngineState& s = EngineCore::S();
  if (root->scene() == s.survivors.info.handle) return;
  if (auto* roots = EngineCore::RootsOf(root->scene())) std::erase(*roots, root);
  EngineCore::AssignScene(root, s.survivors.info.handle);
  s.survivors.roots.push_back(root);
}

}  // namespace engine
