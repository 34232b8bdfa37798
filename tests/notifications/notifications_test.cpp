// The reminders and the local notification service: the schedule replaced at each scene start,
// channels, delivery times, the second form of the reminders, delivery while the game runs (the toast
// and the notice that hides itself), repeats, and a schedule that survives the process.
#include <gmock/gmock.h>

#include "notifications/MyMobileNotification.h"
#include "notifications/NotificationManager.h"
#include "notifications/NotificationToast.h"
#include "notifications/noti_destroyer.h"
#include "platform/ui_build.h"
#include "runtime/engine_fixture.h"
#include "sdk/local_notifications.h"
#include "sdk/utc_time.h"
#include "state/PrefKeys.h"
#include "support/temp_dir.h"

using ::testing::ElementsAre;
using namespace std::chrono;

namespace {

// 2025-01-10T12:00:00Z
const engine::WallTime kStart = engine::WallTime(seconds(1736510400));

// Fixture that runs the notification code against an in-memory service and a wall clock read from
// `now`. Tests move time by assigning to `now`; the clock stands still otherwise, even while the
// runner steps game time.
struct NotificationTest : EngineTest {
  std::shared_ptr<sdk::LocalNotificationService> service = sdk::LocalNotificationService::InMemory();
  engine::WallTime now = kStart;

  // The clock source captures `this`, so TearDown has to clear it before the fixture goes away.
  // The first Use() call asks the engine to remove a service it was never given, which
  // RemoveSystem has to tolerate.
  void SetUp() override {
    EngineTest::SetUp();
    engine::WallClock::SetSource([this] { return now; });
    Use(service);
  }
  void TearDown() override {
    engine.RemoveSystem(service.get());
    engine::SetNotificationService(nullptr);
    engine::WallClock::SetSource({});
    EngineTest::TearDown();
  }
  // The engine is handed a raw pointer, so the old service is taken out before the assignment,
  // which may destroy it. The new one becomes both the target of engine::Notifications and a
  // system of the engine.
  void Use(std::shared_ptr<sdk::LocalNotificationService> s) {
    engine.RemoveSystem(service.get());
    service = std::move(s);
    engine::SetNotificationService(service);
    engine.AddSystem(service.get());
  }
  // A reminder scheduler as the menu holds it, with one text per list unless given more.
  NotificationManager* AddManager(std::vector<std::string> retention = {"Come back"}) {
    engine::GameObject* o = engine::GameObject::Create("NotificationManager");
    o->AddComponent<engine::LocalNotifier>();
    auto* m = o->AddComponent<NotificationManager>();
    m->retentionTitlesArray = retention;
    // Each body is derived from its title, so a test can tell from the text alone whether the two
    // belong together.
    for (const std::string& t : retention) m->retentionBodiesArray.push_back(t + " body");
    m->rewardTitlesArray = {"Reward"};
    m->rewardBodiesArray = {"Reward body"};
    m->hourlyTitlesArray = {"Quick"};
    m->hourlyBodiesArray = {"Quick body"};
    return m;
  }
  struct Line {
    engine::WallTime due;
    std::string channel, title, body;
  };
  // Keeps the records that still have a due time, in the service's order. A one-time notification
  // drops out once delivered, while a repeating one stays because its next due time is set.
  std::vector<Line> Pending() {
    std::vector<Line> out;
    for (const engine::NotificationRecord& r : service->List())
      if (r.due) out.push_back({*r.due, r.notification.group, r.notification.title, r.notification.body});
    return out;
  }
};

}  // namespace

TEST_F(NotificationTest, EachSceneStartReplacesTheScheduleWithThreeRemindersCountedFromIt) {
  engine::SceneManager::SetBuildList({{"Mainmenu", [this] { AddManager(); }}});
  engine::SceneManager::LoadScene(0);
  runner.Step();
  runner.Step();
  ASSERT_EQ(Pending().size(), 3u);
  // Moving the start by five minutes tells the two schedules apart: a reminder left from the first
  // start would read 18:00, one from the second reads 18:05. The list below would also grow to six
  // if the old ones stayed.
  now = kStart + minutes(5);
  engine::SceneManager::LoadScene(0);
  runner.Step();
  runner.Step();
  std::vector<std::string> pending;
  for (const Line& l : Pending())
    pending.push_back(sdk::UtcText(l.due) + " " + l.channel + " " + l.title + " / " + l.body);
  // Counted from the second start (12:05), in UTC.
  EXPECT_THAT(pending, ElementsAre("2025-01-10T18:05:00Z game_channel0 Quick / Quick body",
                                   "2025-01-11T12:05:00Z reminder_channel1 Come back / Come back body",
                                   "2025-01-11T12:05:00Z game_channel0 Reward / Reward body"));
  // Channels are checked by position, so their order is part of the expectation: the ids end in 0,
  // 2, 1.
  std::vector<engine::NotificationChannel> channels = service->Channels();
  ASSERT_EQ(channels.size(), 3u);
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_THAT((std::vector{channels[0].id, channels[0].name, channels[0].description}),
              ElementsAre("game_channel0", "Game Alerts", "Game notifications"));
  EXPECT_THAT((std::vector{channels[1].id, channels[1].name, channels[1].description}),
              ElementsAre("news_channel2", "News", "News and Events"));
  EXPECT_THAT((std::vector{channels[2].id, channels[2].name, channels[2].description}),
              ElementsAre("reminder_channel1", "Reminders", "Reminder notifications"));
  // The service's channel defaults.
  EXPECT_TRUE(channels[2].canShowBadge && channels[2].enableVibration && channels[2].popUp);
  EXPECT_FALSE(channels[2].enableLights || channels[2].highPriority);
  EXPECT_EQ(channels[2].lockScreenVisibility, engine::LockScreenVisibility::Public);
}

// Title and body must come from the same draw: with separate draws, title "A" could arrive with "B
// body". Fixed seeds make the 24 draws the same on every run, and the set shows that each of the
// three titles can come up.
TEST_F(NotificationTest, EachReminderTakesTheBodyOfTheTitleItDrew) {
  NotificationManager* m = AddManager({"A", "B", "C"});
  runner.Step();
  std::set<std::string> drawn;
  for (uint32_t seed = 0; seed < 24; ++seed) {
    engine::Random::InitState(seed);
    // Leaves the list empty before each draw, so that exactly one record is pending afterwards.
    // The first pass also clears what the manager scheduled when it started.
    service->CancelAllScheduled();
    m->RetentionReminder(1);
    std::vector<Line> pending = Pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].body, pending[0].title + " body");
    drawn.insert(pending[0].title);
  }
  EXPECT_EQ(drawn, (std::set<std::string>{"A", "B", "C"}));
}

TEST_F(NotificationTest, AnEmptyChannelGoesToTheGameChannelAndEmptyTextsSkipTheirReminder) {
  NotificationManager* m = AddManager({});
  runner.Step();
  EXPECT_EQ(Pending().size(), 2u) << "no retention texts: that reminder is left out, the others are not";
  // Due at 13:00, ahead of the six-hour reminder at 18:00, so this one is first in the list below.
  m->SendNotification("t", "b", now + hours(1), std::nullopt, false, "", "icon_0", "icon_1");
  EXPECT_EQ(Pending()[0].channel, "game_channel0");
}

TEST_F(NotificationTest, TheSecondFormOfTheRemindersForAStoreWithTheInstallFlag) {
  engine::PlayerPrefs::SetInt(PrefKeys::OneDaysSinceInstalled, 1);
  struct Case {
    engine::WallTime start;
    std::vector<std::string> titles;
    std::string retentionBody;
  };
  const Case cases[] = {
      // Due the 11th at 12:00 and 18:00: retention with its day count right after the body, the
      // 6-hour one too.
      {kStart, {"Quick", "Come back"}, "Come back body1 days"},
      // Due the 1st of the month, and at 06:00: neither.
      {engine::WallTime(seconds(1738281600)) /* 2025-01-31T00:00Z */, {}, ""},
  };
  for (const Case& c : cases) {
    now = c.start;
    // The first case's reminders would be overdue once the clock jumps to 31 January, so they are
    // cleared before the next step can deliver them.
    service->CancelAllScheduled();
    AddManager();
    runner.Step();
    std::vector<std::string> titles;
    for (const Line& l : Pending()) {
      titles.push_back(l.title);
      if (l.title == "Come back") {
        EXPECT_EQ(l.body, c.retentionBody);
      }
    }
    EXPECT_EQ(titles, c.titles) << "the reward reminder never comes in this form";
  }
  // Scheduling reads the flag and must leave its value as it was.
  EXPECT_EQ(engine::PlayerPrefs::GetInt(PrefKeys::OneDaysSinceInstalled), 1);
}

TEST_F(NotificationTest, ADueNotificationIsShownAsAToastThatHidesItselfAndStaysDelivered) {
  NotificationManager* manager = AddManager();
  runner.Step();
  // The step before this lets the manager's start run first; a start after ShortNote() would
  // replace the schedule and lose the note. Clearing the reminders leaves the note as the only
  // record, which the count of one further down relies on.
  service->CancelAllScheduled();
  manager->ShortNote();
  engine::Canvas* canvas = engine::ui::CreateCanvas("NotificationCanvas");
  // The toast component sits on the canvas and not on the notice, so it stays active while the
  // notice it has to show is hidden.
  auto* toast = canvas->gameObject()->AddComponent<NotificationToast>();
  engine::GameObject* notice = engine::ui::CreateRect("Toast", canvas->transform(), {})->gameObject();
  auto* hide = notice->AddComponent<noti_destroyer>();
  hide->isfalseonly = true;
  hide->DestroyAfter = 4;
  toast->notice = notice;
  toast->title = engine::ui::CreateText("Title", notice->transform(), {}, "", 40);
  toast->body = engine::ui::CreateText("Body", notice->transform(), {}, "", 30);
  notice->SetActive(false);
  runner.Step();

  // The note is due 10 s after kStart. At 9 s nothing shows, and at exactly 10 s it does, so the
  // due moment itself counts as due.
  now += seconds(9);
  runner.Step();
  EXPECT_FALSE(notice->activeSelf()) << "not due yet";
  now += seconds(1);
  runner.Step();
  ASSERT_TRUE(notice->activeSelf());
  EXPECT_EQ(toast->title->text, "Thanks for playing!");
  EXPECT_EQ(toast->body->text, "Hope you had fun!");
  // RunFor advances game time only, and `now` stays at 10 s. The two runs end at 3.9 s and 4.1 s,
  // either side of the 4 s delay.
  runner.RunFor(3.9);
  EXPECT_TRUE(notice->activeSelf());
  runner.RunFor(0.2);
  EXPECT_FALSE(notice->activeSelf()) << "gone after 4 s of game time";

  std::vector<engine::NotificationRecord> held = service->List();
  // Hiding the notice does not remove the record. It stays with `shown` set and `due` empty until
  // the displayed notifications are dismissed.
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(held[0].shown, kStart + seconds(10));
  EXPECT_FALSE(held[0].due);
  EXPECT_EQ(service->Status(held[0].id), engine::NotificationStatus::Delivered);
  service->DismissAllDisplayed();
  EXPECT_TRUE(service->List().empty());
}

TEST_F(NotificationTest, ARepeatingNotificationComesBackAtLeastAMinuteApart) {
  engine::GameObject::Create("Generic")->AddComponent<MyMobileNotification>();
  runner.Step();
  std::vector<engine::NotificationRecord> held = service->List();
  ASSERT_EQ(held.size(), 1u);
  const engine::NotificationRecord& generic = held.front();
  EXPECT_EQ(generic.notification.title, "My Title");
  EXPECT_EQ(generic.notification.body, "lets play");
  EXPECT_EQ(generic.notification.group, "channel_id");
  EXPECT_EQ(generic.due, kStart + seconds(10));
  EXPECT_EQ(generic.notification.repeatInterval, sdk::LocalNotificationService::kMinimumRepeat) << "20 s asked for";

  // With the interval raised to the minimum, the times are 10 s, 70 s and 130 s. At 75 s two of
  // them have passed in one step: the record shows the later one, 70 s, and is next due at 130 s.
  // It counts as Scheduled although it is on display, because a due time remains.
  now += seconds(75);
  runner.Step();
  engine::NotificationRecord again = service->List().front();
  EXPECT_EQ(again.shown, kStart + seconds(70)) << "on display from its second time";
  EXPECT_EQ(again.due, kStart + seconds(130));
  EXPECT_EQ(service->Status(again.id), engine::NotificationStatus::Scheduled);
}

// In the game it comes first (the splash scene), and the menu's reminders replace it.
TEST_F(NotificationTest, TheGenericNotificationStartedAfterTheRemindersClearsThem) {
  AddManager();
  // Stepping before the second object exists puts the two starts in a fixed order, reminders
  // first.
  runner.Step();
  ASSERT_EQ(Pending().size(), 3u);
  engine::GameObject::Create("Generic")->AddComponent<MyMobileNotification>();
  runner.Step();
  std::vector<Line> pending = Pending();
  ASSERT_EQ(pending.size(), 1u) << "sent twice, with every notification of the app cancelled between";
  EXPECT_EQ(pending[0].title, "My Title");
}

TEST_F(NotificationTest, TheScheduleSurvivesTheProcessAndWhatCameDueMeanwhileIsDelivered) {
  testing_support::TempDir dir;
  std::string error;
  auto opened = sdk::LocalNotificationService::Open(dir / "notifications.db", error);
  ASSERT_TRUE(opened) << error;
  Use(opened);
  NotificationManager* manager = AddManager();
  runner.Step();
  manager->ShortNote();
  ASSERT_EQ(Pending().size(), 4u);
  std::vector<engine::NotificationRecord> before = service->List();
  // Use() swaps the file-backed service out of the fixture and the engine, and the reset drops the
  // test's own reference, so the schedule is let go before the same file is opened again.
  Use(sdk::LocalNotificationService::InMemory());
  opened.reset();

  // The next start, a minute later: the note came due while the game was closed.
  now += minutes(1);
  int announced = 0;
  // Added before the reopening, so an announcement made while opening or in the first step would
  // be counted. It captures a local by reference and is removed as soon as the step is done.
  int token = engine::Notifications::AddDeliveryListener([&](const engine::NotificationRecord&) { ++announced; });
  auto reopened = sdk::LocalNotificationService::Open(dir / "notifications.db", error);
  ASSERT_TRUE(reopened) << error;
  Use(reopened);
  runner.Step();
  engine::Notifications::RemoveDeliveryListener(token);
  std::vector<engine::NotificationRecord> after = service->List();
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after[0].notification.title, "Thanks for playing!");
  EXPECT_EQ(after[0].shown, kStart + seconds(10));
  EXPECT_EQ(announced, 0) << "delivered quietly: the game was not running";
  // Index 0 is the note, whose record changed on delivery. The three reminders after it must keep
  // their titles, due times and order.
  for (size_t i = 1; i < after.size(); ++i) {
    EXPECT_EQ(after[i].notification.title, before[i].notification.title);
    EXPECT_EQ(after[i].due, before[i].due);
  }
  // The manager does not start again after the reopening, so these channels come from the file.
  EXPECT_EQ(service->Channels().size(), 3u);
}

TEST_F(NotificationTest, WithoutAServiceNothingIsScheduledAndTheGameGoesOn) {
  // Only the global service is cleared. The fixture keeps its own, which lets the test check that
  // nothing reached it.
  engine::SetNotificationService(nullptr);
  AddManager()->ShortNote();
  runner.Step();
  EXPECT_TRUE(service->List().empty());
  // An id of 0 means that nothing was scheduled.
  EXPECT_EQ(engine::Notifications::Send({}, "game_channel0"), 0);
}

TEST_F(NotificationTest, TheNoticeHidesAFreshDelayAfterEachShowing) {
  engine::GameObject* notice = engine::GameObject::Create("Notice");
  auto* hide = notice->AddComponent<noti_destroyer>();
  hide->isfalseonly = true;
  hide->DestroyAfter = 2;
  runner.RunFor(1.5);
  // Hiding and showing at 1.5 s restarts the 2 s delay, so it ends at 3.5 s and not at 2 s. The
  // checks at 3.0 s and 3.6 s fall on either side of that.
  notice->SetActive(false);
  notice->SetActive(true);
  runner.RunFor(1.5);
  EXPECT_TRUE(notice->activeSelf()) << "the earlier countdown went with the hiding";
  runner.RunFor(0.6);
  EXPECT_FALSE(notice->activeSelf());
  // With the flag off, the notice must outlast its delay: it is shown again and is still active
  // after 3 s, past the 2 s set above.
  hide->isfalseonly = false;
  notice->SetActive(true);
  runner.RunFor(3);
  EXPECT_TRUE(notice->activeSelf());
}
