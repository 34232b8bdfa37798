// Anchor layout: anchors, offsets, pivot, nesting, the Transform's own move/turn/scale, and the
// canvas scaled from 1920×1080 to other screens.
#include <cmath>

#include "ui_fixture.h"

using namespace engine;

namespace {

void ExpectRect(const Rect& r, Rect want, const char* what) {
  EXPECT_NEAR(r.x, want.x, 0.01f) << what;
  EXPECT_NEAR(r.y, want.y, 0.01f) << what;
  EXPECT_NEAR(r.width, want.width, 0.01f) << what;
  EXPECT_NEAR(r.height, want.height, 0.01f) << what;
}

struct LayoutCase {
  const char* what;
  ui::Place place;
  Rect screen;  // drawable pixels, origin top-left
};

}  // namespace

TEST_F(UiTest, AnchorsOffsetsAndPivotPlaceElementsOnScreen) {
  // At 1920×1080 a canvas unit is a pixel; canvas y runs up, screen y runs down.
  const LayoutCase cases[] = {
      {"stretch", ui::Place::Fill(), {0, 0, 1920, 1080}},
      {"bottom-left corner", ui::Place::At({0, 0}, {50, 60}, {200, 100}), {50, 920, 200, 100}},
      {"top-right corner", ui::Place::At({1, 1}, {-90, -90}, {120, 120}), {1710, 90, 120, 120}},
      {"centre", ui::Place::At({0.5f, 0.5f}, {0, 0}, {300, 200}), {810, 440, 300, 200}},
      {"centre anchor, top-left pivot", ui::Place::At({0.5f, 0.5f}, {0, 0}, {300, 200}, {0, 1}), {960, 540, 300, 200}},
      {"top bar: stretched across, fixed height", {{0, 1}, {1, 1}, {0, -20}, {-40, 100}, {0.5f, 1}}, {20, 20, 1880, 100}},
      // The gas pedal's right-handed anchor rectangle reaches slightly past the left edge.
      {"anchor rectangle off the edge",
       ui::Place::Anchors({-0.0007601276f, 0.05185185f}, {0.1481982f, 0.3981481f}),
       {-1.45944f, 650.0f, 285.99998f, 374.0f}},
  };
  for (const LayoutCase& c : cases) {
    RectTransform* rt = ui::CreateRect(c.what, root(), c.place);
    ExpectRect(rt->ScreenRect(), c.screen, c.what);
    EXPECT_NEAR(rt->rect().width, c.screen.width, 0.01f) << c.what;
  }

  RectTransform* insets = ui::CreateRect("insets", root(), ui::Place::Fill());
  insets->Stretch(10, 20, 30, 40);
  ExpectRect(insets->ScreenRect(), {10, 40, 1880, 1020}, "stretch with left, bottom, right, top insets");
}

TEST_F(UiTest, NestedElementsLayOutInTheirParentsRectangle) {
  RectTransform* panel = ui::CreateRect("Panel", root(), ui::Place::At({0.5f, 0.5f}, {100, 50}, {800, 600}));
  RectTransform* inner = ui::CreateRect("Inner", panel->transform(), ui::Place::Fill());
  inner->Stretch(10, 10, 10, 10);
  RectTransform* badge = ui::CreateRect("Badge", inner->transform(), ui::Place::At({1, 0}, {-5, 5}, {50, 40}));

  ExpectRect(panel->ScreenRect(), {660, 190, 800, 600}, "panel");
  ExpectRect(inner->ScreenRect(), {670, 200, 780, 580}, "inner");
  ExpectRect(badge->ScreenRect(), {1395, 735, 50, 40}, "badge at the inner rectangle's bottom-right");

  // Moving the parent carries the children.
  panel->anchoredPosition = {0, 0};
  ExpectRect(badge->ScreenRect(), {1295, 785, 50, 40}, "badge after the panel moved");
}

TEST_F(UiTest, CanvasScalesFromReferenceResolution) {
  RectTransform* corner = ui::CreateRect("Corner", root(), ui::Place::At({1, 1}, {-90, -90}, {120, 120}));
  RectTransform* full = ui::CreateRect("Full", root(), ui::Place::Fill());

  struct ScreenCase {
    int w, h;
    float scale;
    Rect corner;
  } screens[] = {
      {1280, 720, 2.0f / 3.0f, {1140, 60, 80, 80}},
      {2560, 1440, 4.0f / 3.0f, {2280, 120, 160, 160}},
      // A wider phone: width and height ratios blend half and half in log space.
      {2400, 1080, std::sqrt(1.25f), {2400 - 210 * std::sqrt(1.25f), 90 * std::sqrt(1.25f), 120 * std::sqrt(1.25f),
                                      120 * std::sqrt(1.25f)}},
  };
  for (const ScreenCase& s : screens) {
    Screen::SetSize(s.w, s.h);
    std::string what = std::to_string(s.w) + "x" + std::to_string(s.h);
    EXPECT_NEAR(canvas->scaleFactor(), s.scale, 1e-5f) << what;
    ExpectRect(corner->ScreenRect(), s.corner, what.c_str());
    ExpectRect(full->ScreenRect(), {0, 0, float(s.w), float(s.h)}, what.c_str());
  }

  Screen::SetSize(1920, 1200);
  canvas->matchWidthOrHeight = 0;  // match width only
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.0f);
  canvas->matchWidthOrHeight = 1;  // match height only
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1200.0f / 1080.0f);
}

TEST_F(UiTest, OffsetSettersKeepTheOtherCorner) {
  RectTransform* rt = ui::CreateRect("r", root(), ui::Place::At({0.5f, 0.5f}, {10, 20}, {100, 50}, {0.25f, 0.5f}));
  EXPECT_EQ(rt->offsetMin(), Vec2(-15, -5));
  EXPECT_EQ(rt->offsetMax(), Vec2(85, 45));
  rt->SetOffsetMin({0, 0});
  EXPECT_EQ(rt->offsetMin(), Vec2(0, 0));
  EXPECT_EQ(rt->offsetMax(), Vec2(85, 45));
  rt->SetOffsetMax({-5, 100});
  EXPECT_EQ(rt->offsetMin(), Vec2(0, 0));
  EXPECT_EQ(rt->offsetMax(), Vec2(-5, 100));
  EXPECT_EQ(rt->sizeDelta, Vec2(-5, 100));
}

TEST_F(UiTest, TransformMovesTurnsAndScalesAboutThePivot) {
  // 200×100 with its bottom-left pivot at the screen centre: canvas x 960..1160, y 540..640.
  RectTransform* rt = ui::CreateRect("Wheel", root(), ui::Place::At({0.5f, 0.5f}, {0, 0}, {200, 100}, {0, 0}));
  Transform& t = rt->transform();

  t.SetLocalScale({2, 2, 1});
  ExpectRect(rt->ScreenRect(), {960, 340, 400, 200}, "scaled about the pivot");
  t.SetLocalScale({1, 1, 1});

  t.SetLocalEulerAngles({0, 0, 90});  // counter-clockwise on screen
  ExpectRect(rt->ScreenRect(), {860, 340, 100, 200}, "turned a quarter about the pivot");
  // The local rectangle does not turn with it, and points map both ways.
  EXPECT_EQ(rt->rect(), (Rect{0, 0, 200, 100}));
  Vec2 local{150, 30};
  Vec2 back = rt->ScreenToLocalPoint(rt->LocalToScreenPoint(local));
  EXPECT_NEAR(back.x, local.x, 1e-3f);
  EXPECT_NEAR(back.y, local.y, 1e-3f);
  EXPECT_TRUE(rt->ContainsScreenPoint({900, 400}));   // inside the turned rectangle
  EXPECT_FALSE(rt->ContainsScreenPoint({1100, 500})); // where it was before turning

  t.SetLocalEulerAngles({0, 0, 0});
  t.SetLocalPosition({30, -20, 0});  // canvas units, y up
  ExpectRect(rt->ScreenRect(), {990, 460, 200, 100}, "moved by the Transform's local position");
}
