// Texts: the DejaVu faces through fontconfig, anti-aliased rendering at screen resolution, caching,
// alignment, wrapping, measuring, and a missing font.
#include <gmock/gmock.h>

#include "runtime/ui_font.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

// The label is the only thing on the canvas, so a frame holds exactly one batch, or none when
// there is nothing to draw.
struct TextTest : UiTest {
  Text* label = nullptr;
  void SetUp() override {
    UiTest::SetUp();
    label = ui::CreateText("CoinText", root(), ui::Place::At({0.5f, 0.5f}, {0, 0}, {600, 200}), "Coins 1250", 48);
  }
  // The text's batch of this frame.
  UiDrawBatch Drawn(Vec2 screen = {1920, 1080}) {
    UiDrawList list = ui.BuildDrawList(screen);
    EXPECT_EQ(list.size(), 1u);
    // With nothing drawn this returns a batch without a texture, so tests check the texture before
    // they use it.
    return list.empty() ? UiDrawBatch{} : list.front();
  }
  static Rect Bounds(const UiDrawBatch& b) {
    // The corners start inverted so that the first vertex replaces both.
    Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (const UiVertex& v : b.vertices) lo = glm::min(lo, v.position), hi = glm::max(hi, v.position);
    return Rect::MinMax(lo, hi);
  }
};

}  // namespace

TEST_F(TextTest, FontsComeFromFontconfig) {
  EXPECT_THAT(uirt::FontPath(false), ::testing::EndsWith("DejaVuSans.ttf"));
  EXPECT_THAT(uirt::FontPath(true), ::testing::EndsWith("DejaVuSans-Bold.ttf"));
}

TEST_F(TextTest, RendersAntiAliasedAtScreenResolutionAndCaches) {
  UiDrawBatch batch = Drawn();
  ASSERT_TRUE(batch.texture);
  const Image& image = *batch.texture;
  // DejaVu's line is about 1.16 em.
  EXPECT_NEAR(image.height(), 48 * 1.16, 3);
  int partial = 0, full = 0;
  // Pixels are four bytes each with alpha last, so the walk starts at byte 3 and steps by 4.
  for (size_t i = 3; i < image.pixels().size(); i += 4) {
    partial += image.pixels()[i] > 0 && image.pixels()[i] < 255;
    full += image.pixels()[i] == 255;
  }
  EXPECT_GT(full, 100) << "glyph cores are opaque";
  EXPECT_GT(partial, 100) << "glyph edges are smoothed";
  // One screen pixel per texture pixel, on whole pixels: crisp.
  Rect r = Bounds(batch);
  EXPECT_EQ(r.width, float(image.width()));
  EXPECT_EQ(r.height, float(image.height()));
  // Equal sizes alone would still blur if the quad began between two pixels, so its origin must be
  // whole as well.
  EXPECT_EQ(r.x, std::round(r.x));
  EXPECT_EQ(r.y, std::round(r.y));

  // Comparing the textures themselves, not their contents, shows that the cached one was used
  // again.
  EXPECT_EQ(Drawn().texture, batch.texture) << "unchanged text is not rendered again";
  label->text = "Coins 1300";
  EXPECT_NE(Drawn().texture, batch.texture);

  // A bigger screen renders a bigger image of the same text rather than stretching it.
  int height1080 = Drawn().texture->height();
  // The canvas scales by 1440 / 1080 = 4/3, so the 48-unit text is rendered as if at 64 pixels.
  EXPECT_NEAR(Drawn({2560, 1440}).texture->height(), height1080 * 4 / 3, 2);
  label->bold = true;
  EXPECT_GT(Drawn().texture->width(), image.width()) << "bold is wider";
}

TEST_F(TextTest, AlignmentPlacesTheTextInItsRectangle) {
  // The rectangle spans x 660..1260, y 440..640 on screen.
  struct Case {
    TextAnchor anchor;
    const char* what;
    std::function<void(const Rect&)> check;
  } cases[] = {
      {TextAnchor::UpperLeft, "upper left", [](const Rect& r) { EXPECT_NEAR(r.x, 660, 1); EXPECT_NEAR(r.y, 440, 1); }},
      {TextAnchor::MiddleCenter, "middle centre",
       [](const Rect& r) { EXPECT_NEAR(r.center().x, 960, 1); EXPECT_NEAR(r.center().y, 540, 1); }},
      {TextAnchor::LowerRight, "lower right",
       [](const Rect& r) { EXPECT_NEAR(r.x + r.width, 1260, 1); EXPECT_NEAR(r.y + r.height, 640, 1); }},
  };
  for (const Case& c : cases) {
    // Each case reuses the same label, so the alignment change alone has to move the text. The
    // one-pixel tolerance leaves room for placing it on whole pixels.
    label->alignment = c.anchor;
    SCOPED_TRACE(c.what);
    c.check(Bounds(Drawn()));
  }
}

TEST_F(TextTest, WrapsAtTheRectangleAndMeasures) {
  Vec2 size = label->preferredSize();
  // The text has ten characters, so the bounds of 192 and 480 allow an average of 0.4 to 1 em for
  // each.
  EXPECT_GT(size.x, 48 * 4);
  EXPECT_LT(size.x, 48 * 10);
  EXPECT_NEAR(size.y, 48 * 1.16, 3);

  label->text = "Park the car in the marked spot before the time runs out";
  label->wrap = true;
  UiDrawBatch batch = Drawn();
  ASSERT_TRUE(batch.texture);
  EXPECT_LE(batch.texture->width(), 600);
  // Two lines measure about 2 * 48 * 1.16 = 111 pixels and a single one about 56, so 96 tells them
  // apart.
  EXPECT_GE(batch.texture->height(), 2 * 48);
  label->wrap = false;
  EXPECT_GT(Drawn().texture->width(), 600) << "unwrapped it overflows";

  label->text = "Two\nlines";
  // Wrapping is off here: a line break in the text starts a new line regardless.
  EXPECT_NEAR(label->preferredSize().y, 2 * 48 * 1.16, 6);
  label->text = "";
  EXPECT_TRUE(ui.BuildDrawList({1920, 1080}).empty());
  EXPECT_EQ(label->preferredSize(), Vec2(0, 0));
}

TEST_F(TextTest, MissingFontWarnsOnceAndDrawsNothing) {
  uirt::SetFontFamily("No Such Family");
  // Drops whatever setup has logged, so that the check below counts only the font's warnings.
  logLines.clear();
  label->text = "Hello";
  EXPECT_TRUE(ui.BuildDrawList({1920, 1080}).empty());
  // Bold asks for another face of the same missing family. Together with the measuring that makes
  // three attempts, and still only one log line is expected.
  label->bold = true;
  EXPECT_TRUE(ui.BuildDrawList({1920, 1080}).empty());
  EXPECT_EQ(label->preferredSize(), Vec2(0, 0));
  EXPECT_THAT(logLines, ::testing::ElementsAre(::testing::HasSubstr("not found")));
  // The family is set through a free function and not on the label, so it is put back for the
  // tests that follow. The checks above do not end the test when they fail, so this line is still
  // reached.
  uirt::SetFontFamily("DejaVu Sans");
  label->text = "Hello again";
  EXPECT_FALSE(ui.BuildDrawList({1920, 1080}).empty());
}
