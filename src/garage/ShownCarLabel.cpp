/*
 * Polls the car parent each frame for its first active child and rewrites the labels only when
 * that index differs from shown_.
 */
#include "garage/ShownCarLabel.h"

#include "platform/wiring.h"

void ShownCarLabel::Update() {
  engine::Transform* cars = CarsParent.get();
  if (!cars) return;
  int shown = -1;
  for (int i = 0; i < cars->childCount() && shown < 0; ++i)
    if (cars->GetChild(i)->gameObject()->activeSelf()) shown = i;
  // With no active car the labels keep their last text. OnEnable resets shown_ to -1, so the same
  // car is written again after re-enabling.
  if (shown == shown_ || shown < 0) return;
  shown_ = shown;
  if (engine::Text* name = nameLabel.get()) name->text = size_t(shown) < names.size() ? names[size_t(shown)] : "";
  if (engine::Text* count = countLabel.get())
    count->text = "CAR " + std::to_string(shown + 1) + " / " + std::to_string(cars->childCount());
  if (engine::Text* detail = detailLabel.get()) detail->text = size_t(shown) < details.size() ? details[size_t(shown)] : "";
}

void ShownCarLabel::CheckWiring(engine::Wiring& wiring) const {
  wiring.Need(CarsParent, "CarsParent");
  wiring.Need(nameLabel, "nameLabel");
  wiring.Need(countLabel, "countLabel");
}
