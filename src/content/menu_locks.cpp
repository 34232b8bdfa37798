// The main menu's locks: the offers of the lockable modes and the opponent mode's lock.
#include "content/menu_sections.h"

#include "ads/AdsManager_AdmobMediation.h"
#include "content/menu_scene.h"
#include "menu/CheckMultiplayerUnlock.h"
#include "menu/GetMyName.h"
#include "menu/LevelPanelsOpening.h"
#include "menu/MainMenuManager.h"
#include "menu/ModeLocker.h"
#include "menu/MultiLocking.h"

namespace content::menu_ui {

namespace {

// A lockable mode: its offer panel sells it; once unlocked the button opens its page.
void WireLockedMode(Menu& m, int number, int price) {
  const ModeCard& card = kModeCards[size_t(number)];
  Button* b = m.modeButtons[size_t(number)];
  Popup offer =
      MakePopup(std::string(card.mode) + "Offer", *m.popups, std::string(card.title) + " LOCKED", "", {1000, 600});
  offer.message->gameObject()->SetName("Note");
  bool videoOffered = AdsManager_AdmobMediation::Instance() != nullptr;
  Button* buy = PopupButton(offer, "BuyBtn", "", kGreen, videoOffered ? -170 : 0);
  Coin(buy->transform(), ui::Place::At({0, 0.5f}, {26, 0}, {62, 62}, {0, 0.5f}));
  buy->transform().Find("Text")->gameObject()->GetComponent<RectTransform>()->Stretch(70, 0, 0, 0);
  Button* video = PopupButton(offer, "WatchAdBtn", "\u25B6 VIDEO", kOrange, 170);
  // Without an ad network there is no video to offer.
  video->gameObject()->SetActive(videoOffered);
  Button* close =
      MakeButton("CloseBtn", *offer.card, ui::Place::At({1, 1}, {-20, -24}, {90, 90}, {1, 1}), "\u2715", kRed, 44, 45);
  HideOnClick(close, Owner(m), offer.root);

  auto* locker = b->gameObject()->AddComponent<ModeLocker>();
  locker->NotiPanel = offer.root;
  locker->LevelPanel = m.pages[size_t(number)];
  // Its first text label (before the coin's mark) shows the price.
  locker->priceBtn = buy->gameObject();
  locker->Note = offer.message->gameObject();
  locker->ModePrice = price;
  locker->mode = card.mode;
  m.opening->LockableModes.emplace_back(card.mode);
  OnClick(buy, Owner(m), [h = Handle<ModeLocker>(locker)] {
    if (h) h->BuyMode();
  });
  OnClick(video, Owner(m), [h = Handle<ModeLocker>(locker)] {
    if (h) h->WatchAdForAllCars();
  });
  OnClick(b, Owner(m),
          [h = Handle<ModeLocker>(locker), opening = Handle<LevelPanelsOpening>(m.opening),
           page = ObjectHandle(m.pages[size_t(number)]), number] {
            if (!h) return;
            h->CheckStatus();
            // An unlocked mode's page is now shown: make it the page of the tab too.
            if (page && page->activeSelf() && opening) opening->OpenLevels(number);
          });
  m.manager->backClosesFirst.push_back(offer.root);
}

}  // namespace

void WireLocks(Menu& m) {
  WireLockedMode(m, 3, kTimeAttackModePrice);
  WireLockedMode(m, 4, kSnowModePrice);

  // The opponent mode: a lock over its button until ten levels of a mode are done.
  Button* multi = m.modeButtons[kMultiPlayerCard];
  Popup notYet = MakePopup("MultiNotYetPanel", *m.popups, "VS MODE LOCKED",
                           "Complete 10 levels in any mode to race an opponent for coins.");
  HideOnClick(PopupButton(notYet, "OkBtn", "OK", kGreen, 0), Owner(m), notYet.root);
  m.manager->backClosesFirst.push_back(notYet.root);
  Button* lock =
      MakeButton("MultiLock", multi->transform(), ui::Place::Fill(), "", {0.05f, 0.05f, 0.08f, 0.55f}, 30, 30);
  lock->transform().Find("Text")->gameObject()->SetActive(false);
  Padlock("Padlock", lock->transform(), ui::Place::At({1, 0.5f}, {-20, 0}, {78, 78}, {1, 0.5f}));
  auto* locking = lock->gameObject()->AddComponent<MultiLocking>();
  locking->NotiPanel = notYet.root;
  locking->AiLevelPanle = m.aiPanel;
  OnClick(lock, Owner(m),
          [name = Handle<GetMyName>(multi->GetComponent<GetMyName>()), locking = Handle<MultiLocking>(locking),
           menu = Handle<MainMenuManager>(m.manager)] {
            if (name) name->Myname();
            if (menu && MainMenuManager::CurrentBet <= 0) menu->BetAmount(kBets[0]);
            if (locking) locking->chekLock();
            if (menu) menu->ShowCoins();
          });
  multi->gameObject()->AddComponent<CheckMultiplayerUnlock>()->MultiplayerLock = lock->gameObject();
}

}  // namespace content::menu_ui
