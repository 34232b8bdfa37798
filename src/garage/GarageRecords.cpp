#include "garage/GarageRecords.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "platform/log.h"

namespace garage {

int TableIndex(int number, size_t size, std::string_view table) {
  if (size == 0) return -1;
  int last = int(size) - 1;
  if (number >= 0 && number <= last) return number;
  // A stored number can point past a table that a later release made shorter: wear the nearest
  // look, and say so once per number rather than every time a car is shown.
  static std::set<std::pair<std::string, int>> reported;
  if (reported.emplace(std::string(table), number).second)
    engine::log::Warning("{} number {} is outside its table of {}; using {}", table, number, size,
                         std::clamp(number, 0, last));
  return std::clamp(number, 0, last);
}

}  // namespace garage
