// The garage's records: a paint set (three colours), the item kinds, the default paint of each car
// and the guard that keeps look numbers inside their tables.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/math.h"

// One paint: the body colour, the tint of faces seen head-on ("_ColIn") and of the edges ("_ColOut").
struct Paints {
  engine::Color MainColor;
  engine::Color InnerColor;
  engine::Color OuterColor;
};

// The kind of a garage item; the tab numbers of the garage follow the same order.
enum class AddOn { Paints = 0, Rims = 1, Decals = 2, Sensors = 3 };

namespace garage {

inline constexpr int kCarCount = 7;
// The paint number a car wears until the player paints it, by car number.
inline constexpr std::array<int, kCarCount> kDefaultPaint = {5, 5, 4, 1, 5, 12, 2};

// A look number (paint, rim, decal) as an index of a table of `size` entries: numbers outside it are
// clamped to the nearest entry, and each such number is logged once, naming the table. -1 for an
// empty table.
int TableIndex(int number, size_t size, std::string_view table);

}  // namespace garage
