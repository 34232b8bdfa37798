// Where a level stands and at what time of day: each mode has a setting of its own (an open-air
// lot, city streets, a harbour yard, an airport apron, a winter town, a supermarket car park, a
// proving ground, a raceway), and a level may name another setting or a time of day in its file
// ("look" on the level root). The level scene takes the look of the level it plays before it
// builds anything, so the ground, the props, the surroundings, the sky and the light agree.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace content {

// The level's look (level roots only): the setting it stands in and the time of day. Empty texts
// take the mode's own setting and that setting's usual time.
struct LookDesc {
  std::string setting;
  std::string time;
};


enum class Setting { Lot, City, Harbour, Airport, Winter, Market, Proving, Raceway };
enum class DayTime { Morning, Noon, Afternoon, Dusk, Night };

struct LevelLook {
  Setting setting = Setting::Lot;
  DayTime time = DayTime::Noon;
  bool night() const { return time == DayTime::Night; }
};

std::optional<Setting> ParseSetting(std::string_view name);
std::optional<DayTime> ParseDayTime(std::string_view name);
std::string_view SettingName(Setting s);
std::string_view DayTimeName(DayTime t);
// "lot, city, ..." for error messages.
std::string SettingNames();
std::string DayTimeNames();

// The mode's own setting (stored "Mode" text; anything else stands on the open-air lot) and the
// time a setting is usually seen at.
Setting SettingOfMode(std::string_view mode);
DayTime UsualTimeOf(Setting s);
// The music clip of a level in a setting: a calm track in the winter lot, a quicker one on the
// airfield, the proving ground and the raceway, the upbeat level track elsewhere.
std::string_view MusicOf(Setting s);

// A level's look: its file's "look", with the mode's setting and the setting's time for what it
// leaves out.
LevelLook LookOf(const LookDesc* desc, std::string_view mode);

// The look of the level scene being built and played; set by the scene builder before it builds
// the level templates, read by everything that dresses them.
void SetCurrentLevelLook(const LevelLook& look);
const LevelLook& CurrentLevelLook();

}  // namespace content
