// What a crash, a fail and a finish tell the player: the penalty over the place the car hit, with a
// jolt of the camera and sparks; why the level failed; the congratulation's words by the stars; the
// complete panel's total counting up; and the sounds these moments ask for.
#include <algorithm>

#include "camera/CameraShake.h"
#include "hud_fixture.h"
#include "level/CoinCountUp.h"
#include "level/Colliding.h"
#include "level/LevelRating.h"
#include "platform/object_helpers.h"
#include "platform/render.h"
#include "settings/SoundsManager.h"
#include "state/MyTime.h"

namespace hud_test {
namespace {

using engine::Vec2;
using engine::Vec3;

// Hits are injected, not driven: Prop places an object relative to the car, and Hit passes a
// hand-built collision to the level's Colliding instance. Both need a started level, because they
// read the live car and that instance.
class FeedbackTest : public HudTest {
 protected:
  // A prop that the car runs into, `ahead` m in front of it and `side` m to its right.
  engine::GameObject* Prop(const char* name, const char* tag, float ahead, float side) {
    engine::Transform& car = gm().Player->transform();
    auto* prop = engine::GameObject::Create(name);
    prop->SetTag(tag);
    prop->transform().SetPosition(car.position() + car.forward() * ahead + car.right() * side);
    // Hit looks up this collider to fill in the collision, so a prop without one would report a
    // null collider.
    prop->AddComponent<engine::BoxCollider>()->SetSize({0.4f, 0.8f, 0.4f});
    return prop;
  }
  // The car touches `prop` at `point`, as the physics step would report it.
  void Hit(engine::GameObject* prop, Vec3 point) {
    // Only the object, collider and point are set; the other fields keep their defaults. The frame
    // run afterwards lets the popup, jolt and sparks appear before a test looks at them.
    engine::Collision c;
    c.gameObject = prop;
    c.collider = prop->GetComponent<engine::Collider>();
    c.point = point;
    Colliding::instance->OnCollisionEnter(c);
    Frames(1);
  }
  Vec2 PopupOnScreen() { return gm().collisiondeductiontext->GetComponent<engine::RectTransform>()->ScreenRect().center(); }
  Vec2 OnScreen(Vec3 world) {
    // The projection is given the current screen size so that its result can be compared with the
    // popup's ScreenRect centre; the depth in z is dropped.
    Vec3 p = engine::Camera::main()->WorldToScreenPoint(world, {float(engine::Screen::width()), float(engine::Screen::height())});
    return {p.x, p.y};
  }
  std::string FailText() { return TextAt(gm().FailPanel.get(), {0, 1}); }
};

TEST_F(FeedbackTest, APaidCrashShowsItsPenaltyOverThePlaceTheCarHitWithAJoltAndSparks) {
  engine::PlayerPrefs::SetInt(PrefKeys::LevelFlyoverSeen("ClassicMode", 3), 1);
  // With 1000 coins both penalties can be paid, so the level goes on after the first hit instead
  // of failing.
  StartLevel("ClassicMode", 3, 1000);
  Seconds(1.5);
  engine::Transform& car = gm().Player->transform();
  // Two hits, front left and front right: the popup follows each.
  for (float side : {-1.2f, 1.2f}) {
    SCOPED_TRACE(side);
    engine::GameObject* cone = Prop("Cone7", "crash", 2.6f, side);
    // The contact lies on the near side of the cone: its centre is 2.6 m ahead and half of its 0.4
    // m depth is 0.2 m, which leaves 2.4 m.
    Vec3 point = car.position() + car.forward() * 2.4f + car.right() * side + Vec3(0, 0.4f, 0);
    Hit(cone, point);
    ASSERT_TRUE(Shown(gm().collisiondeductiontext));
    // The popup belongs 0.6 m above the contact. The point is projected after the hit's frame,
    // through the camera as it stands then, and may be off by less than 4 screen units.
    Vec2 expected = OnScreen(point + Vec3(0, 0.6f, 0));
    EXPECT_LT(glm::length(PopupOnScreen() - expected), 4.0f) << "the popup is not over the hit";
    EXPECT_GT(glm::length(CameraShake::ins->offset()), 0.01f) << "the camera did not jolt";
    engine::GameObject* sparks = Find("CrashSparks");
    ASSERT_NE(sparks, nullptr);
    EXPECT_LT(glm::length(sparks->transform().position() - point), 1e-3f);
    EXPECT_GT(sparks->GetComponent<engine::ParticleSystem>()->particleCount(), 10);
    // The wait outlasts both effects, so the second pass starts with a still camera and cannot
    // find the first hit's sparks by name.
    Seconds(1.2);
    EXPECT_LT(glm::length(CameraShake::ins->offset()), 1e-4f) << "the jolt settles";
    EXPECT_EQ(Find("CrashSparks"), nullptr) << "the sparks clear themselves";
  }
  // The label holds the latest hit's penalty. As in the fail cases below, the first crash asks for
  // 10 and the second for 20.
  EXPECT_EQ(TextAt(gm().collisiondeductiontext.get(), {0}), "-20");
}

TEST_F(FeedbackTest, TheFailPanelSaysWhyTheLevelFailed) {
  // A crash it cannot pay for names what was hit and the penalty.
  const struct {
    const char* name;
    const char* tag;
    int coins;
    int crashes;
    const char* said;
  } crashes[] = {{"Cone12", "crash", 0, 1, "Hit a cone: not enough coins to pay 10"},
                 {"ParkedCar4", "cars", 15, 2, "Hit a car: not enough coins to pay 20"},
                 {"Barrier2", "crash", 5, 1, "Hit a barrier: not enough coins to pay 10"}};
  for (const auto& c : crashes) {
    SCOPED_TRACE(c.said);
    StartLevel("ClassicMode", 3, c.coins);
    Seconds(0.5);
    // Each pass uses a new prop, 0.3 m further to the side. With 15 coins the first crash's 10 can
    // be paid, but the second asks for 20 and fails the level.
    for (int i = 0; i < c.crashes; ++i) {
      engine::GameObject* prop = Prop(c.name, c.tag, 2.6f, 0.3f * float(i));
      Hit(prop, prop->transform().position());
    }
    ASSERT_TRUE(Shown(gm().FailPanel));
    EXPECT_EQ(FailText(), c.said);
    EXPECT_TRUE(Shown(gm().FailCrashPicture));
    EXPECT_FALSE(Shown(gm().FailClockPicture));
  }

  // Giving up at the revive offer.
  StartLevel("ClassicMode", 3, 1000);
  // The limit is set and checked directly, without a collision; 1000 coins rule out lack of money
  // as the reason for failing.
  gm().crasheAllowed = 1;
  gm().CheckCrashCount();
  ASSERT_EQ(Click("GiveUpBtn"), engine::ClickResult::Clicked);
  EXPECT_EQ(FailText(), "Too many crashes. Try again, or skip this level.");

  // The clock running out shows the clock, not the cone.
  engine::PlayerPrefs::SetString(PrefKeys::Mode, "TimeAttackMode");
  MainMenuManager::currentLevel = 4;
  engine::SceneManager::LoadScene(LevelRules::kTimeAttackScene);
  Frames(1);
  // Level 4 is entry 3 of the zero-based templates. Its time is cut to 2 before Ready is pressed,
  // so the 5 seconds that follow outlast it.
  gm().levelsTemplate[3]->GetComponent<MyTime>()->levelTime = 2;
  Frames(1);
  ASSERT_EQ(Click("ReadyBtn"), engine::ClickResult::Clicked);
  Seconds(5);
  ASSERT_TRUE(Shown(gm().FailPanel));
  EXPECT_EQ(FailText(), "Out of time");
  EXPECT_TRUE(Shown(gm().FailClockPicture));
  EXPECT_FALSE(Shown(gm().FailCrashPicture));
}

// SubtitleText is called without a level. The cases cover singular and plural scratches, and the
// capital that "Not straight" loses once scratches come before it.
TEST(CongratulationWords, NicelyParkedOnlyForThreeStars) {
  park_rating::Verdict clean{true, true, true};
  park_rating::Verdict crooked{true, false, true};
  const struct {
    bool noCrash, cleanPark;
    int crashes;
    park_rating::Verdict verdict;
    const char* said;
  } cases[] = {{true, true, 0, clean, "Nicely parked"},
               {false, true, 1, clean, "Parked: 1 scratch"},
               {true, false, 0, crooked, "Parked: Not straight"},
               {false, false, 3, crooked, "Parked: 3 scratches, not straight"}};
  for (const auto& c : cases) {
    park_rating::Rating r{true, c.noCrash, c.cleanPark};
    EXPECT_EQ(LevelRating::SubtitleText(r, c.crashes, c.verdict), c.said) << r.stars() << " stars";
  }
}

TEST_F(FeedbackTest, TheCompletePanelCountsTheCoinsUpToTheTotal) {
  // Starting from 100 coins, the level's reward of 50 gives the total of 150 checked below.
  StartLevel("ClassicMode", 2, 100);
  gm().CompleteLevel();
  engine::GameObject* total = engine::ChildAt(gm().CompletePanel.get(), {0, 3});
  auto* count = total->GetComponent<CoinCountUp>();
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(TextAt(total, {0}), "150") << "the total's own label holds the true amount from the start";
  EXPECT_TRUE(count->running());
  EXPECT_FALSE(Shown(count->amount));
  EXPECT_TRUE(Shown(count->counting));
  std::vector<int> seen;
  // The cap of 80 frames keeps a count that never finishes from hanging the test. Each value is
  // read after its frame, so the last one includes the step that ended the count.
  for (int i = 0; i < 80 && count->running(); ++i) {
    Frames(1);
    seen.push_back(count->shownValue());
  }
  ASSERT_FALSE(count->running()) << "the count never ended";
  EXPECT_GT(seen.size(), 20u) << "it counted in one go";
  // Equal neighbours pass, so the number may pause between frames but never drop.
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_EQ(seen.back(), 150);
  EXPECT_TRUE(Shown(count->amount));
  EXPECT_FALSE(Shown(count->counting));
}

TEST_F(FeedbackTest, TheLevelsSoundsAreThere) {
  StartLevel("ClassicMode", 2, 100);
  SoundsManager* sounds = SoundsManager::instance.get();
  ASSERT_NE(sounds, nullptr);
  for (const char* name : {"star", "coin", "coins", "spot fill", "clock tick"}) {
    // A lookup with find leaves the map unchanged when a name is missing, and the assertion stops
    // before the end iterator is dereferenced.
    auto clip = sounds->Clips.find(name);
    ASSERT_NE(clip, sounds->Clips.end()) << name;
    EXPECT_GT(clip->second->length(), 0.05f) << name;
  }
}

TEST_F(FeedbackTest, EachSettingHasItsOwnMusicOfAMinuteOrMore) {
  const struct {
    const char* mode;
    int level;
    const char* track;
  } cases[] = {{"ClassicMode", 2, "music_level"}, {"SnowMode", 2, "music_winter"}, {"MultiPlayerParking", 2, "music_race"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    StartLevel(c.mode, c.level, 1000);
    // The source is fetched again after each level start, since the sound manager may belong to
    // the newly loaded scene.
    engine::AudioSource* music = SoundsManager::instance->LoopableSource.get();
    ASSERT_NE(music, nullptr);
    ASSERT_NE(music->clip, nullptr);
    EXPECT_EQ(music->clip->name(), c.track);
    EXPECT_GE(music->clip->length(), 60.0f);
    EXPECT_TRUE(music->isPlaying());
  }
  // No menu is opened here, so its track is loaded by name and only its length is checked.
  EXPECT_GE(engine::AudioClips::Load("music_menu")->length(), 60.0f);
}

}  // namespace
}  // namespace hud_test
