// Every key of the save store, in one place: the fixed keys, the builders of composed keys, the
// eight mode names and the defaults that readers pass. No other file spells a key.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

// The mode names: the values of "Mode" and the prefixes of the per-mode keys.
namespace ModeNames {
inline constexpr std::string_view ClassicMode = "ClassicMode";
inline constexpr std::string_view ModernMode = "ModernMode";
inline constexpr std::string_view MissionMode = "MissionMode";
inline constexpr std::string_view TimeAttackMode = "TimeAttackMode";
inline constexpr std::string_view SnowMode = "SnowMode";
inline constexpr std::string_view QuickMode = "QuickMode";
inline constexpr std::string_view ChallengeMode = "ChallengeMode";
// Levels against a computer-driven opponent with a coin bet.
inline constexpr std::string_view MultiPlayerParking = "MultiPlayerParking";

inline constexpr std::array<std::string_view, 8> All = {ClassicMode, ModernMode, MissionMode,   TimeAttackMode,
                                                        SnowMode,    QuickMode,  ChallengeMode, MultiPlayerParking};
// The seven modes played alone; any of them at 10 levels or more opens the opponent mode.
inline constexpr std::array<std::string_view, 7> SinglePlayer = {ClassicMode, ModernMode, MissionMode,  TimeAttackMode,
                                                                 SnowMode,    QuickMode,  ChallengeMode};
}  // namespace ModeNames

namespace PrefKeys {

// Defaults that readers pass for absent keys (other integers read 0, texts read empty).
inline constexpr float VolumeDefault = 1.0f;  // "Music" and "Sfx"

// Economy and level progress.
inline constexpr std::string_view Coins = "Coins";
inline constexpr std::string_view Mode = "Mode";  // text: the mode picked last
inline constexpr std::string_view Tutorial = "Tutorial";
inline constexpr std::string_view Playtime = "Playtime";  // float
inline constexpr std::string_view CurrentLevel = "CurrentLevel";
// Read by the mode-lock images; nothing writes them.
inline constexpr std::string_view UnlockModernMode = "UnlockModernMode";
inline constexpr std::string_view UnlockMissionMode = "UnlockMissionMode";
inline constexpr std::string_view UnlockTimerMode = "UnlockTimerMode";
inline constexpr std::string_view UnlockSnowMode = "UnlockSnowMode";
inline constexpr std::string_view UnlockChallengeMode = "UnlockChallengeMode";
inline constexpr std::string_view UnlockQuickMode = "UnlockQuickMode";
inline constexpr std::string_view MultiplayerModeUnlock = "MultiplayerModeUnlock";

// Mode + "Levels": highest level of the mode completed or skipped.
std::string ModeLevels(std::string_view mode);
// Mode + "Best" + level (float, seconds): the quickest park of that level, from its start to the
// touch of the spot. Only the Quick mode keeps them.
std::string BestTime(std::string_view mode, int level);
// Mode + "Unlocked": 1 once the mode is bought or unlocked by an ad.
std::string ModeUnlocked(std::string_view mode);

// Garage: cars, numbered 0 to 6, and items, numbered by their own index.
inline constexpr std::string_view SelectedCar = "SelectedCar";
inline constexpr std::string_view AllCarsBought = "AllCarsBought";
inline constexpr std::string_view TotalPaints = "TotalPaints";
inline constexpr std::string_view AllPaints = "AllPaints";
inline constexpr std::string_view TotalRims = "TotalRims";
inline constexpr std::string_view AllRims = "AllRims";
std::string CarBought(int car);
std::string CarPaint(int car);
std::string CarRims(int car);
std::string CarDecals(int car);
// The parking sensor fitted to car N: 0 none, 1 front, 2 front and rear, 3 all round (the garage's
// sensor numbers); written when the player fits an owned sensor, read by whatever shows sensors.
std::string CarSensor(int car);
std::string PaintItem(int item);
std::string RimsItem(int item);
std::string DecalsItem(int item);
std::string SensorsItem(int item);

// Parking aids and the rating. The view the level camera shows: 0 chase, 1 top-down, 2 low rear
// while reversing. The accessibility switches are 1 when on.
inline constexpr std::string_view CameraView = "CameraView";
inline constexpr std::string_view LargeControls = "LargeControls";
inline constexpr std::string_view ColourSafeSpot = "ColourSafeSpot";
inline constexpr std::string_view SlowAssist = "SlowAssist";
// 1: the top view keeps north up the screen; else the car's heading points up.
inline constexpr std::string_view TopViewNorthUp = "TopViewNorthUp";
// Mode + "Stars" + level: the best rating (0..3 stars) the level was finished with.
std::string LevelStars(std::string_view mode, int level);
// Mode + "Flyover" + level: 1 once the level's opening fly-over over the spot was shown.
std::string LevelFlyoverSeen(std::string_view mode, int level);

// Menus, settings and services.
inline constexpr std::string_view Music = "Music";  // float, VolumeDefault when absent
inline constexpr std::string_view Sfx = "Sfx";      // float, VolumeDefault when absent
inline constexpr std::string_view OneGBDeviceCount = "OneGBDeviceCount";
inline constexpr std::string_view LowEndDeviceCount = "LowEndDeviceCount";
inline constexpr std::string_view DayCounter = "DayCounter";
inline constexpr std::string_view AppOpenShown = "AppOpenShown";
inline constexpr std::string_view AiCar = "AiCar";
inline constexpr std::string_view SessionCount = "SessionCount";
inline constexpr std::string_view OneDaysSinceInstalled = "1DaysSinceInstalled";
inline constexpr std::string_view isResession = "isResession";

// The ad manager's validity cache: one key per ad kind, named by the kind's label.
inline constexpr std::string_view AdAppOpen = "App Open";
inline constexpr std::string_view AdSmallBanner = "Small Banner";
inline constexpr std::string_view AdSmallBannerGamePlay = "Small Banner GamePlay";
inline constexpr std::string_view AdLargeBanner = "Large Banner";
inline constexpr std::string_view AdAdaptiveBanner = "Adaptive Banner";
inline constexpr std::string_view AdSmartBanner = "Smart Banner";
inline constexpr std::string_view AdInterstitial = "interstitial";
inline constexpr std::string_view AdInterstitialStatic = "interstitialStatic";
inline constexpr std::string_view AdInterstitialWithoutFB = "interstitial_withoutFB";
inline constexpr std::string_view AdRewardedVideo = "rewardedVideo";
inline constexpr std::string_view AdRewardedInterstitial = "rewardedInterstitial";

// Keys that only the move of earlier releases' keys writes; nothing reads them. The first group
// are the bare mode names, which earlier releases used as unlock flags.
inline constexpr std::string_view SnowModeFlag = ModeNames::SnowMode;
inline constexpr std::string_view TimerModeFlag = "TimerMode";
inline constexpr std::string_view ModernModeFlag = ModeNames::ModernMode;
inline constexpr std::string_view MissionModeFlag = ModeNames::MissionMode;
inline constexpr std::string_view ChallengeModeFlag = ModeNames::ChallengeMode;
inline constexpr std::string_view QuickModeFlag = ModeNames::QuickMode;
inline constexpr std::string_view FrontSensor = "FrontSensor";
inline constexpr std::string_view DualSensor = "DualSensor";
inline constexpr std::string_view RareSensor = "RareSensor";
std::string StickerItem(int item);  // "Sticker" + item

// A key of an earlier release and the key that now holds its value.
struct KeyMove {
  std::string_view oldKey;
  std::string newKey;
};
// The moves of earlier releases' keys, in the order they are applied.
const std::vector<KeyMove>& LegacyKeyMoves();

}  // namespace PrefKeys
