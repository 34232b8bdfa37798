// Ad kinds and banner positions shared by the ad manager and its callers.
#pragma once

enum class BannerType { SmallBannerType = 0, SmallBannerGamePlayType = 1, LargeBannerType = 2, AdaptiveBannerType = 3, SmartBannerType = 4 };
enum class InterstitialType { interstitial = 0, interstitialStatic = 1, interstitial_withoutFB = 2 };
// The ads SDK's banner anchors.
enum class AdPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };
