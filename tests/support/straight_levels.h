// A level file of simple layouts for tests that script a straight drive (levels 1-10: the spot straight
// ahead, 18 m + 1.5 m per level; level 6 turns its spot round on the way; every level has a time
// limit). Written by tools/make_levels.py; the shipped levels are generated and change with the
// generator, these stay put.
#pragma once

inline constexpr const char* kStraightLevelsFile = CURBSIDE_ASSET_DIR "/../tests/support/straight_levels.json";
