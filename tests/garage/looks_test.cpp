// What the garage sells must look different: a buyer sees what they pay for. Paints are told apart
// by the colours the car paint shows head-on and at its edges, rims and decals by their pictures;
// every item number of the lists has its look, and the prices rise from car to car.
#include <gtest/gtest.h>

#include <cmath>

#include "content/garage_looks.h"
#include "platform/render.h"

namespace {

namespace looks = content::garage_looks;
using engine::Color;

float Distance(Color a, Color b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }
Color Times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, 1}; }

// Mean difference per channel (0..255) of two pictures of one size, alpha-weighted.
double PictureDifference(const engine::Image& a, const engine::Image& b) {
  double sum = 0;
  const auto& pa = a.pixels();
  const auto& pb = b.pixels();
  for (size_t i = 0; i + 3 < pa.size(); i += 4)
    for (size_t c = 0; c < 3; ++c) sum += std::abs(pa[i + c] * pa[i + 3] / 255.0 - pb[i + c] * pb[i + 3] / 255.0);
  return sum / double(pa.size() / 4 * 3);
}

struct PaintedLooks : ::testing::Test {
  void SetUp() override { engine::Drawing::SetEnabled(true); }
  void TearDown() override { engine::Drawing::SetEnabled(false); }
};

TEST(GarageLooks, EveryPaintShowsItsOwnColoursHeadOnOrAtTheEdges) {
  const auto& paints = looks::PaintSets();
  ASSERT_EQ(paints.size(), 19u) << "paint numbers 0 to 18, as the store's keys use";
  for (size_t i = 0; i < paints.size(); ++i)
    for (size_t j = i + 1; j < paints.size(); ++j) {
      float face = Distance(Times(paints[i].MainColor, paints[i].InnerColor), Times(paints[j].MainColor, paints[j].InnerColor));
      float edge = Distance(Times(paints[i].MainColor, paints[i].OuterColor), Times(paints[j].MainColor, paints[j].OuterColor));
      EXPECT_GT(std::max(face, edge), 0.25f) << "paints " << i << " and " << j;
    }
}

TEST_F(PaintedLooks, EveryRimAndDecalHasAPictureUnlikeTheOthers) {
  for (const auto* table : {&looks::RimTextures(), &looks::DecalTextures()}) {
    for (size_t i = 0; i < table->size(); ++i) {
      const engine::TexturePtr& a = (*table)[i];
      if (!a) continue;  // decal 0: bare paint
      ASSERT_TRUE(a->image) << i;
      for (size_t j = i + 1; j < table->size(); ++j)
        EXPECT_GT(PictureDifference(*a->image, *(*table)[j]->image), 12.0) << a->name << " " << i << " and " << j;
    }
  }
}

TEST(GarageLooks, TheListsCoverTheirTablesAndLaterCarsCostMore) {
  struct Case {
    AddOn kind;
    size_t table;
  } cases[] = {{AddOn::Paints, looks::PaintSets().size()},
               {AddOn::Rims, looks::RimTextures().size()},
               {AddOn::Decals, looks::DecalTextures().size()},
               {AddOn::Sensors, 4}};
  for (const Case& c : cases) {
    std::vector<bool> listed(c.table, false);
    for (const looks::Item& item : looks::Items(c.kind)) {
      ASSERT_GE(item.number, 0);
      ASSERT_LT(size_t(item.number), c.table) << item.name;
      EXPECT_FALSE(listed[size_t(item.number)]) << "listed twice: " << item.name;
      listed[size_t(item.number)] = true;
      EXPECT_TRUE(item.free || item.rewarded || item.price > 0) << item.name;
    }
    for (size_t k = 0; k < c.table; ++k) EXPECT_TRUE(listed[k]) << "item " << k << " of kind " << int(c.kind) << " unlisted";
  }
  // What the all-paints and all-rims offers unlock is exactly what is not free.
  std::vector<int> paid;
  for (const looks::Item& item : looks::Items(AddOn::Paints))
    if (!item.free) paid.push_back(item.number);
  EXPECT_EQ(paid, (std::vector<int>{2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17}));
  paid.clear();
  for (const looks::Item& item : looks::Items(AddOn::Rims))
    if (!item.free) paid.push_back(item.number);
  EXPECT_EQ(paid, (std::vector<int>{2, 4}));

  EXPECT_EQ(looks::kCarPrices[0], 0);
  EXPECT_LE(looks::kCarPrices[1], 4 * 50) << "the first car takes a few levels";
  for (size_t n = 2; n < looks::kCarPrices.size(); ++n) EXPECT_GT(looks::kCarPrices[n], looks::kCarPrices[n - 1]);
  EXPECT_GE(looks::kCarPrices.back(), 50 * 50) << "the last one is a long goal";
}

}  // namespace
