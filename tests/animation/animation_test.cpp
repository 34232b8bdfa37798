// The animation player: keyframes, events, wrap modes, enabling, the three clocks, and clips built
// from level data.
#include "platform/animation.h"

#include <gmock/gmock.h>

#include "platform/animation_json.h"
#include "platform/object.h"
#include "platform/time.h"
#include "runtime/engine_fixture.h"

using namespace engine;
using ::testing::ElementsAre;

namespace {

// Plays clips on a small parent and child pair, advances the engine frame by frame, and reads back
// transforms, fired events and log lines. NewPlayer builds the pair around a clip, a test starts
// it with Play or by enabling it, and runner.Step or RunFor moves time on, in frames of 0.02 s
// unless a length is given. Handlers made by Record note the player's time in fired, which shows
// the order of events and the frame that reached them. The last tests build clips from JSON
// descriptions instead of code and check which descriptions are refused.
struct AnimationTest : EngineTest {
  GameObject* root = nullptr;
  GameObject* child = nullptr;
  std::vector<std::pair<std::string, float>> fired;  // event name, player time when it fired

  // A player on `root`, stopped, with `clip` as its default.
  Animation* NewPlayer(std::shared_ptr<AnimationClip> clip, bool playAutomatically = false) {
    // The fixture's pointers follow the newest player; a second call leaves the earlier objects in
    // the scene but no longer reachable through root and child.
    root = GameObject::Create("lift");
    child = GameObject::Create("platform", &root->transform());
    root->SetActive(false);  // set up as a scene would, before the player's first enable
    auto* player = root->AddComponent<Animation>();
    player->playAutomatically = playAutomatically;
    player->AddClip(std::move(clip));
    // With playAutomatically set, the clip starts here, which is why it has to be added
    // beforehand.
    root->SetActive(true);
    return player;
  }

  // The time is read when the event fires, so the object handed to the handler must carry an
  // Animation.
  AnimationEventHandler Record(std::string name) {
    return [this, name](GameObject& o) { fired.push_back({name, o.GetComponent<Animation>()->time()}); };
  }

  // x runs from 0 to 10 over the whole clip, while z is minus the elapsed time whatever the
  // length. At 0.24 s of a one-second clip that gives x 2.4 and z -0.24.
  static std::shared_ptr<AnimationClip> Slide(float length = 1, WrapMode wrap = WrapMode::Once) {
    auto clip = std::make_shared<AnimationClip>("slide", length, wrap);
    clip->AddPositionTrack("platform", {{0, Vec3(0, 0, 0)}, {length, Vec3(10, 0, -length)}});
    return clip;
  }

  int Warnings() const {
    int n = 0;
    // rfind with position 0 matches only at the start of the line, so a line that merely mentions
    // a warning is not counted.
    for (const auto& line : logLines) n += line.rfind("warning:", 0) == 0;
    return n;
  }
};

}  // namespace

TEST_F(AnimationTest, TracksInterpolateBetweenKeysOnTheObjectAndItsChildren) {
  auto clip = Slide(1);
  // Both keys describe the same orientation, so turning the short way would not move at all.
  // Interpolating the angles themselves gives 0.24 * 360 = 86.4 degrees.
  clip->AddRotationTrack("", {{0, Vec3(0, 0, 0)}, {1, Vec3(0, 360, 0)}});
  clip->AddScaleTrack("platform", {{0.5f, Vec3(1)}, {1, Vec3(2)}});
  Animation* player = NewPlayer(clip);
  ASSERT_TRUE(player->Play());
  runner.RunFor(0.24);  // 12 frames of 0.02
  EXPECT_NEAR(player->time(), 0.24f, 1e-5);
  EXPECT_NEAR(child->transform().localPosition().x, 2.4f, 1e-4);
  EXPECT_NEAR(child->transform().localPosition().z, -0.24f, 1e-4);
  EXPECT_NEAR(root->transform().localEulerAngles().y, 86.4f, 1e-2) << "Euler keys turn the long way when asked to";
  EXPECT_NEAR(child->transform().localScale().x, 1.0f, 1e-6) << "before its first key a track holds that key";
  // The player is now at 0.74 s, which is 0.48 of the way from the key at 0.5 to the one at 1, so
  // the scale is 1.48.
  runner.RunFor(0.5);
  EXPECT_NEAR(child->transform().localScale().x, 1.48f, 1e-4);

  // A track can be evaluated without a player. With Step, a value holds until the next key's time
  // and changes exactly on it; past the last key the last value stays.
  AnimationTrack step;
  step.interpolation = KeyInterpolation::Step;
  step.keys = {{0, Vec4(1)}, {0.5f, Vec4(4)}, {1, Vec4(9)}};
  EXPECT_EQ(step.Evaluate(0.49f).x, 1);
  EXPECT_EQ(step.Evaluate(0.5f).x, 4);
  EXPECT_EQ(step.Evaluate(2).x, 9);
}

TEST_F(AnimationTest, AOnceClipFiresItsEndEventOnceAndHoldsItsLastPose) {
  auto clip = Slide(0.5f);
  clip->AddEndEvent("end", Record("end"));
  Animation* player = NewPlayer(clip);
  player->Play();
  // Stops one frame short of the end, so the next Step lands on 0.5 s and must fire the event and
  // stop the player in that same frame.
  runner.RunFor(0.48);
  EXPECT_TRUE(fired.empty());
  EXPECT_TRUE(player->isPlaying());
  runner.Step();
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_FLOAT_EQ(fired[0].second, 0.5f) << "the end event sees the clip at its end";
  EXPECT_FALSE(player->isPlaying());
  EXPECT_FLOAT_EQ(child->transform().localPosition().x, 10);
  // A further second shows that a finished clip neither fires its end event again nor returns to
  // its first pose.
  runner.RunFor(1);
  EXPECT_EQ(fired.size(), 1u);
  EXPECT_FLOAT_EQ(child->transform().localPosition().x, 10);
}

TEST_F(AnimationTest, EventsFireInOrderInTheFrameThatReachesThem) {
  auto clip = Slide(1);
  // The events are added out of time order, and the end event before two others, so the order seen
  // below comes from their times and kind, not from the order of the calls.
  clip->AddEvent(0.3f, "b", Record("b"));
  clip->AddEvent(0, "a", Record("a"));
  clip->AddEndEvent("end", Record("end"));
  clip->AddEvent(0.35f, "c", Record("c"));
  clip->AddEvent(1, "atLength", Record("atLength"));
  Animation* player = NewPlayer(clip);
  player->Play();
  EXPECT_TRUE(fired.empty()) << "nothing fires before the first advance";
  // The event at time 0 waits for the first advance and then sees the player at 0.02, the frame's
  // time rather than its own.
  runner.Step();
  EXPECT_THAT(fired, ElementsAre(std::pair<std::string, float>("a", 0.02f)));
  runner.RunFor(0.30);  // 0.32
  ASSERT_EQ(fired.size(), 2u);
  EXPECT_EQ(fired[1].first, "b");
  EXPECT_NEAR(fired[1].second, 0.30f, 1e-5) << "in the frame that reached it";
  runner.Step();  // 0.34
  EXPECT_EQ(fired.size(), 2u);
  runner.Step();  // 0.36 passes 0.35
  ASSERT_EQ(fired.size(), 3u);
  EXPECT_EQ(fired[2].first, "c");
  // This passes the clip's length. An event placed exactly at the length still fires, ahead of the
  // end event.
  runner.RunFor(1);
  ASSERT_EQ(fired.size(), 5u);
  EXPECT_EQ(fired[3].first, "atLength");
  EXPECT_EQ(fired[4].first, "end") << "end events come last";
}

TEST_F(AnimationTest, ALoopWrapsAndFiresItsEventsEveryCycle) {
  auto clip = Slide(0.5f, WrapMode::Loop);
  clip->AddEvent(0, "start", Record("start"));
  clip->AddEndEvent("end", Record("end"));
  Animation* player = NewPlayer(clip);
  player->Play();
  // Two full cycles of 0.5 s leave 0.3 s, which is 0.6 of the slide, so x is 6. The start event
  // fires at 0, 0.5 and 1.0, the end event at 0.5 and 1.0.
  runner.RunFor(1.3);
  EXPECT_TRUE(player->isPlaying());
  EXPECT_NEAR(player->time(), 0.3f, 1e-4);
  EXPECT_NEAR(child->transform().localPosition().x, 6.0f, 1e-3);
  int starts = 0, ends = 0;
  for (auto& [name, t] : fired) (name == "start" ? starts : ends) += 1;
  EXPECT_EQ(starts, 3);
  EXPECT_EQ(ends, 2);

  // One long frame passing several cycles still fires each cycle's events.
  fired.clear();
  player->speed = 6;
  // The clip goes from 1.3 to 3.1 s in total and passes the ends at 1.5, 2.0, 2.5 and 3.0, hence
  // four end events from a single frame.
  runner.Step(0.3f);  // 1.8 s of clip
  ends = 0;
  for (auto& [name, t] : fired) ends += name == "end";
  EXPECT_EQ(ends, 4);
}

TEST_F(AnimationTest, EnablingThePlayerPlaysItAndDisablingStopsItWhereItIs) {
  Animation* player = NewPlayer(Slide(1), true);
  // The player began when its object was shown. It is switched off before any frame runs, so the
  // child is still at 0.
  player->SetEnabled(false);
  EXPECT_FALSE(player->isPlaying());
  runner.RunFor(0.2);
  EXPECT_EQ(child->transform().localPosition().x, 0);
  player->SetEnabled(true);  // the "hurdl" trigger switches the obstacle's player on
  EXPECT_TRUE(player->IsPlaying("slide"));
  runner.RunFor(0.5);
  player->SetEnabled(false);  // the parking spot switches its sprite's player off
  EXPECT_FALSE(player->isPlaying());
  float held = child->transform().localPosition().x;
  EXPECT_NEAR(held, 5.0f, 1e-3);
  runner.RunFor(0.2);
  EXPECT_EQ(child->transform().localPosition().x, held);
  player->SetEnabled(true);
  runner.RunFor(0.3);
  // Hiding the whole object and showing it again restarts the clip just as switching the player
  // does; the 0.3 s already played are dropped.
  root->SetActive(false);
  root->SetActive(true);  // shown again: it starts over
  EXPECT_TRUE(player->isPlaying());
  EXPECT_EQ(player->time(), 0);
  EXPECT_EQ(child->transform().localPosition().x, 0) << "the first pose is applied at once";

  // Without playAutomatically, showing the object does not start the clip.
  Animation* manual = NewPlayer(Slide(1), false);
  EXPECT_FALSE(manual->isPlaying());
  manual->SetEnabled(false);
  EXPECT_FALSE(manual->Play()) << "a player that is off does not play";
}

TEST_F(AnimationTest, TheThreeClocks) {
  // Ten seconds is far longer than this test runs, so no clip ends and the times can be compared
  // directly.
  Animation* game = NewPlayer(Slide(10));
  Animation* real = NewPlayer(Slide(10));
  real->updateMode = AnimationUpdateMode::UnscaledTime;
  Animation* physics = NewPlayer(Slide(10));
  physics->updateMode = AnimationUpdateMode::AnimatePhysics;
  for (Animation* a : {game, real, physics}) a->Play();

  // The physics player moves only in whole fixed steps of 0.02 s, and the rest is carried over.
  // After 0.035 s one step has run and 0.015 s is left; the next 0.01 s brings that to 0.025,
  // enough for a second step.
  runner.Step(0.01f);  // less than a fixed step
  EXPECT_NEAR(game->time(), 0.01f, 1e-6);
  EXPECT_EQ(physics->time(), 0.0f);
  runner.Step(0.025f);  // 0.035 of game time: one fixed step is due
  EXPECT_NEAR(physics->time(), 0.02f, 1e-6);
  runner.Step(0.01f);  // 0.045: two
  EXPECT_NEAR(physics->time(), 0.04f, 1e-6);
  EXPECT_NEAR(game->time(), 0.045f, 1e-6);

  Time::setTimeScale(0);  // a pause panel stops the game
  runner.RunFor(0.5);
  EXPECT_NEAR(game->time(), 0.045f, 1e-6);
  EXPECT_NEAR(physics->time(), 0.04f, 1e-6);
  EXPECT_NEAR(real->time(), 0.545f, 1e-5) << "the unscaled clock goes on";
  // At half scale, 0.2 s of real time adds 0.1 s to the game clock, while the unscaled player gets
  // the full 0.2 s.
  Time::setTimeScale(0.5f);
  runner.RunFor(0.2);
  EXPECT_NEAR(game->time(), 0.145f, 1e-5);
  EXPECT_NEAR(real->time(), 0.745f, 1e-5);

  // Speed multiplies the scaled time: 0.2 * 0.5 * 2 adds 0.2 s, from 0.145 to 0.345.
  game->speed = 2;
  runner.RunFor(0.2);
  EXPECT_NEAR(game->time(), 0.345f, 1e-5);
}

TEST_F(AnimationTest, AnEndEventMayHideOrRestartItsOwnPlayer) {
  // The crash-penalty popup hides itself at the end of its animation.
  auto popup = Slide(0.1f);
  popup->AddEndEvent("deductionanimobjectoff", [](GameObject& o) { o.SetActive(false); });
  // End events run in the order they were added, so this one comes after the hide and must be
  // skipped.
  popup->AddEndEvent("after", Record("after"));
  Animation* player = NewPlayer(popup, true);
  runner.RunFor(0.2);
  EXPECT_FALSE(root->activeSelf());
  EXPECT_FALSE(player->isPlaying());
  EXPECT_TRUE(fired.empty()) << "events after the hide do not fire on a stopped player";
  root->SetActive(true);
  EXPECT_TRUE(player->isPlaying()) << "the next crash shows it and it plays again";

  auto again = Slide(0.1f);
  int rounds = 0;
  again->AddEndEvent("again", [&rounds](GameObject& o) {
    // The first two ends play the clip again from inside its own event; the third does not, so the
    // player stops. The second of running time below has room for about ten rounds, so a count of
    // 3 shows that it really ended.
    if (++rounds < 3) o.GetComponent<Animation>()->Play();
  });
  Animation* restarting = NewPlayer(again);
  restarting->Play();
  runner.RunFor(1);
  EXPECT_EQ(rounds, 3);
  EXPECT_FALSE(restarting->isPlaying());
}

TEST_F(AnimationTest, ActiveAndCustomPropertyTracks) {
  float opacity = -1;
  // The handler writes to a local variable, so a clip using this name may play only while that
  // variable lives.
  AnimationProperties::RegisterFloat("TestGroup.alpha", [&opacity](GameObject&, float v) { opacity = v; });
  Vec4 colour(0);
  AnimationProperties::Register("TestImage.color", 4, [&colour](GameObject&, const Vec4& v) { colour = v; });
  auto clip = std::make_shared<AnimationClip>("panel", 1);
  // An active track does not blend: the child stays hidden until the key at 0.5 s. The colour
  // track on the same child is applied even while it is hidden.
  clip->AddActiveTrack("platform", {{0, false}, {0.5f, true}});
  clip->AddPropertyTrack("", "TestGroup.alpha", {{0, Vec4(0)}, {1, Vec4(1)}});
  clip->AddPropertyTrack("platform", "TestImage.color", {{0, Vec4(1, 0, 0, 1)}, {1, Vec4(0, 1, 0, 1)}});
  std::vector<float> scales;
  // A float track can carry its own setter and then needs no registered property name. At 0.6 s it
  // passes 2 + 0.6 * 2 = 3.2.
  clip->AddFloatTrack("", [&scales](GameObject&, float v) { scales.push_back(v); }, {{0, 2}, {1, 4}});
  Animation* player = NewPlayer(clip);
  player->Play();
  // Play applies the first pose at once, so the child is hidden before any frame has run.
  EXPECT_FALSE(child->activeSelf());
  runner.RunFor(0.4);
  EXPECT_FALSE(child->activeSelf());
  EXPECT_NEAR(opacity, 0.4f, 1e-4);
  EXPECT_NEAR(colour.r, 0.6f, 1e-4);
  EXPECT_NEAR(colour.g, 0.4f, 1e-4);
  runner.RunFor(0.2);
  EXPECT_TRUE(child->activeSelf());
  EXPECT_NEAR(scales.back(), 3.2f, 1e-4);
}

TEST_F(AnimationTest, EventsNamedInDataGoToTheirRegisteredHandlersAndMissingOnesWarnOnce) {
  int stops = 0;
  AnimationEvents::Register("lifter_stop", [&stops](GameObject&) { ++stops; });
  auto clip = Slide(0.2f, WrapMode::Loop);
  // No handler is given here, so the event is matched by its name with the one registered above.
  clip->AddEvent(0.1f, "lifter_stop");
  clip->AddEvent(0.15f, "nobody_listens");
  Animation* player = NewPlayer(clip);
  player->Play();
  // The stop event falls at 0.1, 0.3, 0.5, 0.7 and 0.9 s, five times. The unregistered name comes
  // up once per cycle as well but is warned about only the first time.
  runner.RunFor(1.01);
  EXPECT_EQ(stops, 5);
  EXPECT_EQ(Warnings(), 1);
  // The handler refers to the local counter, so it has to leave the registry before the test
  // returns.
  AnimationEvents::Unregister("lifter_stop");
}

TEST_F(AnimationTest, ACopyAnimatesItsOwnChildren) {
  GameObject* lift = GameObject::CreateTemplate("lift");
  GameObject* platform = GameObject::Create("platform", &lift->transform());
  auto* player = lift->AddComponent<Animation>();
  player->AddClip(Slide(1));
  // Nobody calls Play on the copy: a player starts by itself unless playAutomatically is turned
  // off.
  GameObject* copy = Instantiate(lift);
  runner.RunFor(0.5);
  // Track paths are resolved below the player's own object, which is how one shared clip moves the
  // copy's platform and leaves the template's alone.
  Transform* copied = copy->transform().Find("platform");
  ASSERT_NE(copied, nullptr);
  EXPECT_NEAR(copied->localPosition().x, 5.0f, 1e-3);
  EXPECT_EQ(platform->transform().localPosition().x, 0) << "the template stays as it is";
  EXPECT_EQ(copy->GetComponent<Animation>()->clip, player->clip) << "clips are shared assets";
}

TEST_F(AnimationTest, BadClipsAndFailingHandlersDoNotStopTheRest) {
  auto clip = Slide(1);
  clip->AddPositionTrack("no/such/child", {{0, Vec3(0)}, {1, Vec3(1)}});
  clip->AddEvent(0.1f, "throws", [](GameObject&) { throw std::runtime_error("boom"); });
  clip->AddEvent(0.1f, "after", Record("after"));
  Animation* player = NewPlayer(clip);
  player->Play();
  // Playing twice must not repeat the warning about the missing child.
  player->Play();
  // An unknown clip name is refused without stopping the clip that is playing.
  EXPECT_FALSE(player->Play("no such clip"));
  EXPECT_TRUE(player->IsPlaying("slide"));
  runner.RunFor(0.5);
  EXPECT_EQ(Warnings(), 2) << "the missing child once, the missing clip once";
  int errors = 0;
  for (const auto& line : logLines) errors += line.find("error:") == 0 && line.find("boom") != std::string::npos;
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(fired.size(), 1u) << "the event after the failing one still fires";
  EXPECT_NEAR(child->transform().localPosition().x, 5.0f, 1e-3);
}

TEST_F(AnimationTest, ClipsBuiltFromLevelData) {
  // Keys may be written as arrays, with the time first and then the values, or as objects with
  // "time" and "value". The first track's keys thus mean a rise from 0 to 4 in y over two seconds.
  auto desc = nlohmann::json::parse(R"({
    "name": "lift_up", "duration": 2, "wrap": "once",
    "tracks": [
      { "path": "platform", "property": "localPosition", "keys": [[0, 0, 0, 0], [2, 0, 4, 0]] },
      { "property": "active", "interpolation": "step", "keys": [{ "time": 0, "value": 1 }] },
      { "path": "platform", "property": "TestGroup.alpha", "keys": [[0, 1], [2, 0]] }
    ],
    "events": [ { "time": 1, "name": "lifter_stop" }, { "end": true, "name": "lifter_move" } ]
  })")
                  .get<AnimationClipDesc>();
  float alpha = -1;
  AnimationProperties::RegisterFloat("TestGroup.alpha", [&alpha](GameObject&, float v) { alpha = v; });
  std::vector<std::string> calls;
  std::string error;
  // The last argument turns the event names in the data into handlers while the clip is being
  // built.
  auto clip = BuildAnimationClip(desc, &error, [&calls](std::string_view name) -> AnimationEventHandler {
    // The name is copied into a string because the view it arrives in need not outlive this call,
    // while the handler runs much later.
    return [&calls, name = std::string(name)](GameObject&) { calls.push_back(name); };
  });
  ASSERT_TRUE(clip) << error;
  Animation* player = NewPlayer(clip);
  player->Play("lift_up");
  // At 1.1 of 2 seconds the track is 0.55 of the way, so y is 2.2 and alpha has fallen from 1 to
  // 0.45. Only the event at 1 s has been reached.
  runner.RunFor(1.1);
  EXPECT_NEAR(child->transform().localPosition().y, 2.2f, 1e-3);
  EXPECT_NEAR(alpha, 0.45f, 1e-3) << "a property the interface registered";
  EXPECT_THAT(calls, ElementsAre("lifter_stop"));
  runner.RunFor(1.0);
  EXPECT_THAT(calls, ElementsAre("lifter_stop", "lifter_move"));
  EXPECT_FALSE(player->isPlaying());

  // Written back, it reads the same.
  nlohmann::json written = desc;
  // The comparison is made on the JSON form, after one full trip through the description type and
  // back.
  auto reread = written.get<AnimationClipDesc>();
  EXPECT_EQ(nlohmann::json(reread), written);
}

TEST_F(AnimationTest, BrokenClipDescriptionsAreRefusedWithTheirReason) {
  auto base = [] {
    AnimationClipDesc d;
    d.name = "spot";
    d.duration = 1;
    // The fields are path, property, interpolation and keys. An empty path means the player's own
    // object.
    d.tracks.push_back({"", "localScale", "linear", {{0, {1, 1, 1}}, {1, {2, 2, 2}}}});
    return d;
  };
  // A case breaks one thing in a valid description; its reason is a piece of text that the error
  // message must contain.
  struct Case {
    const char* what;
    std::function<void(AnimationClipDesc&)> change;
    const char* reason;
  } cases[] = {
      {"no name", [](auto& d) { d.name.clear(); }, "no name"},
      {"negative duration", [](auto& d) { d.duration = -1; }, "duration"},
      {"unknown wrap", [](auto& d) { d.wrap = "pingpong"; }, "wrap"},
      {"unknown property", [](auto& d) { d.tracks[0].property = "colour"; }, "unknown property"},
      {"wrong arity",
       [](auto& d) {
         d.tracks[0].keys[1].value = {2, 2};
       },
       "takes 3 values"},
      {"keys out of order",
       [](auto& d) {
         // Both times lie within the one-second duration, so their order is the only thing wrong.
         d.tracks[0].keys[0].time = 0.9f;
         d.tracks[0].keys[1].time = 0.5f;
       },
       "order"},
      {"key past the end", [](auto& d) { d.tracks[0].keys[1].time = 1.5f; }, "outside"},
      {"no keys", [](auto& d) { d.tracks[0].keys.clear(); }, "no keys"},
      {"unknown interpolation", [](auto& d) { d.tracks[0].interpolation = "cubic"; }, "interpolation"},
      {"event past the end",
       [](auto& d) {
         // The false marks an ordinary timed event, whose time of 2 lies beyond the duration of 1.
         d.events.push_back({2, false, "late"});
       },
       "outside"},
      {"event without a name",
       [](auto& d) {
         d.events.push_back({0.5f, false, ""});
       },
       "without a name"},
  };
  // The unchanged description must build, or the refusals below would prove nothing. It also shows
  // that the error pointer may be null.
  ASSERT_TRUE(BuildAnimationClip(base(), nullptr));
  for (const Case& c : cases) {
    AnimationClipDesc d = base();
    c.change(d);
    std::string error;
    EXPECT_EQ(BuildAnimationClip(d, &error), nullptr) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
  // A value of the wrong type fails earlier, while the JSON is converted to a description, and is
  // reported by an exception instead of an error text.
  EXPECT_THROW(nlohmann::json::parse(R"({"name": "x", "duration": "long"})").get<AnimationClipDesc>(),
               nlohmann::json::exception);
}
