// The local analytics services (the networks' rules, the event log) and the game's side of them:
// the analytics wrapper's start-up and sends, the app-start counter and play-time clock, the start
// of the online services.
#include <gmock/gmock.h>

#include "analytics/CustomEventsManager.h"
#include "analytics/FirebaseAnalyticsManager.h"
#include "analytics/OnlineServicesInitialization.h"
#include "runtime/engine_fixture.h"
#include "sdk/event_rules.h"
#include "state/PrefKeys.h"
#include "support/analytics_log.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing_support::AnalyticsLog;

namespace {

using Params = std::vector<engine::FirebaseParameter>;

// Names run p0, p1 and so on, so no two are alike: a long list can break the limit on count
// without also tripping the rule against a name given twice.
Params FirebaseParams(int count) {
  Params out;
  for (int i = 0; i < count; ++i) out.push_back({"p" + std::to_string(i), "v"});
  return out;
}

// The values are numbers, each counted as 8 characters of event data. Eleven of them come to 10 ×
// (2 + 8) + (3 + 8) = 111, far below 500, so the count is the one limit they can break.
engine::AnalyticsParameters EngineParams(int count) {
  engine::AnalyticsParameters out;
  for (int i = 0; i < count; ++i) out.emplace_back("p" + std::to_string(i), i);
  return out;
}

}  // namespace

TEST(AnalyticsRules, FirebaseRefusesWhatItsRulesForbid) {
  struct Case {
    std::string name;
    Params parameters;
    const char* reason;  // empty: accepted
  };
  // Limits are tried on both sides: names of 40 and 41 characters, 25 and 26 parameters, values of
  // 100 and 101. The rows about parameters use the valid name "ok", so a refusal there can come
  // from the parameters alone.
  const Case cases[] = {
      {"level_start_40_timeattack_mode", {}, ""},
      {"MemoryInfo", {{"lowMemory", "less than 50"}}, ""},
      {std::string(40, 'a'), FirebaseParams(25), ""},
      {"", {}, "event name is empty"},
      {std::string(41, 'a'), {}, "is 41 characters long; at most 40"},
      {"1st_level", {}, "must start with a letter"},
      {"level-start", {}, "may hold only letters, digits and underscores"},
      {"firebase_level", {}, "reserved prefix 'firebase_'"},
      {"ga_level", {}, "reserved prefix 'ga_'"},
      {"ad_impression", {}, "'ad_impression' is reserved"},
      {"session_start", {}, "is reserved"},
      {"ok", FirebaseParams(26), "26 parameters; at most 25"},
      {"ok", {{"low memory", "x"}}, "parameter name 'low memory' may hold only"},
      {"ok", {{"google_id", "x"}}, "reserved prefix 'google_'"},
      {"ok", {{"a", "x"}, {"a", "y"}}, "parameter 'a' is given twice"},
      {"ok", {{"a", std::string(100, 'x')}}, ""},
      {"ok", {{"a", std::string(101, 'x')}}, "value of 101 characters; at most 100"},
      // Characters, not bytes: 100 two-byte letters are allowed.
      {"ok",
       {{"a",
         [] {
           // The letter takes two bytes in UTF-8, so the finished text is 200 bytes long and a
           // check by size() would refuse it.
           std::string s;
           for (int i = 0; i < 100; ++i) s += "\u00e9";
           return s;
         }()}},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty list is passed as null, the form of an event sent by name alone.
    std::string problem = sdk::FirebaseEventProblem(c.name, c.parameters.empty() ? nullptr : &c.parameters);
    // Looks at the first character: an empty reason means the row must be accepted. Accepted rows
    // need the exact comparison below, because every string contains the empty string and
    // HasSubstr would let a refusal through.
    if (*c.reason) {
      EXPECT_THAT(problem, HasSubstr(c.reason));
    } else {
      EXPECT_EQ(problem, "");
    }
  }
  // User properties have tighter limits than events: 24 characters for the name and 36 for the
  // value, each tried here with one too many.
  EXPECT_EQ(sdk::FirebaseUserPropertyProblem("sign_up_method", "Google"), "");
  EXPECT_THAT(sdk::FirebaseUserPropertyProblem(std::string(25, 'a'), "x"), HasSubstr("at most 24"));
  EXPECT_THAT(sdk::FirebaseUserPropertyProblem("method", std::string(37, 'x')), HasSubstr("at most 36"));
}

TEST(AnalyticsRules, TheEnginesServiceRefusesWhatItsRulesForbid) {
  struct Case {
    std::string name;
    engine::AnalyticsParameters parameters;
    const char* reason;
  };
  // The two rows at the data limit differ by one character: names "a" and "n" make 2 and the
  // number 8, so a text of 491 gives 501 and is refused, while 490 gives exactly 500 and passes.
  const Case cases[] = {
      {"level_complete_", {{"levelnum", 41}, {"ModernMode", 0}}, ""},
      {"Ailevel_complete_", EngineParams(10), ""},
      {"any name, spaces too", {}, ""},
      {"", {}, "event name is empty"},
      {std::string(101, 'e'), {}, "101 characters long; at most 100"},
      {"e", EngineParams(11), "11 parameters; at most 10"},
      {"e", {{"", 1}}, "a parameter name is empty"},
      {"e", {{"a", 1}, {"a", 2}}, "parameter 'a' is given twice"},
      // 500 characters of data at most: names and texts by their length, a number as 8.
      {"e", {{"a", std::string(491, 'x')}, {"n", 1}}, "501 characters of event data; at most 500"},
      {"e", {{"a", std::string(490, 'x')}, {"n", 1}}, ""},
  };
  for (const Case& c : cases) {
    // Cut so that the name of 101 characters does not flood a failure message; shorter names, the
    // empty one included, come through whole.
    SCOPED_TRACE(c.name.substr(0, 30));
    // Unlike the Firebase loop, this passes the address even of an empty map, so null is not tried
    // here.
    std::string problem = sdk::EngineEventProblem(c.name, &c.parameters);
    if (*c.reason) {
      EXPECT_THAT(problem, HasSubstr(c.reason));
    } else {
      EXPECT_EQ(problem, "");
    }
  }
}

TEST(AnalyticsLog, AcceptedAndRefusedEventsAreKeptWithTheirReasonAndReadBackFiltered) {
  // A fixed clock makes the logged time comparable as text. The odd 250 ms show that the log keeps
  // milliseconds.
  engine::WallClock::SetSource([] { return engine::WallTime(std::chrono::milliseconds(1735689600250)); });
  AnalyticsLog analytics;
  engine::FirebaseAnalytics::LogEvent("level_start_1_classic_mode");
  engine::FirebaseAnalytics::LogEvent("ad_impression", {{"placement", "menu"}});
  engine::Analytics::CustomEvent("level_complete_", {{"levelnum", 1}, {"ClassicMode", 0}});
  engine::Analytics::CustomEvent("level_complete_", {});
  // The source is set through a static call and outlives this test's objects, so it is cleared
  // before the ASSERT below can end the test early.
  engine::WallClock::SetSource({});

  std::vector<sdk::LoggedEvent> all = analytics.Events();
  // Stops the test here if an event is lost, since the lines below index up to all[3].
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0].time, "2025-01-01T00:00:00.250Z");
  EXPECT_EQ(all[0].network, "firebase");
  EXPECT_FALSE(all[0].parameters) << "sent by name alone";
  EXPECT_EQ(all[1].rejected, "event name 'ad_impression' is reserved");
  EXPECT_EQ(all[1].parameters, R"({"placement":"menu"})") << "a refused event keeps what was sent";
  EXPECT_EQ(all[2].parameters, R"({"levelnum":1,"ClassicMode":0})");
  EXPECT_EQ(all[3].parameters, "{}") << "an empty map is not the same call as no map";

  // The filter's fields are network, name prefix and refused only. Two events went to the engine's
  // service, one of the four was refused, and three names begin with "level_".
  EXPECT_EQ(analytics.Events({sdk::Network::Engine}).size(), 2u);
  EXPECT_EQ(analytics.Events({std::nullopt, "", true}).size(), 1u);
  EXPECT_EQ(analytics.Events({std::nullopt, "level_"}).size(), 3u);
  EXPECT_TRUE(analytics.Events({std::nullopt, "level%"}).empty()) << "a prefix is text, not a pattern";
  // As a LIKE pattern, "_" would stand for any one character and this would find
  // level_start_1_classic_mode; as plain text, no logged name begins with it.
  EXPECT_TRUE(analytics.Events({std::nullopt, "level_s_"}).empty());
}

// -- The analytics wrapper -------------------------------------------------------------------------

namespace {

struct WrapperTest : EngineTest {
  // Each wrapper gets an object of its own, so a test can destroy one and leave another alive.
  FirebaseAnalyticsManager* AddWrapper() {
    return engine::GameObject::Create("FirebaseManager")->AddComponent<FirebaseAnalyticsManager>();
  }
  // Picks captured lines by how they begin: "debug" finds "debug: too_early".
  std::vector<std::string> Lines(std::string_view level) {
    std::vector<std::string> out;
    for (const std::string& line : logLines)
      if (line.starts_with(level)) out.push_back(line);
    return out;
  }
};

}  // namespace

TEST_F(WrapperTest, AnAvailableSdkIsSetUpAndEventsBeforeItsAnswerAreDropped) {
  // The dropped event's name is logged at debug level, so the level must be lowered before the
  // first call. It is raised again ahead of the checks, which read lines already captured.
  engine::log::SetLevel(engine::LogLevel::Debug);
  AnalyticsLog analytics;
  FirebaseAnalyticsManager* wrapper = AddWrapper();
  wrapper->NonParameterEvent("too_early");
  EXPECT_EQ(wrapper->dependencyStatus, engine::DependencyStatus::Unavailable) << "until the check answers";
  runner.Step();  // start: the check is asked for
  runner.Step();  // the answer, on the main thread
  engine::log::SetLevel(engine::LogLevel::Info);

  EXPECT_TRUE(wrapper->firebaseInitialized);
  EXPECT_EQ(wrapper->dependencyStatus, engine::DependencyStatus::Available);
  EXPECT_TRUE(analytics.sdk->collectionEnabled());
  EXPECT_EQ(analytics.sdk->userProperty(engine::FirebaseAnalytics::kUserPropertySignUpMethod), "Google");
  EXPECT_EQ(analytics.sdk->sessionTimeout(), std::chrono::minutes(30));
  EXPECT_THAT(Lines("debug"), ::testing::Contains("debug: too_early")) << "the name is logged even when dropped";

  wrapper->NonParameterEvent("level_start_3_snow_mode");
  wrapper->ParameterEvent("bonus_", 3);
  wrapper->ParameterEvent("promo_click", {{"game", "racer"}});
  // The exact list also proves that too_early was never sent, not even late once the SDK answered.
  // A number given as the parameter is joined to the name: "bonus_" and 3 become "bonus_3".
  EXPECT_THAT(analytics.Names(), ElementsAre("level_start_3_snow_mode", "bonus_3", "promo_click"));
}

TEST_F(WrapperTest, AnUnavailableSdkLeavesTheWrapperUninitialisedButDirectCallsStillReachIt) {
  AnalyticsLog analytics({engine::DependencyStatus::Missing});
  FirebaseAnalyticsManager* wrapper = AddWrapper();
  runner.Step();
  runner.Step();
  EXPECT_FALSE(wrapper->firebaseInitialized);
  EXPECT_THAT(Lines("error"), ElementsAre("error: Could not resolve all Firebase dependencies: Missing"));

  // These two go through the wrapper, which drops them before the SDK sees them, so they leave no
  // entry, not even a refused one. The direct call after them is logged with its refusal.
  wrapper->NonParameterEvent("level_start_1_classic_mode");
  wrapper->ParameterEvent("promo_click", {{"game", "racer"}});
  engine::FirebaseAnalytics::LogEvent("MemoryInfo", {{"lowMemory", "less than 50"}});
  std::vector<sdk::LoggedEvent> events = analytics.Events();
  ASSERT_EQ(events.size(), 1u) << "only the call straight to the SDK";
  EXPECT_EQ(events[0].name, "MemoryInfo");
  EXPECT_EQ(events[0].rejected, "the SDK's dependencies are not available (Missing)");
}

TEST_F(WrapperTest, TheAccessorPrefersTheLatestManagerAndKeepsAFoundOneAcrossScenes) {
  engine::SceneManager::SetBuildList({{"A", [] {}}, {"B", [] {}}});
  engine::SceneManager::LoadScene(0);
  runner.Step();
  FirebaseAnalyticsManager* first = AddWrapper();
  FirebaseAnalyticsManager* second = AddWrapper();
  EXPECT_EQ(FirebaseAnalyticsManager::instance(), second);
  engine::Destroy(second->gameObject());
  // Lets the destruction take effect before the accessor is asked again.
  runner.Step();
  EXPECT_EQ(FirebaseAnalyticsManager::instance(), first) << "found among the loaded scenes";
  engine::SceneManager::LoadScene(1);
  runner.Step();
  EXPECT_EQ(FirebaseAnalyticsManager::instance(), first) << "the one found is kept across scene changes";
}

// -- App starts and play time ----------------------------------------------------------------------

TEST_F(WrapperTest, EachManagerCountsTheStartItLivesNineSecondsOfGameTimeThrough) {
  // Starting from 4 tells an increase of the stored count from a fresh start at 1.
  engine::PlayerPrefs::SetInt(PrefKeys::SessionCount, 4);
  auto* shared = engine::GameObject::Create("Events")->AddComponent<CustomEventsManager>();
  EXPECT_EQ(CustomEventsManager::_Instance(), shared);
  EXPECT_EQ(shared->sessionCount(), 4);
  // The first manager lives 5 s here, none while time is stopped, then 4.1 s: 9.1 s in all, just
  // past its nine. The second, made at the 5 s mark, has 4.1 s by then and reaches 9.1 s after the
  // last run of 5.
  runner.RunFor(5);
  // Stopped game time stops the count's delay too.
  engine::Time::setTimeScale(0);
  runner.RunFor(10);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(PrefKeys::SessionCount), 4);
  engine::Time::setTimeScale(1);
  auto* later = engine::GameObject::Create("MoreEvents")->AddComponent<CustomEventsManager>();
  runner.RunFor(4.1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(PrefKeys::SessionCount), 5);
  runner.RunFor(5);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(PrefKeys::SessionCount), 6) << "the second manager counts too";
  EXPECT_EQ(CustomEventsManager::_Instance(), shared) << "and does not replace the shared one";
  // Made while 4 was stored, the second manager still arrives at 6, so it adds to the count as it
  // stands when its delay ends, not as it was at its creation.
  EXPECT_EQ(later->sessionCount(), 6);
}

TEST_F(WrapperTest, ThePlayTimeClockTicksEveryTwentySecondsUntilTheManagerIsHidden) {
  auto* manager = engine::GameObject::Create("Events")->AddComponent<CustomEventsManager>();
  // The clock reads 20 before any tick, and the first tick sets the same 20, so the value first
  // moves at the second tick. After 60.1 s three ticks have passed: 3 × 20 = 60.
  EXPECT_EQ(manager->playTimeSeconds(), 20);
  runner.RunFor(20.1);
  EXPECT_EQ(manager->playTimeSeconds(), 20);  // one tick: 1 × 20
  runner.RunFor(40);
  EXPECT_EQ(manager->playTimeSeconds(), 60);
  manager->gameObject()->SetActive(false);
  manager->gameObject()->SetActive(true);
  // Long enough for three more ticks, which would have brought a running clock to 120.
  runner.RunFor(60);
  EXPECT_EQ(manager->playTimeSeconds(), 60) << "showing it again does not restart the clock";
}

TEST_F(WrapperTest, TheOnlineServicesLogHowTheirStartEnded) {
  struct Case {
    std::string error;
    const char* line;
  };
  // An empty error stands for a start that succeeds; any text makes it fail with that text in the
  // warning.
  for (const Case& c : {Case{"", "debug: online services: Initialized"},
                        Case{"no project id", "warning: online services did not start: no project id"}}) {
    // The line for a successful start is logged at debug level and would otherwise be missing from
    // the captured lines.
    engine::log::SetLevel(engine::LogLevel::Debug);
    AnalyticsLog analytics({}, {c.error});
    // Keeps the previous case's lines from counting toward this one.
    logLines.clear();
    engine::GameObject::Create("Services")->AddComponent<OnlineServicesInitialization>();
    runner.Step();
    runner.Step();
    engine::log::SetLevel(engine::LogLevel::Info);
    EXPECT_THAT(logLines, ::testing::Contains(c.line));
  }
}
