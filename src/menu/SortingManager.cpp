/*
 * On each enable, drops the button's draw-order override if the stored tutorial value is 1, and
 * asks for the small banner at the top right in either case.
 */
#include "menu/SortingManager.h"

#include "menu/MenuCalls.h"
#include "platform/wiring.h"
#include "state/PrefKeys.h"

void SortingManager::OnEnable() {
  if (engine::PlayerPrefs::GetInt(PrefKeys::Tutorial) == 1) menu::SetDrawOrderOverride(TheBtn, false);
  if (auto* ads = menu::Ads()) ads->ShowBanner(BannerType::SmallBannerType, AdPosition::TopRight);
}

void SortingManager::CheckWiring(engine::Wiring& wiring) const {
  wiring.Need(TheBtn, "TheBtn");
}
