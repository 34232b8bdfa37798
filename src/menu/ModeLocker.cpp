/*
 * A press on a mode card either opens that mode's level panel or puts up an offer to unlock it.
 * CheckStatus decides from the flag of the mode stored under the "Mode" preference. Both ways to
 * unlock, BuyMode and the rewarded ad, end in UnLockit, which writes the flag for this component's
 * own mode, closes the offer and refreshes the menu's locks. UnLockit itself opens no level panel.
 */
#include "menu/ModeLocker.h"

#include "menu/LevelPanelsOpening.h"
#include "menu/MainMenuManager.h"
#include "menu/MenuCalls.h"
#include "platform/wiring.h"
#include "state/PrefKeys.h"
#include "state/Wallet.h"

using engine::PlayerPrefs;

namespace {
std::string StoredModeUnlockedKey() { return PrefKeys::ModeUnlocked(PlayerPrefs::GetString(PrefKeys::Mode)); }
}  // namespace

void ModeLocker::CheckStatus() {
  // Built before PointModeAtShownPage below can change "Mode"; a key built after that call could
  // belong to another mode.
  std::string unlocked = StoredModeUnlockedKey();
  if (PlayerPrefs::GetInt(unlocked) == 1) {
    engine::Show(LevelPanel, true);
    if (MainMenuManager* m = MainMenuManager::instance.get()) m->ShowBanner();
    return;
  }
  engine::Show(NotiPanel, true);
  std::string price = std::to_string(ModePrice);
  if (engine::Text* label = engine::LabelOf(priceBtn.get())) label->text = price;
  if (engine::Text* note = engine::LabelOf(Note.get()))
    note->text = "UNLOCK " + mode + " BY " + price + "   \r\nOR\r\nUNLOCK " + mode + " BY A VIDEO AD";
  PlayerPrefs::SetInt(unlocked, 0);
  // The mode cannot be played yet: the level buttons on screen are still the shown page's.
  LevelPanelsOpening::PointModeAtShownPage();
}

void ModeLocker::BuyMode() {
  MainMenuManager* menuManager = MainMenuManager::instance.get();
  // When the payment fails the mode stays locked and the offer panel is left open.
  if (!Wallet::Pay(ModePrice)) {
    if (menuManager) engine::Show(menuManager->LessCoinsPopup, true);
    return;
  }
  if (menuManager) engine::SetLabel(menuManager->MainCashText, std::to_string(Wallet::Coins()));
  UnLockit();
}

void ModeLocker::WatchAdForAllCars() {
  auto* ads = menu::Ads();
  if (!ads) return;
  ads->SetNull();
  // The reward can arrive after this locker is gone, so the callback holds a handle and does
  // nothing once it no longer resolves.
  AdsManager_AdmobMediation::GetRewards.Add([locker = engine::Handle<ModeLocker>(this)] {
    if (ModeLocker* l = locker.get()) l->GetModefree();
  });
  ads->RewardedAdCall();
}

void ModeLocker::GetModefree() { UnLockit(); }

void ModeLocker::UnLockit() {
  engine::Show(NotiPanel, false);
  // This locker's own mode: "Mode" went back to the shown page when the offer opened, and a
  // rewarded unlock may arrive after other cards were pressed.
  PlayerPrefs::SetInt(PrefKeys::ModeUnlocked(mode), 1);
  // The flag is stored by now, so the unlock holds even without a live menu; only the padlock
  // images and the lock refresh are skipped.
  MainMenuManager* menuManager = MainMenuManager::instance.get();
  if (!menuManager) return;
  if (mode == ModeNames::TimeAttackMode) engine::Show(menuManager->TimerModelockimg, false);
  if (mode == ModeNames::SnowMode) engine::Show(menuManager->SnowModelockimg, false);
  menuManager->chekcforLocks();
}

void ModeLocker::CheckWiring(engine::Wiring& wiring) const {
  wiring.Need(NotiPanel, "NotiPanel");
  wiring.Need(LevelPanel, "LevelPanel");
  wiring.Need(priceBtn, "priceBtn");
  wiring.Need(Note, "Note");
}
