/*
 * Builds a hidden card on a lasting canvas, then polls the preferences store every frame until it
 * first reports unsaved changes. The card then comes up and is hidden again once its time has
 * passed. Since told_ is never cleared, later failures stay quiet.
 */
#include "content/SaveNotice.h"

#include "content/ui_style.h"
#include "platform/prefs.h"
#include "platform/ui_build.h"

void SaveNotice::Update() {
  double now = engine::Time::realtimeSinceStartup();
  engine::GameObject* shown = panel.get();
  if (!shown) return;
  if (!told_ && engine::PlayerPrefs::UnsavedChanges()) {
    told_ = true;
    hideAt_ = now + seconds;
    shown->SetActive(true);
  } else if (shown->activeSelf() && now >= hideAt_) {
    shown->SetActive(false);
  }
}

namespace content {

namespace {
// Above the HUD, the result panels and the settings.
constexpr int kNoticeSortingOrder = 900;
}  // namespace

void EnsureSaveNotice() {
  using engine::ui::Place;
  // The canvas outlives scene changes, so a later scene's call finds the component here and builds
  // nothing.
  if (engine::FindObjectOfType<SaveNotice>()) return;
  engine::Canvas* canvas = engine::ui::CreateCanvas("SaveNoticeCanvas", kNoticeSortingOrder);
  engine::DontDestroyOnLoad(canvas->gameObject());
  engine::UiImage* card = engine::ui::CreateImage(
      "SaveNotice", canvas->transform(), Place::At({0.5f, 1}, {0, -36}, {940, 118}, {0.5f, 1}), style::kCard, 26);
  engine::ui::CreateText("Title", card->transform(), Place::Anchors({0, 0.5f}, {1, 1}), "PROGRESS CANNOT BE SAVED", 40,
                         style::kGold, engine::TextAnchor::MiddleCenter, true);
  engine::ui::CreateText("Detail", card->transform(), Place::Anchors({0, 0}, {1, 0.5f}),
                         "The game goes on and keeps trying to save.", 30, style::kText);
  // A notice, not a panel: touches go to what lies below it.
  style::PassPointers(*card->gameObject());
  // Only the card is hidden. The component goes on the canvas, which stays active, so Update keeps
  // running and can show the card.
  card->gameObject()->SetActive(false);
  canvas->gameObject()->AddComponent<SaveNotice>()->panel = card->gameObject();
}

}  // namespace content
