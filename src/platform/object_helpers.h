// Small steps that components repeat on the scene objects they were handed: showing one that may be
// absent, reaching a child by its index path, writing a text label. An object the scene did not set
// is skipped quietly (it is optional); a child path that a panel does not have is a fault of the
// scene, logged once per panel and path, and skipped.
#pragma once

#include <initializer_list>
#include <set>
#include <string>
#include <utility>

#include "platform/log.h"
#include "platform/object.h"
#include "platform/ui_widgets.h"

namespace engine {

inline void Show(const ObjectHandle& object, bool shown) {
  if (GameObject* o = object.get()) o->SetActive(shown);
}

inline bool IsShown(const ObjectHandle& object) {
  GameObject* o = object.get();
  return o && o->activeInHierarchy();
}

// The object at a child path below `panel` ({2, 0}: child 0 of child 2), or null when the panel
// does not have it.
inline GameObject* ChildAt(GameObject* panel, std::initializer_list<int> path) {
  if (!panel) return nullptr;
  Transform* t = &panel->transform();
  for (int i : path) {
    if (i < 0 || i >= t->childCount()) {
      static std::set<std::string> warned;
      std::string where = panel->name();
      for (int step : path) where += "/" + std::to_string(step);
      if (warned.insert(where).second) log::Warning("panel '{}' has no child at {}", panel->name(), where);
      return nullptr;
    }
    t = t->GetChild(i);
  }
  return t->gameObject();
}

inline void SetChildShown(GameObject* panel, int child, bool shown) {
  if (GameObject* o = ChildAt(panel, {child})) o->SetActive(shown);
}

// The text label of an object: its own Text, else the first one below it (hidden ones too).
inline Text* LabelOf(GameObject* object) { return object ? object->GetComponentInChildren<Text>(true) : nullptr; }

inline void SetLabel(const Handle<Text>& label, std::string text) {
  if (Text* t = label.get()) t->text = std::move(text);
}

// Writes the Text of the object at a child path of `panel`.
inline void SetLabel(GameObject* panel, std::initializer_list<int> path, std::string text) {
  GameObject* o = ChildAt(panel, path);
  if (Text* label = o ? o->GetComponent<Text>() : nullptr) label->text = std::move(text);
}

}  // namespace engine
