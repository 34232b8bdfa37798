// Ad kinds and banner positions shared by the ad manager and its callers.
#pragma once

#include "platform/ads.h"

enum class BannerType { SmallBannerType = 0, SmallBannerGamePlayType = 1, LargeBannerType = 2, AdaptiveBannerType = 3, SmartBannerType = 4 };
enum class InterstitialType { interstitial = 0, interstitialStatic = 1, interstitial_withoutFB = 2 };
enum class RewardedType { rewardedVideo = 0, rewardedInterstitial = 1 };
enum class CustomNetworks { Admob = 0, Applovin = 1 };
enum class InitilizeStatus { None = 0, Initilizing = 1, Initilized = 2, Failed = 3 };
enum class ANRSupervisorObservingANRState { Start = 0, Stop = 1 };
// The ads SDK's banner anchors.
using AdPosition = ads::AdPosition;

// A reward receiver: no arguments, no result.
using ClaimRewards = std::function<void()>;
