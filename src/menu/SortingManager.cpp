#include "menu/SortingManager.h"

#include "menu/MenuCalls.h"
#include "state/PrefKeys.h"

void SortingManager::OnEnable() {
  if (engine::PlayerPrefs::GetInt(PrefKeys::Tutorial) == 1) menu::SetDrawOrderOverride(TheBtn, false);
  if (auto* ads = menu::Ads()) ads->ShowBanner(BannerType::SmallBannerType, AdPosition::TopRight);
}
