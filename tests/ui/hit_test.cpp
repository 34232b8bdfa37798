// Hit testing: the top-most raycast target takes the pointer, through draw order, canvas order,
// draw-order overrides, groups, masks and activity; what the interface answers the input router.
#include "ui_fixture.h"

using namespace engine;

namespace {

// Two overlapping panels in the middle of the screen and a button on the first.
struct HitTest : UiTest {
  UiImage* back = nullptr;
  UiImage* front = nullptr;
  Button* button = nullptr;
  const Vec2 overlap{960, 540};

  void SetUp() override {
    UiTest::SetUp();
    back = ui::CreateImage("Back", root(), ui::Place::At({0.5f, 0.5f}, {-100, 0}, {400, 300}), {1, 0, 0, 1});
    button = ui::CreateButton("Btn", back->transform(), ui::Place::At({0.5f, 0.5f}, {100, 0}, {150, 100}), "Go");
    front = ui::CreateImage("Front", root(), ui::Place::At({0.5f, 0.5f}, {100, 0}, {400, 300}), {0, 0, 1, 1});
  }
  GameObject* At(Vec2 p) { return ui.Raycast(p); }
};

}  // namespace

TEST_F(HitTest, TopMostTargetWinsByHierarchyOrder) {
  // The later sibling covers the earlier one and its children.
  EXPECT_EQ(At(overlap), front->gameObject());
  EXPECT_EQ(At({760, 540}), back->gameObject());
  EXPECT_EQ(At({1160, 540}), front->gameObject());
  EXPECT_EQ(At({100, 100}), nullptr);

  front->transform().SetAsFirstSibling();
  EXPECT_EQ(At(overlap), button->gameObject()) << "the button is a child of the panel now drawn last";
  // The label lets pointers through to the button it sits on.
  EXPECT_EQ(At(CentreOf(button)), button->gameObject());
}

TEST_F(HitTest, GraphicsThatDoNotTakePointersAreSkipped) {
  struct Case {
    const char* what;
    std::function<void(bool)> apply;
  } cases[] = {
      {"raycastTarget off", [&](bool on) { front->raycastTarget = !on; }},
      {"object hidden", [&](bool on) { front->gameObject()->SetActive(!on); }},
      {"graphic disabled", [&](bool on) { front->SetEnabled(!on); }},
      {"group that does not block",
       [&](bool on) {
         auto* g = front->GetComponent<CanvasGroup>();
         if (!g) g = front->gameObject()->AddComponent<CanvasGroup>();
         g->blocksRaycasts = !on;
       }},
  };
  for (const Case& c : cases) {
    c.apply(true);
    EXPECT_EQ(At(overlap), button->gameObject()) << c.what << ": the pointer passes through to what lies under";
    c.apply(false);
    EXPECT_EQ(At(overlap), front->gameObject()) << c.what << " undone";
  }

  // A transparent group still takes pointers: opacity is not input.
  front->GetComponent<CanvasGroup>()->alpha = 0;
  EXPECT_EQ(At(overlap), front->gameObject());
  // A group that does not block passes for its whole subtree.
  auto* group = back->gameObject()->AddComponent<CanvasGroup>();
  group->blocksRaycasts = false;
  front->gameObject()->SetActive(false);
  EXPECT_EQ(At(overlap), nullptr);
}

TEST_F(HitTest, DrawOrderOverrideLiftsANestedCanvasAboveLaterSiblings) {
  // The tutorial's dimming layer covers everything; the highlighted button is lifted above it.
  UiImage* dim = ui::CreateImage("Dim", root(), ui::Place::Fill(), {0, 0, 0, 0.6f});
  EXPECT_EQ(At(CentreOf(button)), dim->gameObject());
  Canvas* lift = button->gameObject()->AddComponent<Canvas>();
  lift->overrideSorting = true;
  lift->sortingOrder = 5;
  EXPECT_EQ(At(CentreOf(button)), button->gameObject());
  EXPECT_EQ(At({100, 100}), dim->gameObject());
  lift->overrideSorting = false;  // the tutorial is over
  EXPECT_EQ(At(CentreOf(button)), dim->gameObject());

  // Root canvases: the higher sorting order is on top whatever the creation order.
  Canvas* below = ui::CreateCanvas("Below", -1);
  ui::CreateImage("BelowImage", below->transform(), ui::Place::Fill(), {1, 1, 1, 1});
  EXPECT_EQ(At({100, 100}), dim->gameObject());
  below->sortingOrder = 1;
  EXPECT_EQ(At({100, 100})->name(), "BelowImage");
}

TEST_F(HitTest, MasksClipHitsAndTurnedElementsHitByTheirShape) {
  RectTransform* list = ui::CreateRect("List", root(), ui::Place::At({0, 0}, {0, 0}, {200, 200}, {0, 0}));
  list->gameObject()->AddComponent<RectMask>();
  UiImage* item = ui::CreateImage("Item", list->transform(), ui::Place::At({0, 0}, {0, 0}, {400, 100}, {0, 0}), {1, 1, 1, 1});
  EXPECT_EQ(At({150, 1030}), item->gameObject());
  EXPECT_EQ(At({300, 1030}), nullptr) << "the part outside the mask takes nothing";

  // A diamond: a square turned by 45°; the square's corner is outside it.
  UiImage* wheel = ui::CreateImage("Wheel", root(), ui::Place::At({1, 0}, {-300, 300}, {200, 200}), {1, 1, 1, 1});
  wheel->transform().SetLocalEulerAngles({0, 0, 45});
  Vec2 centre = CentreOf(wheel);
  EXPECT_EQ(At(centre + Vec2(135, 0)), wheel->gameObject()) << "a tip of the diamond";
  EXPECT_EQ(At(centre + Vec2(95, 95)), nullptr) << "the unturned square's corner";
}

TEST_F(HitTest, InputRouterHearsWhetherTheInterfaceTookThePointer) {
  ui.Install();
  EXPECT_EQ(UiSystem::Installed(), &ui);
  EXPECT_EQ(InputRouter::OfferToUi({0, PointerPhase::Down, {100, 100}, {0, 0}}), PointerCapture::None);
  EXPECT_EQ(InputRouter::OfferToUi({1, PointerPhase::Down, overlap, {0, 0}}), PointerCapture::Ui);
  EXPECT_EQ(ui.heldPointerCount(), 1);
  EXPECT_EQ(InputRouter::OfferToUi({1, PointerPhase::Up, overlap, {0, 0}}), PointerCapture::Ui);
  EXPECT_EQ(ui.heldPointerCount(), 0);

  // An orbit area shares its pointers with the 3D view.
  front->gameObject()->AddComponent<SharesPointerWithView>();
  EXPECT_EQ(InputRouter::OfferToUi({2, PointerPhase::Down, overlap, {0, 0}}), PointerCapture::Shared);
  ui.Uninstall();
  EXPECT_EQ(UiSystem::Installed(), nullptr);
  EXPECT_EQ(InputRouter::OfferToUi({3, PointerPhase::Down, overlap, {0, 0}}), PointerCapture::None);
  EXPECT_FALSE(UiDraw::HasProvider());
}
