// The draw list: order, batching, group opacity, masks, rounded panels, textures and the
// mesh-modifier hook.
#include <gmock/gmock.h>

#include <cmath>

#include "ui_fixture.h"

using namespace engine;

namespace {

// A vertical two-colour gradient over the graphic's height, as interface effects write them.
struct VerticalGradient : ComponentOf<VerticalGradient, BaseMeshEffect> {
  Rgba8 topColor{255, 255, 255, 255};
  Rgba8 bottomColor{0, 0, 0, 255};
  // The vertices handed to the last call, kept so that a test can check the modifier's input, or
  // that it was not called at all.
  std::vector<UiMeshVertex> seen;
  // Works in two passes: the first finds the lowest and highest y, the second colours each vertex
  // by its height between them. For a quad from y -50 to 50, the vertices at 50 get t = 1 and
  // topColor, those at -50 get t = 0 and bottomColor.
  void ModifyMesh(VertexHelper& vh) override {
    vh.GetUIVertexStream(seen);
    // An empty mesh has no first vertex to start the range from.
    if (seen.empty()) return;
    float low = seen[0].position.y, high = low;
    for (const auto& v : seen) low = std::min(low, v.position.y), high = std::max(high, v.position.y);
    // `seen` is only a copy, so each vertex is read from the helper and written back to it.
    for (int i = 0; i < vh.currentVertCount(); ++i) {
      UiMeshVertex v;
      vh.PopulateUIVertex(v, i);
      float t = std::clamp((v.position.y - low) / (high - low), 0.0f, 1.0f);
      // The subtraction is done in int, so a falling channel works too: from 255 to 0 at t = 0.5
      // gives 127.5, cut to 127.
      auto mix = [t](uint8_t a, uint8_t b) { return uint8_t(a + (b - a) * t); };
      // Alpha is overwritten along with the colour, so nothing of the graphic's own tint remains.
      v.color = {mix(bottomColor.r, topColor.r), mix(bottomColor.g, topColor.g), mix(bottomColor.b, topColor.b),
                 mix(bottomColor.a, topColor.a)};
      vh.SetUIVertex(v, i);
    }
  }
};

// Joins the batches in draw order and drops their texture and clip, for tests that look only at
// positions and colours.
std::vector<UiVertex> Vertices(const UiDrawList& list) {
  std::vector<UiVertex> all;
  for (const UiDrawBatch& b : list) all.insert(all.end(), b.vertices.begin(), b.vertices.end());
  return all;
}

// Draw builds the list anew on each call, so a test can change the scene and draw again. At
// 1920×1080 a canvas unit is one pixel.
struct DrawTest : UiTest {
  UiDrawList Draw() { return ui.BuildDrawList({1920, 1080}); }
};

}  // namespace

TEST_F(DrawTest, MeshModifierSeesLocalVerticesAndItsColoursAreDrawn) {
  // Centred on the screen, the 100 unit high image covers screen y 490 to 590, so 540 separates
  // its upper vertices from its lower ones.
  UiImage* title = ui::CreateImage("Title", root(), ui::Place::At({0.5f, 0.5f}, {0, 0}, {200, 100}), {1, 0, 0, 1});
  auto* gradient = title->gameObject()->AddComponent<VerticalGradient>();

  std::vector<UiVertex> drawn = Vertices(Draw());
  ASSERT_EQ(gradient->seen.size(), 6u) << "a quad as a triangle list";
  for (const UiMeshVertex& v : gradient->seen) {
    EXPECT_EQ(std::abs(v.position.x), 100.0f) << "local space: origin at the pivot, canvas units";
    EXPECT_EQ(std::abs(v.position.y), 50.0f);
    EXPECT_EQ(v.color, (Rgba8{255, 0, 0, 255})) << "the graphic's own colour before the modifier";
  }
  ASSERT_EQ(drawn.size(), 6u);
  for (const UiVertex& v : drawn) {
    bool top = v.position.y < 540;  // screen y runs down
    EXPECT_EQ(v.color, top ? (Color{1, 1, 1, 1}) : (Color{0, 0, 0, 1})) << "the modifier's colours replace the tint";
  }

  // Group opacity applies after the modifier, so a faded panel keeps its gradient.
  title->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
  for (const UiVertex& v : Vertices(Draw())) EXPECT_FLOAT_EQ(v.color.a, 0.5f);

  gradient->SetEnabled(false);
  // The vertices of the earlier draws are still stored here and would hide whether the modifier
  // was called again.
  gradient->seen.clear();
  drawn = Vertices(Draw());
  EXPECT_TRUE(gradient->seen.empty()) << "a disabled modifier is not called";
  EXPECT_EQ(drawn.front().color, (Color{1, 0, 0, 0.5f}));
}

TEST_F(DrawTest, DrawOrderFollowsHierarchyLayersAndOverrides) {
  // The red channel serves as a name tag: each image has its own value, which can be read back
  // from the drawn vertices.
  auto colourOf = [](float r) { return Color{r, 0, 0, 1}; };
  UiImage* a = ui::CreateImage("A", root(), ui::Place::Fill(), colourOf(0.2f));
  ui::CreateImage("A child", a->transform(), ui::Place::Fill(), colourOf(0.4f));
  ui::CreateImage("B", root(), ui::Place::Fill(), colourOf(0.6f));
  Canvas* top = ui::CreateCanvas("Popup", 2);
  ui::CreateImage("Popup image", top->transform(), ui::Place::Fill(), colourOf(1.0f));
  Canvas* bottom = ui::CreateCanvas("Backdrop", -1);
  ui::CreateImage("Backdrop image", bottom->transform(), ui::Place::Fill(), colourOf(0.0f));

  auto order = [&] {
    std::vector<float> reds;
    // A plain image is six vertices, so every sixth one stands for an image even when several
    // share a batch. Rounding to tenths removes small colour conversion errors before the exact
    // comparison.
    for (const UiDrawBatch& b : Draw())
      for (size_t i = 0; i < b.vertices.size(); i += 6) reds.push_back(std::round(b.vertices[i].color.r * 10) / 10);
    return reds;
  };
  // The backdrop was created last but comes first, because its canvas has order -1; within the
  // root canvas a parent precedes its child, and the child precedes the next sibling.
  EXPECT_THAT(order(), ::testing::ElementsAre(0.0f, 0.2f, 0.4f, 0.6f, 1.0f));

  Canvas* lifted = a->gameObject()->AddComponent<Canvas>();
  lifted->overrideSorting = true;
  lifted->sortingOrder = 1;
  EXPECT_THAT(order(), ::testing::ElementsAre(0.0f, 0.6f, 0.2f, 0.4f, 1.0f)) << "A and its child lifted above B";

  top->SetEnabled(false);
  // Hiding A takes its child along, so both 0.2 and 0.4 leave the list.
  a->gameObject()->SetActive(false);
  EXPECT_THAT(order(), ::testing::ElementsAre(0.0f, 0.6f)) << "hidden objects and disabled canvases draw nothing";
}

TEST_F(DrawTest, GroupOpacityMultipliesDownTheTree) {
  RectTransform* outer = ui::CreateRect("Outer", root(), ui::Place::Fill());
  outer->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
  RectTransform* inner = ui::CreateRect("Inner", outer->transform(), ui::Place::Fill());
  auto* innerGroup = inner->gameObject()->AddComponent<CanvasGroup>();
  innerGroup->alpha = 0.4f;
  ui::CreateImage("Shade", inner->transform(), ui::Place::Fill(), {1, 1, 1, 0.5f});

  // 0.5 of the image × 0.4 inner × 0.5 outer = 0.1. The tolerance is just over half a step of
  // 8-bit alpha, 1/510.
  EXPECT_NEAR(Vertices(Draw()).front().color.a, 0.1f, 0.002f);
  innerGroup->ignoreParentGroups = true;
  // The outer group no longer counts: 0.5 × 0.4 = 0.2.
  EXPECT_NEAR(Vertices(Draw()).front().color.a, 0.2f, 0.002f);
  // Disabling the inner group also ends its ignoreParentGroups, so the outer group applies again:
  // 0.5 × 0.5 = 0.25.
  innerGroup->SetEnabled(false);
  EXPECT_NEAR(Vertices(Draw()).front().color.a, 0.25f, 0.002f) << "a disabled group has no effect";
  outer->GetComponent<CanvasGroup>()->alpha = 0;
  EXPECT_TRUE(Draw().empty()) << "nothing is drawn at opacity 0";
}

TEST_F(DrawTest, BatchesShareTexturesAndMasksClip) {
  auto picture = std::make_shared<Image>(200, 100, Rgba8{10, 20, 30, 255});
  ui::CreateImage("One", root(), ui::Place::At({0, 0}, {0, 0}, {50, 50}), {1, 1, 1, 1});
  ui::CreateImage("Two", root(), ui::Place::At({0, 0}, {60, 0}, {50, 50}), {1, 1, 1, 1});
  UiImage* pic = ui::CreateImage("Picture", root(), ui::Place::At({0.5f, 0.5f}, {0, 0}, {300, 300}), {1, 1, 1, 1});
  pic->texture = picture;
  pic->preserveAspect = true;
  // The pivot follows the anchor here, so the list sits in the top-right corner: x from 1920 - 100
  // = 1820, y from 0.
  RectTransform* list = ui::CreateRect("List", root(), ui::Place::At({1, 1}, {0, 0}, {100, 100}));
  list->gameObject()->AddComponent<RectMask>();
  ui::CreateImage("Item", list->transform(), ui::Place::Fill(), {1, 1, 1, 1});

  UiDrawList drawn = Draw();
  // The picture needs its own texture and the item its own clip, so each starts a new batch after
  // the two plain images.
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(drawn[0].vertices.size(), 12u) << "two plain images, one batch";
  EXPECT_EQ(drawn[0].texture, nullptr);
  EXPECT_EQ(drawn[1].texture, picture);
  // A 2:1 picture fitted into a square: full width, half height, centred.
  Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
  for (const UiVertex& v : drawn[1].vertices) lo = glm::min(lo, v.position), hi = glm::max(hi, v.position);
  // The box is 300×300 around (960, 540). The picture takes 300×150 of it, so y runs from 540 - 75
  // to 540 + 75.
  EXPECT_EQ(lo, Vec2(810, 465));
  EXPECT_EQ(hi, Vec2(1110, 615));
  ASSERT_TRUE(drawn[2].clip.has_value());
  EXPECT_EQ(drawn[2].clip->x, 1820);
  EXPECT_EQ(drawn[2].clip->y, 0);
  EXPECT_EQ(drawn[2].clip->width, 100);
}

TEST_F(DrawTest, RoundedPanelsHaveRoundCornersWithSoftEdges) {
  // 400×200 at the screen centre, corner radius 40, at 1920×1080 (one unit per pixel).
  UiImage* panel = ui::CreateImage("Panel", root(), ui::Place::At({0.5f, 0.5f}, {0, 0}, {400, 200}), {1, 1, 1, 1}, 40);
  std::vector<UiVertex> drawn = Vertices(Draw());
  ASSERT_GT(drawn.size(), 60u);
  ASSERT_EQ(drawn.size() % 3, 0u);

  // Signed distance from the rounded rectangle's edge (negative inside).
  auto distance = [](Vec2 p) {
    // Folds the point into one quadrant and measures from the centre of the corner arc. The middle
    // of the right edge, (1160, 540), gives (40, -60), so the length is 40 and the distance 0. The
    // square corner (1160, 440) gives (40, 40), about 56.6 - 40 = 16.6 outside.
    Vec2 local = glm::abs(p - Vec2(960, 540)) - Vec2(200 - 40, 100 - 40);
    return glm::length(glm::max(local, Vec2(0))) + std::min(std::max(local.x, local.y), 0.0f) - 40;
  };
  // Vertices are either fully opaque or fully transparent; the soft edge comes from blending
  // between the two across one pixel.
  int solid = 0, faded = 0;
  for (const UiVertex& v : drawn) {
    if (v.color.a == 1) {
      ++solid;
      EXPECT_LE(distance(v.position), -0.49f) << "solid vertices lie half a pixel inside the edge";
    } else {
      ++faded;
      EXPECT_EQ(v.color.a, 0.0f);
      EXPECT_NEAR(distance(v.position), 0.5f, 0.01f) << "the fade ends half a pixel outside the edge";
    }
  }
  // Both kinds must occur, or the checks in the loop would pass without testing one of them.
  EXPECT_GT(solid, 0);
  EXPECT_GT(faded, 0);

  // The radius never exceeds half the shorter side: a pill.
  panel->cornerRadius = 500;
  // The panel spans y 440 to 640, and the half-pixel fade may reach just beyond that. A radius
  // kept at 500 would push vertices far outside this range.
  for (const UiVertex& v : Vertices(Draw())) {
    EXPECT_GE(v.position.y, 440 - 0.51f);
    EXPECT_LE(v.position.y, 640 + 0.51f);
  }
}
