/*
 * Copies the rival's face and name from the opponent panel, then turns each car's remaining
 * distance to the spot into a marker position. The copy runs even while the cars are absent; the
 * markers wait until both cars and the finish point are found. Each car's start is taken once, on
 * the first such frame, and is the zero of its own scale.
 */
#include "level/RaceProgress.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "level/AiManager.h"
#include "level/GameManager.h"
#include "level/LevelsObjects.h"
#include "platform/ui.h"
#include "platform/ui_widgets.h"

namespace {

// Drops the height, so only distance over the ground counts.
engine::Vec3 Flattened(engine::Vec3 v) { return {v.x, 0, v.z}; }

void PlaceMarker(engine::GameObject* marker, float share, float width) {
  if (!marker) return;
  // Measured from the bar's middle: at width 600, share 0 gives -300 and share 0.75 gives 150.
  if (auto* rect = marker->GetComponent<engine::RectTransform>()) rect->anchoredPosition.x = -width * 0.5f + width * share;
}

}  // namespace

float RaceProgress::Share(engine::Vec3 start, engine::Vec3 at, engine::Vec3 spot) {
  float whole = glm::length(Flattened(spot - start));
  // A start this near counts as arrived, which also keeps the division below away from zero.
  if (whole < 0.5f) return 1;
  // Starting 20 away and now 5 away gives 1 - 5/20 = 0.75; being further off than the start clamps
  // to 0.
  return std::clamp(1 - glm::length(Flattened(spot - at)) / whole, 0.0f, 1.0f);
}

void RaceProgress::Update() {
  // The card follows the panel: the face and the name the panel shows now.
  if (engine::GameObject* from = panelFace.get()) {
    auto* src = from->GetComponent<engine::UiImage>();
    engine::GameObject* face = rivalFace.get();
    if (auto* dst = face ? face->GetComponent<engine::UiImage>() : nullptr; src && dst) dst->texture = src->texture;
    engine::GameObject* name = rivalName.get();
    auto* label = name ? name->GetComponent<engine::Text>() : nullptr;
    auto* srcLabel = from->transform().childCount() ? from->transform().GetChild(0)->gameObject()->GetComponent<engine::Text>() : nullptr;
    if (label && srcLabel) label->text = srcLabel->text;
  }
  GameManager* level = GameManager::gm.get();
  AiManager* ai = AiManager::Instance.get();
  LevelsObjects* objects = LevelsObjects::instance.get();
  engine::GameObject* car = level ? level->Player.get() : nullptr;
  engine::GameObject* opponent = ai ? ai->AiPlayer.get() : nullptr;
  engine::GameObject* spot = objects ? objects->finishPoint.get() : nullptr;
  if (!car || !opponent || !spot) return;
  if (!started_) {
    started_ = true;
    youStart_ = car->transform().position();
    rivalStart_ = opponent->transform().position();
  }
  // Read anew each frame, so a finish point that moves shifts both shares.
  engine::Vec3 goal = spot->transform().position();
  PlaceMarker(you.get(), Share(youStart_, car->transform().position(), goal), barWidth);
  PlaceMarker(rival.get(), Share(rivalStart_, opponent->transform().position(), goal), barWidth);
}
