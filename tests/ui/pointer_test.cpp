// Pointer behaviour of the widgets: clicks, press-and-hold, disabled buttons, sliders, drags with
// their movement, two fingers at once, trigger lists and scripted clicks by name.
#include <gmock/gmock.h>

#include "ui_fixture.h"

using namespace engine;
using ::testing::ElementsAre;

namespace {

// Records the drag events it gets.
struct DragArea : ComponentOf<DragArea>, IBeginDragHandler, IDragHandler, IEndDragHandler {
  // OnBeginDrag stores no delta, so a full drag leaves one entry fewer here than in events: begin,
  // drag, end gives three events and two deltas.
  std::vector<std::string> events;
  std::vector<Vec2> deltas;
  void OnBeginDrag(const PointerEventData&) override { events.push_back("begin"); }
  void OnDrag(const PointerEventData& d) override {
    events.push_back("drag");
    deltas.push_back(d.delta);
  }
  void OnEndDrag(const PointerEventData& d) override {
    events.push_back("end");
    deltas.push_back(d.delta);
  }
};

// Watch captures this recorder's address in the listeners, so it has to stay in place, neither
// moved nor destroyed, for as long as the watched button can still fire.
struct ButtonRecorder {
  std::vector<std::string> events;
  void Watch(Button* b) {
    b->onClick.AddListener([this] { events.push_back("click"); });
    b->onPressed.AddListener([this] { events.push_back("pressed"); });
    b->onReleased.AddListener([this] { events.push_back("released"); });
  }
};

// The button is 300 by 120 in the middle of the 1920×1080 screen, so it covers x 810 to 1110 and y
// 480 to 600. The tests use (10, 10) as a point that is well clear of it.
struct PointerTest : UiTest {
  Button* button = nullptr;
  ButtonRecorder rec;
  void SetUp() override {
    UiTest::SetUp();
    button = ui::CreateButton("PlayBtn", root(), ui::Place::At({0.5f, 0.5f}, {0, 0}, {300, 120}), "Play");
    rec.Watch(button);
  }
  Vec2 centre() { return CentreOf(button); }
  // The tint the draw list gives the button's background this frame.
  Color DrawnTint() {
    // Building the list anew picks up the button's present state. The background is drawn before
    // the label, so the first vertex of the first batch carries its colour.
    UiDrawList list = ui.BuildDrawList({1920, 1080});
    EXPECT_FALSE(list.empty());
    return list.front().vertices.front().color;
  }
};

}  // namespace

TEST_F(PointerTest, ClickNeedsDownAndUpOverTheButton) {
  // The return value tells the caller who owns the pointer: Ui means the interface took it, None
  // means the press is free for whatever lies behind.
  EXPECT_EQ(Down(centre()), PointerCapture::Ui);
  EXPECT_TRUE(button->isPressed());
  Up(centre());
  // The release is reported before the click, so a click listener already finds the button let go.
  EXPECT_THAT(rec.events, ElementsAre("pressed", "released", "click"));

  rec.events.clear();
  Down(centre());
  Move({10, 10});  // slid off the button
  // The release goes to the button that was pressed, wherever the pointer now is; only the click
  // also asks that the pointer be lifted over it.
  Up({10, 10});
  EXPECT_THAT(rec.events, ElementsAre("pressed", "released")) << "lifted elsewhere: no click";

  rec.events.clear();
  EXPECT_EQ(Down({10, 10}), PointerCapture::None);
  // The owner is settled at the down. This up lands on the button, but its pointer was never
  // captured, so it still returns None.
  EXPECT_EQ(Up(centre()), PointerCapture::None);
  EXPECT_TRUE(rec.events.empty()) << "a pointer that went down elsewhere clicks nothing";
}

TEST_F(PointerTest, PressAndHoldLastsUntilThatPointerIsLifted) {
  Down(centre(), 3);
  // Ten frames pass with no pointer event, showing that a press needs no refreshing to stay alive.
  for (int i = 0; i < 10; ++i) runner.Step();
  Move({10, 10}, 3);
  EXPECT_TRUE(button->isPressed()) << "a pedal stays held while the finger slides off";
  EXPECT_THAT(rec.events, ElementsAre("pressed"));
  Up({10, 10}, 3);
  EXPECT_FALSE(button->isPressed());
  EXPECT_THAT(rec.events, ElementsAre("pressed", "released"));

  // Focus lost while held: released, no click.
  rec.events.clear();
  Down(centre(), 4);
  // No Up follows for pointer 4, so the cancel itself has to deliver the release; otherwise a held
  // pedal would stay down for good.
  ui.CancelAllPointers();
  EXPECT_FALSE(button->isPressed());
  EXPECT_THAT(rec.events, ElementsAre("pressed", "released"));
}

TEST_F(PointerTest, DisabledButtonsTakeThePointerButFireNothing) {
  // The button's colour (0.16, 0.55, 0.96) in 8-bit vertex colours, times the state's tint.
  const float red = 41 / 255.0f;
  // The expected red is 0.16 * 255 = 40.8, rounded to 41. The pressed tint is applied after that
  // rounding: 41 * 0.784 is 32.14, which is not a whole 8-bit step.
  EXPECT_FLOAT_EQ(DrawnTint().r, red) << "normal look";
  Down(centre());
  EXPECT_FLOAT_EQ(DrawnTint().r, red * 0.784f) << "pressed look";
  Up(centre());

  // Each case switches the button off in its own way and must undo it with disable(false), or the
  // next case would start from a button that is already disabled.
  struct Case {
    const char* what;
    std::function<void(bool)> disable;
  } cases[] = {
      {"button not interactable", [&](bool off) { button->interactable = !off; }},
      {"group above not interactable",
       [&](bool off) {
         // The group sits on the canvas, an ancestor of the button, so the disabling is inherited.
         // It is added on the first call and found again by the call that turns it back on.
         auto* g = canvas->GetComponent<CanvasGroup>();
         if (!g) g = canvas->gameObject()->AddComponent<CanvasGroup>();
         g->interactable = !off;
       }},
  };
  for (const Case& c : cases) {
    rec.events.clear();
    c.disable(true);
    // A disabled button still captures the pointer, so a press on it does not fall through to the
    // scene behind.
    EXPECT_EQ(Down(centre()), PointerCapture::Ui) << c.what << ": still blocks the 3D view";
    Up(centre());
    EXPECT_TRUE(rec.events.empty()) << c.what;
    EXPECT_EQ(button->currentState(), SelectionState::Disabled) << c.what;
    EXPECT_FLOAT_EQ(DrawnTint().a, 0.5f) << c.what << ": disabled look";
    c.disable(false);
  }

  // Made not clickable while held (the pause button): the release still comes, the click does not.
  rec.events.clear();
  Down(centre());
  // Whether a click may fire is decided at the up, not at the down. The release comes regardless,
  // so each pressed is matched by a released and listeners that hold something can let go.
  button->interactable = false;
  Up(centre());
  EXPECT_THAT(rec.events, ElementsAre("pressed", "released"));
}

TEST_F(PointerTest, SliderFollowsPressAndDrag) {
  // The slider starts at 1, so the press at a quarter below is a real change and is notified.
  Slider* slider = ui::CreateSlider("MusicSlider", root(), ui::Place::At({0.5f, 0}, {0, 100}, {600, 50}), 1);
  std::vector<float> changes;
  slider->onValueChanged.AddListener([&](float v) { changes.push_back(v); });
  // The handle slides over the width less half a handle (25) at each end: 550 pixels from x 685.
  Rect area = slider->handleRect->transform().parent()->gameObject()->GetComponent<RectTransform>()->ScreenRect();
  // The slider is 600 wide around x 960, so it starts at 660; adding 25 gives 685, and 600 - 2 *
  // 25 leaves 550.
  ASSERT_NEAR(area.x, 685, 0.01f);
  ASSERT_NEAR(area.width, 550, 0.01f);
  float y = area.center().y;

  // A press alone moves the value, before any drag: x 822.5 is 137.5 into the 550 pixels, which is
  // 0.25.
  Down({685 + 550 * 0.25f, y});
  EXPECT_NEAR(slider->value(), 0.25f, 1e-5f);
  Move({685 + 550 * 0.75f, y});
  EXPECT_NEAR(slider->value(), 0.75f, 1e-5f);
  // This point is beyond the right edge of the screen, yet the slider that was pressed keeps
  // following its pointer.
  Move({3000, y});
  EXPECT_EQ(slider->value(), 1.0f) << "clamped at the end";
  Up({3000, y});
  // One change for the press and one for each of the two moves. The up repeats the last position,
  // so it adds none.
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_NEAR(slider->fillRect->anchorMax.x, 1.0f, 1e-6f);

  slider->SetValue(0.3f);
  // The repeat of 0.3 is no change and stays silent, and the next call is silent by design, so the
  // count goes only from 3 to 4.
  slider->SetValue(0.3f);
  slider->SetValueWithoutNotify(0.6f);
  EXPECT_EQ(changes.size(), 4u) << "only a change from code notifies";
  // The silent setter still moves the handle; it skips the listeners, not the visuals.
  EXPECT_NEAR(slider->handleRect->anchorMin.x, 0.6f, 1e-6f);
  // Values from code are clamped like those from the pointer, so -2 ends at 0.
  slider->SetValue(-2);
  EXPECT_EQ(slider->value(), 0.0f);

  slider->interactable = false;
  // The press is at the middle of the track, where a working slider would jump from 0 to 0.5.
  Down({685 + 550 * 0.5f, y});
  Up({685 + 550 * 0.5f, y});
  EXPECT_EQ(slider->value(), 0.0f) << "a slider that is not interactable ignores the pointer";
}

TEST_F(PointerTest, DragsCarryThePointersMovement) {
  RectTransform* areaRect = ui::CreateRect("DragArea", root(), ui::Place::At({0, 0}, {0, 0}, {600, 600}, {0, 0}));
  // An image with zero alpha still takes the pointer, so the area can be dragged without being
  // seen.
  areaRect->gameObject()->AddComponent<UiImage>()->color = {0, 0, 0, 0};
  auto* area = areaRect->gameObject()->AddComponent<DragArea>();

  Down({100, 900});
  Move({104, 900});  // under the drag threshold
  EXPECT_TRUE(area->events.empty());
  // This move passes the threshold and yields both begin and the first drag. Its delta counts from
  // the last position, (104, 900), not from the press at (100, 900), so it is (16, -10) and the 4
  // pixels made under the threshold are not reported.
  Move({120, 890});
  Move({150, 880});
  // A move to the same place is still delivered as a drag, with a zero delta.
  Move({150, 880});
  // The end event carries the last stretch, from (150, 880) to (160, 870).
  Up({160, 870});
  EXPECT_THAT(area->events, ElementsAre("begin", "drag", "drag", "drag", "end"));
  // Each drag carries its own move, in pixels, y down.
  EXPECT_THAT(area->deltas, ElementsAre(Vec2(16, -10), Vec2(30, -10), Vec2(0, 0), Vec2(10, -10)));

  // A drag that starts on a button inside a draggable area drags the area and clicks nothing.
  Button* inside = ui::CreateButton("Inside", areaRect->transform(), ui::Place::At({0.5f, 0.5f}, {0, 0}, {200, 100}), "x");
  ButtonRecorder insideRec;
  insideRec.Watch(inside);
  // Only the events are cleared; the deltas of the first drag stay, and the checks below do not
  // look at them.
  area->events.clear();
  Vec2 c = CentreOf(inside);
  Down(c);
  // The button has no drag handling that claims this move, so the drag goes to the area above it
  // in the hierarchy.
  Move(c + Vec2(40, 0));
  Move(c);
  // The pointer is lifted exactly where it went down, over the button, yet there is no click: once
  // a drag has begun the click is lost, even if the pointer comes back.
  Up(c);
  EXPECT_THAT(insideRec.events, ElementsAre("pressed", "released"));
  EXPECT_THAT(area->events, ElementsAre("begin", "drag", "drag", "end"));
}

TEST_F(PointerTest, TwoFingersAtOnceGasAndSteering) {
  RectTransform* wheelRect = ui::CreateRect("SteeringWheel", root(), ui::Place::At({0, 0}, {50, 50}, {400, 400}, {0, 0}));
  wheelRect->gameObject()->AddComponent<UiImage>();
  auto* wheel = wheelRect->gameObject()->AddComponent<DragArea>();
  Button* gas = ui::CreateButton("GasBtn", root(), ui::Place::At({1, 0}, {-50, 50}, {250, 350}), "");
  ButtonRecorder gasRec;
  gasRec.Watch(gas);

  Vec2 g = CentreOf(gas), w = CentreOf(wheel);
  Down(g, 1);
  Down(w, 2);
  // The first move of 30 pixels gives begin and drag together, so two moves and the up make four
  // events.
  Move(w + Vec2(30, 0), 2);
  Move(g + Vec2(5, 5), 1);  // the pedal finger wobbles
  Move(w + Vec2(60, 0), 2);
  EXPECT_TRUE(gas->isPressed());
  Up(w + Vec2(60, 0), 2);
  EXPECT_TRUE(gas->isPressed()) << "lifting the steering finger leaves the gas held";
  EXPECT_THAT(wheel->events, ElementsAre("begin", "drag", "drag", "end"));
  // Deltas are kept for each pointer. The second is 60 - 30 = 30 although pointer 1 moved in
  // between, and the up at the last position adds (0, 0).
  EXPECT_THAT(wheel->deltas, ElementsAre(Vec2(30, 0), Vec2(30, 0), Vec2(0, 0)));
  Up(g + Vec2(5, 5), 1);
  // The wobble of (5, 5) did not cost the gas button its click.
  EXPECT_THAT(gasRec.events, ElementsAre("pressed", "released", "click"));
}

TEST_F(PointerTest, TriggerListsRunTheirEntriesOfTheEventsKind) {
  // The trigger is added after the Button component, which is why its click entry comes second in
  // the expected order.
  auto* trigger = button->gameObject()->AddComponent<EventTrigger>();
  std::vector<std::string> got;
  trigger->Add(EventTriggerType::PointerDown).callback.AddListener([&](const PointerEventData&) { got.push_back("down"); });
  trigger->Add(EventTriggerType::PointerUp).callback.AddListener([&](const PointerEventData&) { got.push_back("up"); });
  trigger->Add(EventTriggerType::PointerClick).callback.AddListener([&](const PointerEventData&) { got.push_back("trigger click"); });
  button->onClick.AddListener([&] { got.push_back("button click"); });

  Down(centre());
  Up(centre());
  // Both the button and the trigger list hear the click, in component order.
  EXPECT_THAT(got, ElementsAre("down", "up", "button click", "trigger click"));
}

TEST_F(PointerTest, ClickByNameTakesTheRealClickPath) {
  EXPECT_EQ(ui.ClickByName("PlayBtn"), ClickResult::Clicked);
  EXPECT_THAT(rec.events, ElementsAre("pressed", "released", "click"));
  // A click by name must also finish its press, leaving nothing held.
  EXPECT_FALSE(button->isPressed());

  rec.events.clear();
  // Text is the name of the label object inside the button. It has no click handler of its own, so
  // the click climbs to the parent.
  EXPECT_EQ(ui.ClickByName("Text"), ClickResult::Clicked) << "the label's click reaches its button";
  EXPECT_THAT(rec.events, ElementsAre("pressed", "released", "click"));

  rec.events.clear();
  button->interactable = false;
  // By name the refusal is reported in the result, whereas a real press on a disabled button is
  // captured in silence.
  EXPECT_EQ(ui.ClickByName("PlayBtn"), ClickResult::NotInteractable);
  EXPECT_TRUE(rec.events.empty());
  button->interactable = true;

  EXPECT_EQ(ui.ClickByName("NoSuchButton"), ClickResult::NotFound);
  // This picture fills the canvas for the rest of the test, yet the calls by name further down
  // still reach their buttons.
  ui::CreateImage("JustAPicture", root(), ui::Place::Fill(), {1, 1, 1, 1});
  EXPECT_EQ(ui.ClickByName("JustAPicture"), ClickResult::NoHandler);

  // The first active object of that name: a hidden twin is passed over.
  Button* twin = ui::CreateButton("Twin", root(), ui::Place::At({0, 0}, {0, 0}, {10, 10}), "");
  Button* second = ui::CreateButton("Twin", root(), ui::Place::At({1, 1}, {0, 0}, {10, 10}), "");
  int firstClicks = 0, secondClicks = 0;
  twin->onClick.AddListener([&] { ++firstClicks; });
  second->onClick.AddListener([&] { ++secondClicks; });
  twin->gameObject()->SetActive(false);
  EXPECT_EQ(ui.ClickByName("Twin"), ClickResult::Clicked);
  EXPECT_EQ(firstClicks, 0);
  EXPECT_EQ(secondClicks, 1);

  // Held by name, as an input script holds a pedal.
  rec.events.clear();
  EXPECT_TRUE(ui.PressByName("PlayBtn"));
  EXPECT_TRUE(button->isPressed());
  // The release completes a normal press, so it also clicks. A second release finds nothing held
  // and returns false without firing.
  EXPECT_TRUE(ui.ReleaseByName("PlayBtn"));
  EXPECT_FALSE(ui.ReleaseByName("PlayBtn"));
  EXPECT_THAT(rec.events, ElementsAre("pressed", "released", "click"));
}

TEST_F(PointerTest, HandlersMayHideTheirObjectOrThrow) {
  // A click that hides the panel it is on, and a handler that throws: the next handlers still run.
  int after = 0;
  // Listeners run in the order they were added, so the button is already hidden when the next two
  // are called.
  button->onClick.AddListener([&] { button->gameObject()->SetActive(false); });
  // The exception must stay inside the event's dispatch: if it got out, Up would throw and the
  // counting listener would be skipped.
  button->onClick.AddListener([&] { throw std::runtime_error("boom"); });
  button->onClick.AddListener([&] { ++after; });
  Down(centre());
  Up(centre());
  EXPECT_EQ(after, 1);
  EXPECT_FALSE(button->gameObject()->activeInHierarchy());
  // Hiding the pressed object in its own click must not leave the pointer recorded as held.
  EXPECT_EQ(ui.heldPointerCount(), 0);

  // A listener owned by a destroyed component is dropped.
  auto* owner = GameObject::Create("Owner")->AddComponent<DragArea>();
  int owned = 0;
  // Passing the owner ties the listener to that component's life, so it must not run once the
  // owner is destroyed.
  button->onClick.AddListener(owner, [&] { ++owned; });
  Destroy(owner->gameObject());
  runner.Step();
  // The hiding listener from above is still attached, so the button has to be shown again before a
  // search that considers only active objects can find it. This click hides it once more.
  button->gameObject()->SetActive(true);
  EXPECT_EQ(ui.ClickByName("PlayBtn"), ClickResult::Clicked);
  EXPECT_EQ(owned, 0);
}

TEST_F(PointerTest, ScrollListsMoveWithTheDragAndStopAtTheirEnds) {
  // A 400-wide view at the bottom-left holding a row of 1000 units; buttons in it still click.
  RectTransform* view = ui::CreateRect("Scroll", root(), ui::Place::At({0, 0}, {0, 0}, {400, 200}, {0, 0}));
  view->gameObject()->AddComponent<UiImage>()->color = {0, 0, 0, 0};
  view->gameObject()->AddComponent<RectMask>();
  // The content is anchored to the view's left edge, so an x of 0 shows the start of the row and
  // negative values scroll further along it.
  RectTransform* content = ui::CreateRect("Content", view->transform(), {{0, 0}, {0, 1}, {0, 0}, {1000, 0}, {0, 0.5f}});
  Button* first = ui::CreateButton("ModeBtn", content->transform(), ui::Place::At({0, 0.5f}, {20, 0}, {150, 100}), "1");
  auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
  scroll->content = content;
  scroll->vertical = false;
  int clicks = 0;
  first->onClick.AddListener([&] { ++clicks; });

  Down({300, 980});
  Move({200, 980});
  Move({100, 950});  // the vertical part is ignored
  Up({100, 950});
  // The list moved by the whole 300 - 100 = 200 pixels, so no distance is lost to the drag
  // threshold here.
  EXPECT_EQ(content->anchoredPosition, Vec2(-200, 0));
  // From -200 this would reach -2200. The limit is the view's width less the content's, 400 - 1000
  // = -600.
  ui.DragByName("Scroll", {-2000, 0});
  EXPECT_EQ(content->anchoredPosition, Vec2(-600, 0)) << "the row's right end meets the view's right edge";
  ui.DragByName("Scroll", {5000, 0});
  EXPECT_EQ(content->anchoredPosition, Vec2(0, 0));

  // The list is back at its start, so the button is inside the view again. The count of 1 also
  // shows that the drags before clicked nothing.
  Down(CentreOf(first));
  Up(CentreOf(first));
  EXPECT_EQ(clicks, 1);
}

TEST_F(PointerTest, CopiesOfATemplateClickOnTheirOwnParts) {
  // A level button template whose click writes into its own label.
  GameObject* prefab = GameObject::CreateTemplate("LevelBtn");
  prefab->AddComponent<RectTransform>()->sizeDelta = {100, 100};
  prefab->AddComponent<UiImage>();
  Button* b = prefab->AddComponent<Button>();
  GameObject* labelObject = GameObject::Create("Label", &prefab->transform());
  labelObject->AddComponent<RectTransform>();
  Text* label = labelObject->AddComponent<Text>();
  // The label is held through a Handle, and in the copy this listener has to write to the copy's
  // label, not to the template's.
  b->onClick.AddListener([l = Handle<Text>(label)] { l->text = "clicked"; });
  b->targetGraphic = prefab->GetComponent<UiImage>();

  GameObject* copy = Instantiate(prefab, &root());
  // Moved aside so that it does not lie over PlayBtn in the middle of the screen.
  copy->GetComponent<RectTransform>()->anchoredPosition = {-300, 0};
  Button* copied = copy->GetComponent<Button>();
  EXPECT_EQ(copied->targetGraphic.get(), copy->GetComponent<UiImage>()) << "references into the copy are re-pointed";
  Down(CentreOf(copied));
  EXPECT_TRUE(copied->isPressed());
  Up(CentreOf(copied));
  EXPECT_EQ(copy->transform().GetChild(0)->gameObject()->GetComponent<Text>()->text, "clicked");
  EXPECT_EQ(label->text, "") << "the template is untouched";
  // Press state belongs to each instance, so pressing the copy leaves the template's button alone.
  EXPECT_FALSE(b->isPressed());
}
