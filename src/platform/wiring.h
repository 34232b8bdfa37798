// The wiring check: a component lists the fields its scene's builder must set (handles, objects,
// materials, lists), and after each scene builder the scene manager asks every component of the new
// scene which of them are still empty. Checked builds (not the release build) log each component
// with an empty field; the scene-start tests fail on any (SceneManager::TakeWiringReports).
//
//   void CheckWiring(engine::Wiring& w) const override {
//     w.Need(HudPanel, "HudPanel");
//     w.NeedEach(levelsTemplate, "levelsTemplate");
//   }
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Wiring {
 public:
  // A handle, a pointer or a shared pointer: empty (or pointing at nothing live) is missing.
  template <class Field>
  void Need(const Field& field, std::string_view name) {
    if (!field) missing_.emplace_back(name);
  }
  // A list: missing when empty or when one of its entries is.
  template <class List>
  void NeedEach(const List& list, std::string_view name) {
    bool ok = !std::empty(list);
    for (const auto& entry : list) ok = ok && bool(entry);
    if (!ok) missing_.emplace_back(name);
  }

  const std::vector<std::string>& missing() const { return missing_; }

 private:
  std::vector<std::string> missing_;
};

}  // namespace engine
