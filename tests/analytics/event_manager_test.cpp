// The event manager and its event buttons: the global and individual switches, each network's
// parameter limit, merging of attached data, and the sends that must leave nothing behind.
#include <gmock/gmock.h>

#include "analytics/AEM.h"
#include "analytics/AEMButton.h"
#include "platform/ui_build.h"
#include "runtime/engine_fixture.h"
#include "runtime/ui_system.h"
#include "support/analytics_log.h"

using ::testing::ElementsAre;
using testing_support::AnalyticsLog;

namespace {

// Sends events through the AEM calls and through clicks on AEMButton, then compares the exact text
// that reached each of the two networks. EventManagerTest feeds AEM its settings through a loader
// and records the traffic in an AnalyticsLog. Sent() turns that record into lines and empties it,
// so an expectation covers only what was sent since the previous one. EventButtonTest builds on
// this with a UI whose buttons are clicked by name.
constexpr Events_Names kEvent = Events_Names::menu_button;

struct EventManagerTest : EngineTest {
  AnalyticsLog analytics;
  // The order is the engine's switch, Firebase's switch, Firebase's limit, then the engine's
  // limit: the limits run the opposite way to the switches. The default lets 25 parameters through
  // to Firebase and 10 to the engine.
  GlobalSettingsAsset settings{true, true, 25, 10};
  // Looked at each time the loader from SetUp runs, so flipping it acts on the next load without
  // installing anything.
  bool settingsPresent = true;

  void SetUp() override {
    EngineTest::SetUp();
    // Captures the fixture and reads its members when called, so it may run only while the fixture
    // lives.
    AEM::SetSettingsLoader([this]() -> std::optional<GlobalSettingsAsset> {
      if (!settingsPresent) return std::nullopt;
      return settings;
    });
  }
  // Settings changed after a send are read again at the next one.
  void Use(GlobalSettingsAsset s) {
    settings = s;
    // Unlike the loader from SetUp, this one ignores settingsPresent: after Use() the settings are
    // found whatever that flag says.
    AEM::SetSettingsLoader([this]() -> std::optional<GlobalSettingsAsset> { return settings; });
  }

  // "network name key=value ..." for every event the networks received, oldest first.
  std::vector<std::string> Sent() {
    std::vector<std::string> out;
    for (const sdk::LoggedEvent& e : analytics.Events()) {
      std::string line = e.network + " " + e.name;
      // An event without parameters gives a line ending at its name, which keeps it distinct from
      // one that carried an empty object.
      if (e.parameters) line += " " + *e.parameters;
      out.push_back(line);
    }
    // Emptying the log makes this a one-time read: a second call with no send in between returns
    // an empty list.
    analytics.Clear();
    return out;
  }

  // Counts from 1, so Numbered(3) is p1=1, p2=2, p3=3. The number in the name shows which entries
  // survived a cut.
  static std::vector<Data> Numbered(int count) {
    std::vector<Data> data;
    for (int i = 1; i <= count; ++i) data.push_back(Data::AddData("p" + std::to_string(i), i));
    return data;
  }
  // Builds the expected text by hand, so it does not lean on the serializer being tested. Json(2)
  // is {"p1":1,"p2":2}.
  static std::string Json(int count) {
    std::string out = "{";
    for (int i = 1; i <= count; ++i)
      out += (i > 1 ? "," : "") + ("\"p" + std::to_string(i) + "\":") + std::to_string(i);
    return out + "}";
  }
  // Same as Json but with quoted values: JsonText(2) is {"p1":"1","p2":"2"}.
  static std::string JsonText(int count) {
    std::string out = "{";
    for (int i = 1; i <= count; ++i)
      out += (i > 1 ? "," : "") + ("\"p" + std::to_string(i) + "\":\"") + std::to_string(i) + "\"";
    return out + "}";
  }
};

}  // namespace

TEST_F(EventManagerTest, ParametersAreCutToEachNetworksLimitInTheirOrder) {
  struct Case {
    int given, engineLimit, firebaseLimit;
    int engineGets, firebaseGets;
  };
  // With 12 given, only the engine's limit of 10 cuts; with 30 both limits do, leaving 10 and 25;
  // with 3 neither does.
  for (const Case& c : {Case{12, 10, 25, 10, 12}, Case{30, 10, 25, 10, 25}, Case{3, 10, 25, 3, 3}}) {
    SCOPED_TRACE(c.given);
    Use({true, true, c.firebaseLimit, c.engineLimit});
    AEM::SendEvent(kEvent, Numbered(c.given));
    // The engine's network gets the values as they are, Firebase their text.
    EXPECT_THAT(Sent(), ElementsAre("engine menu_button " + Json(c.engineGets),
                                    "firebase menu_button " + JsonText(c.firebaseGets)));
  }
}

TEST_F(EventManagerTest, ARepeatedNameKeepsItsPlaceWithTheLaterValueAndUsesUpAPosition) {
  Use({true, true, 2, 2});
  // Both limits are 2, and the two entries named "a" fill both positions. "b" stands third and is
  // cut, although the merged result holds a single parameter.
  AEM::SendEvent(kEvent, {Data::AddData("a", 1), Data::AddData("a", std::string("two")), Data::AddData("b", 3)});
  EXPECT_THAT(Sent(), ElementsAre(R"(engine menu_button {"a":"two"})", R"(firebase menu_button {"a":"two"})"));
}

TEST_F(EventManagerTest, SwitchesDecideWhichNetworksHearAnEventWithoutParameters) {
  struct Case {
    bool engineGlobal, firebaseGlobal, engineButton, firebaseButton;
    std::vector<std::string> fromButton, fromSendEvent;
  };
  // A button's send needs the global switch and the button's own switch together. The second row
  // turns off only the button's engine switch, so the plain send still reaches both networks; the
  // fourth turns off the engine globally, which silences it for both kinds of send.
  const Case cases[] = {
      {true,
       true,
       true,
       true,
       {"engine menu_button", "firebase menu_button"},
       {"engine menu_button", "firebase menu_button"}},
      {true, true, false, true, {"firebase menu_button"}, {"engine menu_button", "firebase menu_button"}},
      {true, true, true, false, {"engine menu_button"}, {"engine menu_button", "firebase menu_button"}},
      {false, true, true, true, {"firebase menu_button"}, {"firebase menu_button"}},
      {false, false, true, true, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.engineGlobal << c.firebaseGlobal << c.engineButton << c.firebaseButton);
    Use({c.engineGlobal, c.firebaseGlobal, 25, 10});
    AEM::SendButtonEvent(kEvent, c.engineButton, c.firebaseButton);
    EXPECT_EQ(Sent(), c.fromButton);
    // The plain send reads only the global switches.
    AEM::SendEvent(kEvent);
    EXPECT_EQ(Sent(), c.fromSendEvent);
  }
}

TEST_F(EventManagerTest, ANetworkWithALimitOfZero) {
  // From an event button: an engine limit of 0 leaves the engine out; a Firebase limit of 0 sends
  // the engine's network the event twice (with and without parameters) and Firebase the bare name.
  Use({true, true, 25, 0});
  AEM::SendButtonEvent(kEvent, true, true, Numbered(2));
  EXPECT_THAT(Sent(), ElementsAre("firebase menu_button " + JsonText(2)));
  Use({true, true, 0, 10});
  AEM::SendButtonEvent(kEvent, true, true, Numbered(2));
  EXPECT_THAT(Sent(), ElementsAre("engine menu_button " + Json(2), "engine menu_button", "firebase menu_button"));
  // The plain send gives a network with a limit of 0 nothing.
  AEM::SendEvent(kEvent, Numbered(2));
  // The settings from the last Use() still hold, Firebase 0 and engine 10, so the engine alone is
  // sent to.
  EXPECT_THAT(Sent(), ElementsAre("engine menu_button " + Json(2)));
}

TEST_F(EventManagerTest, AMissingSettingsAssetSendsNothingAndIsTriedAgain) {
  settingsPresent = false;
  AEM::SendEvent(kEvent, Numbered(3));
  AEM::SendButtonEvent(kEvent, true, true);
  EXPECT_TRUE(Sent().empty());
  settingsPresent = true;
  // No new loader is installed before this send, so it passes only if the earlier failed load was
  // not remembered.
  AEM::SendEvent(kEvent, Numbered(1));
  EXPECT_THAT(Sent(), ElementsAre("engine menu_button " + Json(1), "firebase menu_button " + JsonText(1)));
}

TEST_F(EventManagerTest, NoneSendsNothingAndLeavesNothingForTheNextEvent) {
  AEM::SendEvent(Events_Names::None, Numbered(2));
  AEM::SendButtonEvent(Events_Names::None, true, true, Numbered(3));
  EXPECT_TRUE(Sent().empty());
  // Parameters p1 to p3 were handed over with None just before; seeing "z" alone shows that none
  // of them were kept.
  AEM::SendEvent(kEvent, {Data::AddData("z", 9)});
  EXPECT_THAT(Sent(), ElementsAre(R"(engine menu_button {"z":9})", R"(firebase menu_button {"z":"9"})"));
  AEM::SendEvent(kEvent);
  EXPECT_THAT(Sent(), ElementsAre("engine menu_button", "firebase menu_button"));
}

TEST_F(EventManagerTest, ValuesReachFirebaseAsText) {
  // 0.25 is exact in binary, so its text has no rounding digits. A bool becomes the word "true"
  // rather than 1.
  AEM::SendEvent(
      kEvent, {Data::AddData("n", 7), Data::AddData("x", 0.25), Data::AddData("on", true), Data::AddData("s", "text")});
  EXPECT_THAT(Sent(), ElementsAre(R"(engine menu_button {"n":7,"x":0.25,"on":true,"s":"text"})",
                                  R"(firebase menu_button {"n":"7","x":"0.25","on":"true","s":"text"})"));
}

TEST(EventManagerMerge, CopyArrayWithoutDuplicationReplacesInPlaceAndAppendsTheRest) {
  std::vector<Data> target{Data::AddData("a", 1), Data::AddData("b", 2)};
  std::vector<Data> source{Data::AddData("b", 20), Data::AddData("c", 3), Data::AddData("B", 4)};
  // The source comes first, the target second. "b" is found in the target and changes from 2 to 20
  // in its place, "c" is appended, and "B" is appended too because names are compared with case.
  EXPECT_THAT(AEMButton::CopyArrayWithoutDuplication(source, target),
              ElementsAre(Data::AddData("a", 1), Data::AddData("b", 20), Data::AddData("c", 3), Data::AddData("B", 4)));
}

// -- Event buttons ---------------------------------------------------------------------------------

namespace {

struct EventButtonTest : EventManagerTest {
  engine::UiSystem ui;
  void SetUp() override {
    EventManagerTest::SetUp();
    ui.Install();
  }
  // An event button on a pressable element of the screen.
  AEMButton* MakeButton(std::string name, std::string paramNames, bool withTrigger = false) {
    // The first button creates the canvas and later ones share it. They all get the same position
    // and size, so tests must tell them apart by name.
    if (!canvas) canvas = engine::ui::CreateCanvas("Canvas");
    engine::Button* b = engine::ui::CreateButton(name, canvas->transform(),
                                                 engine::ui::Place::At({0.5f, 0.5f}, {0, 0}, {200, 100}), "");
    if (withTrigger) b->gameObject()->AddComponent<engine::EventTrigger>()->Add(engine::EventTriggerType::PointerClick);
    auto* button = b->gameObject()->AddComponent<AEMButton>();
    button->eventName = kEvent;
    button->SetParamName(std::move(paramNames));
    return button;
  }
  // A failed ASSERT returns from this helper only: the test is marked failed, but its caller
  // carries on.
  void Click(AEMButton* button) { ASSERT_EQ(ui.ClickByName(button->name()), engine::ClickResult::Clicked); }

  engine::Canvas* canvas = nullptr;
};

}  // namespace

TEST_F(EventButtonTest, EachNamedParameterIsSentAsOneOnEveryClick) {
  AEMButton* button = MakeButton("Garage", "garage,shop");
  // The second click shows that the named parameters are sent again and not used up by the first.
  for (int click = 0; click < 2; ++click) {
    Click(button);
    EXPECT_THAT(Sent(), ElementsAre(R"(engine menu_button {"garage":1,"shop":1})",
                                    R"(firebase menu_button {"garage":"1","shop":"1"})"));
  }
}

TEST_F(EventButtonTest, AttachedDataGoesWithTheNextClickOnly) {
  AEMButton* named = MakeButton("Named", "garage");
  named->AttachParameterData({Data::AddData("car", 3)});
  // Merges with the data attached before: "car" keeps its first place and goes from 3 to 4,
  // "paint" follows, and the button's own "garage" comes last.
  named->AttachParameterData({Data::AddData("car", 4), Data::AddData("paint", "red")});
  Click(named);
  EXPECT_THAT(Sent(), ElementsAre(R"(engine menu_button {"car":4,"paint":"red","garage":1})",
                                  R"(firebase menu_button {"car":"4","paint":"red","garage":"1"})"));
  // Without parameter names the attached data still goes out, rather than being dropped unsent.
  AEMButton* bare = MakeButton("Bare", " ");
  bare->AttachParameterData({Data::AddData("car", 5)});
  Click(bare);
  EXPECT_THAT(Sent(), ElementsAre(R"(engine menu_button {"car":5})", R"(firebase menu_button {"car":"5"})"));
  // Nothing was attached since the last click, so the event goes out bare.
  Click(bare);
  EXPECT_THAT(Sent(), ElementsAre("engine menu_button", "firebase menu_button"));
}

TEST_F(EventButtonTest, TheButtonsOwnSwitchesAndNoneApply) {
  AEMButton* button = MakeButton("Plain", "");
  button->engineActive = false;
  Click(button);
  EXPECT_THAT(Sent(), ElementsAre("firebase menu_button"));
  button->eventName = Events_Names::None;
  // Gives the event a parameter, to show that None stops the send even when there is something to
  // report.
  button->SetParamName("garage");
  Click(button);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(EventButtonTest, AButtonWithAPointerClickEntryTooSendsTwicePerClick) {
  // One click produces two complete rounds, engine then Firebase each time, and the expected order
  // depends on that.
  Click(MakeButton("Both", "", /*withTrigger=*/true));
  EXPECT_THAT(Sent(),
              ElementsAre("engine menu_button", "firebase menu_button", "engine menu_button", "firebase menu_button"));
}
