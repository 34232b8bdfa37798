/*
 * Trades the small banner for a large one at the top right on enabling, and on disabling brings a
 * small one back at the top.
 */
#include "menu/QuitPanelManager.h"

#include "menu/MenuCalls.h"

void QuitPanelManager::OnEnable() {
  if (auto* ads = menu::Ads()) {
    ads->HideSmallBanner(false);
    ads->ShowBanner(BannerType::LargeBannerType, AdPosition::TopRight);
  }
}

void QuitPanelManager::OnDisable() {
  if (auto* ads = menu::Ads()) {
    ads->HideLargeBanner(false);
    ads->ShowBanner(BannerType::SmallBannerType, AdPosition::Top);
  }
}
