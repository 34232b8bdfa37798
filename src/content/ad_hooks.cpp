/*
 * Attaches ad components to panels that already exist in the menu and the level. The menu side
 * finds its panels by name in the overlay's tree, so a renamed panel loses its hook, and AddTo
 * logs a warning. The level side takes its panels from GameManager's handles and passes over empty
 * ones. The main panel also gets a strip of promotion icons built from the list that Vexa_Handler
 * supplies.
 */
#include "content/ad_hooks.h"

#include "ads/AdvertisemntHandler.h"
#include "ads/AiLevelBannerMNgr.h"
#include "ads/BannerManager.h"
#include "ads/GarrageAdManger.h"
#include "ads/InhouseLinks.h"
#include "ads/LoadingADPanelManager.h"
#include "ads/PromotionCycle.h"
#include "ads/RandomInhouseAds.h"
#include "ads/ResessionADMngr.h"
#include "level/CompleteAdCall.h"
#include "level/GameManager.h"
#include "platform/cross_promotion.h"
#include "platform/ui_build.h"
#include "state/PrefKeys.h"

using namespace engine;

namespace content {

namespace {

// Depth-first search that tests the root itself first. With duplicate names the first in child
// order wins, and null means no match in the whole subtree.
Transform* FindByName(Transform& root, std::string_view name) {
  if (root.gameObject()->name() == name) return &root;
  for (int i = 0; i < root.childCount(); ++i)
    if (Transform* found = FindByName(*root.GetChild(i), name)) return found;
  return nullptr;
}

template <class T>
void AddTo(Transform& overlay, std::string_view name) {
  if (Transform* t = FindByName(overlay, name)) {
    t->gameObject()->AddComponent<T>();
  } else {
    log::Warning("the menu has no '{}' for its ad hook", name);
  }
}

// One icon button per promoted game, one shown at a time, under the main panel's tag line.
void IconPromotions(Transform& mainPanel) {
  Vexa_Handler* package = Vexa_Handler::Instance();
  // A missing handler counts as no promotions, and an empty list leaves the panel without a strip.
  std::vector<Vexa_Handler::Promotion> games = package ? package->Promotions() : std::vector<Vexa_Handler::Promotion>{};
  if (games.empty()) return;
  RectTransform* strip = ui::CreateRect("InhouseAds", mainPanel, ui::Place::At({0, 0}, {80, 230}, {190, 230}, {0, 0}));
  for (size_t i = 0; i < games.size(); ++i) {
    Button* icon = ui::CreateButton("InhouseAd" + std::to_string(i), strip->transform(),
                                    ui::Place::At({0.5f, 1}, {0, 0}, {170, 170}, {0.5f, 1}), "",
                                    {{1, 1, 1, 1}, 36, {1, 1, 1, 1}, 30, true});
    auto* image = icon->gameObject()->GetComponent<UiImage>();
    image->texture = games[i].icon;
    ui::CreateText("Name", icon->transform(), ui::Place::At({0.5f, 0}, {0, -50}, {260, 44}, {0.5f, 0}), games[i].name, 28,
                   {1, 1, 1, 1}, TextAnchor::MiddleCenter, true)
        ->raycastTarget = false;
    auto* link = icon->gameObject()->AddComponent<InhouseLinks>();
    // The handle is checked on each click, so the listener does nothing once the link component is
    // gone.
    icon->onClick.AddListener(link, [h = Handle<InhouseLinks>(link), url = games[i].link] {
      if (h) h->OpenUrl(url);
    });
    // The first icon alone starts visible, since all of them occupy the same spot in the strip.
    icon->gameObject()->SetActive(i == 0);
  }
  // By the time these two are added, the strip already holds all its icons.
  strip->gameObject()->AddComponent<RandomInhouseAds>();
  strip->gameObject()->AddComponent<PromotionCycle>();
}

}  // namespace

void PlaceMenuAdHooks(Transform& overlay) {
  overlay.gameObject()->AddComponent<BannerManager>();
  // No re-launch ad over the first run's tutorial, as no interstitial meets the first run's way to
  // Classic level 1 either: the hand leads the new player from PLAY to level 1 uncovered.
  if (PlayerPrefs::GetInt(PrefKeys::Tutorial) != 0) AddTo<ResessionADMngr>(overlay, "MainPanel");
  AddTo<AiLevelBannerMNgr>(overlay, "AiLevelPanel");
  AddTo<LoadingADPanelManager>(overlay, "AiloadingPanel");
  AddTo<GarrageAdManger>(overlay, "GaragePanel");
  if (Transform* main = FindByName(overlay, "MainPanel")) IconPromotions(*main);
}

void PlaceLevelAdHooks(GameManager& gm) {
  if (GameObject* complete = gm.CompletePanel.get()) complete->AddComponent<CompleteAdCall>();
  // The complete panel gets this component as well as CompleteAdCall, which is added before it.
  for (const ObjectHandle& panel : {gm.PausePanel, gm.CompletePanel, gm.FailPanel})
    if (GameObject* p = panel.get()) p->AddComponent<AdvertisemntHandler>();
}

}  // namespace content
