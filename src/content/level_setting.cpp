/*
 * Maps between names, game modes and the look of a level, and holds the look in use. LookOf
 * combines a level's own wishes with the defaults of its mode, parsing the names through the two
 * tables. The scene builder stores the result once, and the code that dresses the level then reads
 * it from the single shared object behind Current.
 */
#include "content/level_setting.h"

#include <array>


namespace content {

namespace {

// The position in the table is the enum value, so both must keep the same order: "winter" is at
// index 4, which is Setting::Winter.
constexpr std::array<std::string_view, 8> kSettingNames = {"lot",    "city",   "harbour", "airport",
                                                           "winter", "market", "proving", "raceway"};
constexpr std::array<std::string_view, 5> kDayTimeNames = {"morning", "noon", "afternoon", "dusk", "night"};

template <size_t N>
std::string Joined(const std::array<std::string_view, N>& names) {
  std::string out;
  for (std::string_view n : names) out += (out.empty() ? "" : ", ") + std::string(n);
  return out;
}

// Created on first use, so a reader that comes before any set gets the default look, Lot at Noon.
LevelLook& Current() {
  static LevelLook look;
  return look;
}

}  // namespace

// The match is exact, including case; an empty or unknown name gives no value.
std::optional<Setting> ParseSetting(std::string_view name) {
  for (size_t i = 0; i < kSettingNames.size(); ++i)
    if (kSettingNames[i] == name) return Setting(i);
  return std::nullopt;
}

std::optional<DayTime> ParseDayTime(std::string_view name) {
  for (size_t i = 0; i < kDayTimeNames.size(); ++i)
    if (kDayTimeNames[i] == name) return DayTime(i);
  return std::nullopt;
}

std::string_view SettingName(Setting s) { return kSettingNames[size_t(s)]; }
std::string_view DayTimeName(DayTime t) { return kDayTimeNames[size_t(t)]; }
std::string SettingNames() { return Joined(kSettingNames); }
std::string DayTimeNames() { return Joined(kDayTimeNames); }

Setting SettingOfMode(std::string_view mode) {
  if (mode == "ModernMode") return Setting::City;
  if (mode == "MissionMode") return Setting::Harbour;
  if (mode == "TimeAttackMode") return Setting::Airport;
  if (mode == "SnowMode") return Setting::Winter;
  if (mode == "QuickMode") return Setting::Market;
  if (mode == "ChallengeMode") return Setting::Proving;
  if (mode == "MultiPlayerParking") return Setting::Raceway;
  return Setting::Lot;
}

std::string_view MusicOf(Setting s) {
  switch (s) {
    case Setting::Winter: return "music_winter";
    case Setting::Airport:
    case Setting::Proving:
    case Setting::Raceway: return "music_race";
    default: return "music_level";
  }
}

DayTime UsualTimeOf(Setting s) {
  switch (s) {
    case Setting::Lot: return DayTime::Noon;
    case Setting::City: return DayTime::Afternoon;
    case Setting::Harbour: return DayTime::Morning;
    case Setting::Airport: return DayTime::Noon;
    case Setting::Winter: return DayTime::Noon;
    case Setting::Market: return DayTime::Afternoon;
    case Setting::Proving: return DayTime::Noon;
    case Setting::Raceway: return DayTime::Dusk;
  }
  // Reached just for a value outside the enumerators.
  return DayTime::Noon;
}

LevelLook LookOf(const LookDesc* desc, std::string_view mode) {
  LevelLook look;
  look.setting = SettingOfMode(mode);
  // An unknown name quietly keeps the mode's setting. The setting must be final before the time is
  // chosen: "raceway" with no time gives Dusk, even in SnowMode.
  if (desc && !desc->setting.empty()) look.setting = ParseSetting(desc->setting).value_or(look.setting);
  look.time = UsualTimeOf(look.setting);
  if (desc && !desc->time.empty()) look.time = ParseDayTime(desc->time).value_or(look.time);
  return look;
}

void SetCurrentLevelLook(const LevelLook& look) { Current() = look; }
// Returns a reference to the shared look, so a later set shows through it.
const LevelLook& CurrentLevelLook() { return Current(); }

}  // namespace content
