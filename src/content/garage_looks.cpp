#include "content/garage_looks.h"

#include <cctype>

#include "content/cars.h"
#include "platform/procedural.h"

namespace procedural = engine::procedural;
using engine::Color;

namespace content::garage_looks {

namespace {

constexpr Color kWhite{1, 1, 1, 1};

// Solid paints tint the edges a little; pearls and flips change colour toward the edges.
const std::vector<Paints> kPaints = {
    {{0.20f, 0.21f, 0.23f, 1}, kWhite, {0.75f, 0.80f, 0.90f, 1}},       // 0 graphite
    {{0.90f, 0.91f, 0.92f, 1}, kWhite, {0.78f, 0.82f, 0.88f, 1}},       // 1 arctic white
    {{0.04f, 0.58f, 0.60f, 1}, kWhite, {0.55f, 0.80f, 1.00f, 1}},       // 2 lagoon teal
    {{0.78f, 0.07f, 0.06f, 1}, kWhite, {0.85f, 0.55f, 0.60f, 1}},       // 3 racing red
    {{0.98f, 0.74f, 0.06f, 1}, kWhite, {1.00f, 0.75f, 0.55f, 1}},       // 4 sunburst yellow
    {{0.10f, 0.30f, 0.72f, 1}, kWhite, {0.70f, 0.65f, 1.00f, 1}},       // 5 ocean blue
    {{0.45f, 0.80f, 0.10f, 1}, kWhite, {0.70f, 1.00f, 0.60f, 1}},       // 6 lime
    {{0.98f, 0.40f, 0.06f, 1}, {1, 1, 0.9f, 1}, {1.00f, 0.45f, 0.50f, 1}},  // 7 sunset orange
    {{0.38f, 0.12f, 0.62f, 1}, kWhite, {0.70f, 0.60f, 1.00f, 1}},       // 8 royal purple
    {{0.95f, 0.25f, 0.55f, 1}, kWhite, {0.90f, 0.60f, 1.00f, 1}},       // 9 hot pink
    {{0.08f, 0.36f, 0.18f, 1}, kWhite, {0.60f, 0.85f, 0.70f, 1}},       // 10 forest green
    {{0.55f, 0.35f, 0.16f, 1}, {1, 0.95f, 0.85f, 1}, {0.80f, 0.60f, 0.45f, 1}},  // 11 bronze
    {{0.95f, 0.94f, 0.90f, 1}, kWhite, {1.00f, 0.85f, 0.60f, 1}},       // 12 pearl white, gold at the edges
    {{0.90f, 0.90f, 0.90f, 1}, {0.10f, 0.45f, 0.95f, 1}, {0.60f, 0.15f, 0.90f, 1}},  // 13 electric blue to violet
    {{0.85f, 0.85f, 0.85f, 1}, {0.15f, 0.75f, 0.45f, 1}, {0.65f, 0.15f, 0.85f, 1}},  // 14 chameleon
    {{0.05f, 0.05f, 0.06f, 1}, kWhite, {0.50f, 0.50f, 0.55f, 1}},       // 15 midnight black
    {{0.95f, 0.72f, 0.25f, 1}, kWhite, {0.75f, 0.45f, 0.15f, 1}},       // 16 gold rush
    {{0.90f, 0.90f, 0.90f, 1}, {0.85f, 0.38f, 0.18f, 1}, {0.35f, 0.15f, 0.45f, 1}},  // 17 copper flip
    {{0.70f, 0.72f, 0.75f, 1}, kWhite, {0.62f, 0.66f, 0.74f, 1}},       // 18 silver
};

// clang-format off
const std::vector<Item> kPaintItems = {
    {0, "GRAPHITE", 0, true}, {1, "ARCTIC WHITE", 0, true}, {2, "LAGOON TEAL", 60}, {3, "RACING RED", 60},
    {4, "SUNBURST", 60}, {5, "OCEAN BLUE", 0, true}, {6, "LIME", 80}, {7, "SUNSET", 80}, {8, "ROYAL PURPLE", 100},
    {9, "HOT PINK", 100}, {10, "FOREST", 100}, {11, "BRONZE", 120}, {12, "PEARL", 150},
    {13, "ELECTRIC PEARL", 0, false, true}, {14, "CHAMELEON", 200}, {15, "MIDNIGHT BLACK", 0, true},
    {16, "GOLD RUSH", 250}, {17, "COPPER FLIP", 300}, {18, "SILVER", 0, true},
};
const std::vector<Item> kRimItems = {
    {0, "CLASSIC", 0, true}, {1, "BLACK MESH", 0, true}, {2, "GOLD SIX", 250},
    {3, "WHITE STAR", 0, true}, {4, "RED FIVE", 350}, {5, "TURBINE", 0, true},
};
const std::vector<Item> kDecalItems = {
    {0, "NONE", 0, true}, {1, "TWIN STRIPES", 80}, {2, "FLAMES", 150}, {3, "NUMBER 7", 100},
    {4, "SPEED STRIPE", 80}, {5, "STARS", 0, false, true}, {6, "CHECKERS", 200},
};
const std::vector<Item> kSensorItems = {
    {0, "NONE", 0, true}, {1, "FRONT", 150}, {2, "DUAL", 300}, {3, "360 VIEW", 500},
};
// clang-format on

}  // namespace

const std::vector<Paints>& PaintSets() { return kPaints; }

namespace {

// A table of `count` textures: painted when frames are drawn; without drawing, textures told apart
// by name alone, so a headless run wears the same look numbers without painting them.
std::vector<engine::TexturePtr> Table(int count, const char* name, engine::TexturePtr (*paint)(int), bool painted) {
  std::vector<engine::TexturePtr> list;
  for (int i = 0; i < count; ++i)
    list.push_back(painted ? paint(i) : std::make_shared<engine::Texture>(nullptr, name + std::to_string(i)));
  return list;
}

std::vector<engine::TexturePtr> Decals(bool painted) {
  std::vector<engine::TexturePtr> list = Table(procedural::kDecalStyles, "Decal", procedural::DecalTexture, painted);
  list.insert(list.begin(), nullptr);  // decal 0: bare paint
  return list;
}

}  // namespace

const std::vector<engine::TexturePtr>& RimTextures() {
  if (engine::Drawing::enabled()) {
    static const std::vector<engine::TexturePtr> painted = Table(procedural::kRimStyles, "Rim", procedural::RimTexture, true);
    return painted;
  }
  static const std::vector<engine::TexturePtr> named = Table(procedural::kRimStyles, "Rim", procedural::RimTexture, false);
  return named;
}

const std::vector<engine::TexturePtr>& DecalTextures() {
  if (engine::Drawing::enabled()) {
    static const std::vector<engine::TexturePtr> painted = Decals(true);
    return painted;
  }
  static const std::vector<engine::TexturePtr> named = Decals(false);
  return named;
}

const std::vector<Item>& Items(AddOn kind) {
  switch (kind) {
    case AddOn::Paints: return kPaintItems;
    case AddOn::Rims: return kRimItems;
    case AddOn::Decals: return kDecalItems;
    case AddOn::Sensors: return kSensorItems;
  }
  return kPaintItems;
}

std::string CarName(int car) {
  std::string name = CarSpecFor(car).name;
  for (char& ch : name) ch = char(std::toupper(static_cast<unsigned char>(ch)));
  return name;
}

}  // namespace content::garage_looks
