// Named sound playback: the sound manager's registration, tables, one-shots, stops and the random
// crash sound; the delayed player; the source switch; missing and repeated clip names.
#include <gtest/gtest.h>

#include "platform/audio.h"
#include "runtime/audio_mixer.h"
#include "runtime/engine.h"
#include "runtime/headless_runner.h"
#include "settings/SFXHandler.h"
#include "settings/SoundsManager.h"
#include "settings/StopSound.h"
#include "support/log_capture.h"

namespace {

// Builds sound objects by hand and tells which clip is playing from the loudness of the mix. Each
// clip holds one constant level, so a peak near 0.25 means the 0.25 clip is sounding, and 0 means
// silence. Components are filled while their object is inactive and register themselves and their
// clips when it wakes, so clips must be in place before SetActive(true). Playback then runs from a
// name through the component's table to an AudioSource and the mixer.
class SoundTest : public ::testing::Test {
 protected:
  // Must be declared before the runner, which is constructed with a reference to it.
  engine::Engine engine;
  engine::HeadlessRunner runner{engine, 0.02f};

  void SetUp() override {
    engine::AudioMixer::Current().SetMixesWithoutDevice(true);  // the mixed peak tells what plays
  }

  // One second of a constant level: the mixed peak tells which clip plays.
  static AudioClipPtr Clip(std::string name, float level, float seconds = 1) {
    // One channel at 22050 samples a second, so 0.1 s gives 2205 samples.
    std::vector<float> samples(size_t(seconds * 22050), level);
    return engine::AudioClip::FromFloats(std::move(name), 22050, 1, std::move(samples));
  }
  // The tables are built inside this call, so a test that counts warnings about its clips has to
  // start its log capture first.
  SoundsManager* Manager(std::vector<AudioClipPtr> all, std::vector<AudioClipPtr> hits = {}) {
    engine::GameObject* o = engine::GameObject::Create("SoundsManager");
    auto* own = o->AddComponent<engine::AudioSource>();
    own->playOnAwake = false;
    o->SetActive(false);  // filled before it wakes, as a scene sets it up
    auto* m = o->AddComponent<SoundsManager>();
    m->SingleShotSource = own;
    m->allClips = std::move(all);
    m->hitClips = std::move(hits);
    o->SetActive(true);
    return m;
  }
  engine::AudioSource& Own(engine::Component& c) { return *c.GetComponent<engine::AudioSource>(); }
  // Not a plain read: each call moves the game on by one frame of 0.02 s, so that a fresh block is
  // mixed before its peak is taken.
  float Peak() {
    runner.Step(0.02f);
    return engine::AudioMixer::Current().lastBlockPeak();
  }
};

}  // namespace

TEST_F(SoundTest, TheFirstLiveManagerServesEveryCaller) {
  SoundsManager* first = Manager({Clip("a", 0.1f)});
  SoundsManager* second = Manager({Clip("b", 0.2f)});
  EXPECT_EQ(SoundsManager::instance.get(), first);
  engine::Destroy(first->gameObject());
  // Destruction is given a frame to take effect before the instance is checked.
  runner.Step(0.02f);
  // The second manager does not move up when the first one goes. The place stays empty until
  // another manager wakes, which is why the third gets it.
  EXPECT_EQ(SoundsManager::instance.get(), nullptr) << "the recorded one is gone";
  SoundsManager* third = Manager({});
  EXPECT_EQ(SoundsManager::instance.get(), third);
  EXPECT_NE(second, third);
}

TEST_F(SoundTest, PlayByNamePlaysOnceAndStopByNameStopsWhateverPlays) {
  SoundsManager* m = Manager({Clip("complete appear", 0.25f, 0.1f), Clip("cheering", 0.5f)});
  m->PlayByName("complete appear");
  EXPECT_NEAR(Peak(), 0.25f, 0.01f);
  // The clip lasts 0.1 s, so after 0.22 s in all it has ended unless it loops.
  runner.RunFor(0.2);
  EXPECT_FALSE(Own(*m).isPlaying()) << "once, not looping";

  m->PlayByName("cheering");
  EXPECT_NEAR(Peak(), 0.5f, 0.01f);
  // The name does not select anything: a name that matches no clip still stops the one playing.
  m->StopByName("some other name");
  EXPECT_FALSE(Own(*m).isPlaying());
  EXPECT_EQ(Peak(), 0);
}

TEST_F(SoundTest, AMissingNameIsSkippedWithOneWarningLine) {
  SoundsManager* m = Manager({Clip("cheering", 0.5f)});
  testing_support::LogCapture log;
  // One letter short of a real clip, so a partial match would show up as playback. Asking twice
  // must still give a single warning.
  m->PlayByName("cheerin");
  m->PlayByName("cheerin");
  EXPECT_EQ(log.Lines(engine::LogLevel::Warning), std::vector<std::string>{"SoundsManager: no clip named 'cheerin'"});
  EXPECT_FALSE(Own(*m).isPlaying());
}

TEST_F(SoundTest, ARepeatedClipNameKeepsTheFirstAndSaysSo) {
  testing_support::LogCapture log;
  // The empty entry is dropped without a warning: one clip remains and the only warning is for the
  // repeated name.
  SoundsManager* m = Manager({Clip("click", 0.1f), Clip("click", 0.9f), nullptr});
  EXPECT_EQ(m->Clips.size(), 1u);
  EXPECT_EQ(log.Lines(engine::LogLevel::Warning).size(), 1u);
  m->PlayByName("click");
  EXPECT_NEAR(Peak(), 0.1f, 0.01f);
}

TEST_F(SoundTest, ASingleCrashClipAlwaysPlays) {
  SoundsManager* m = Manager({}, {Clip("crash_hit_1", 0.4f, 0.05f)});
  EXPECT_EQ(m->HitSound.count("crash_hit_1"), 1u);
  for (int i = 0; i < 5; ++i) {
    // A random choice from one clip must pick it each time. The clip lasts 0.05 s and the wait is
    // longer, so each peak comes from the new play and not from the last one.
    m->PlayHitSound();
    EXPECT_NEAR(Peak(), 0.4f, 0.01f);
    runner.RunFor(0.1);
  }
  // With no crash clips there is nothing to play.
  SoundsManager* silent = Manager({});
  // The first manager is removed so that nothing it plays can add to the peak. The silent one is
  // called through its own pointer, as it is not the registered instance.
  engine::Destroy(m->gameObject());
  runner.Step(0.02f);
  silent->PlayHitSound();
  EXPECT_EQ(Peak(), 0);
}

TEST_F(SoundTest, LoopAndReverseSourcesStartAndStop) {
  SoundsManager* m = Manager({});
  auto source = [&](const char* name) {
    auto* s = engine::GameObject::Create(name, &m->transform())->AddComponent<engine::AudioSource>();
    s->playOnAwake = false;
    s->loop = true;
    return s;
  };
  m->LoopableSource = source("Music");
  m->ReverseSoundSource = source("Beeper");
  // The beeper's clip is set on its source beforehand because PlayReverseLoopSound takes none,
  // while the music is handed over in the call.
  m->ReverseSoundSource->clip = Clip("reverse_beeper", 0.3f, 0.2f);
  AudioClipPtr music = Clip("music_level", 0.2f, 0.2f);
  m->PlayLoopSound(music);
  EXPECT_EQ(m->LoopableSource->clip, music);
  EXPECT_TRUE(m->LoopableSource->isPlaying());
  m->PlayReverseLoopSound();
  // One second is five times the length of either clip, so a source still playing must be looping.
  runner.RunFor(1);
  EXPECT_TRUE(m->LoopableSource->isPlaying()) << "loops";
  EXPECT_TRUE(m->ReverseSoundSource->isPlaying());
  // A null clip still stops the music, so the argument does not decide what is stopped.
  m->StopLoopSound(nullptr);
  m->StopReverseSound();
  EXPECT_FALSE(m->LoopableSource->isPlaying());
  EXPECT_FALSE(m->ReverseSoundSource->isPlaying());
}

TEST_F(SoundTest, TwoDelayedPlaysASecondApartPlayOnce18SecondsAfterTheLater) {
  engine::GameObject* o = engine::GameObject::Create("Sfx");
  auto* own = o->AddComponent<engine::AudioSource>();
  own->playOnAwake = false;
  o->SetActive(false);
  auto* sfx = o->AddComponent<SFXHandler>();
  sfx->allClips = {Clip("hurdle", 0.3f, 0.5f)};
  o->SetActive(true);
  EXPECT_EQ(SFXHandler::ins.get(), sfx);

  sfx->PlayByName_Delay("hurdle");
  runner.RunFor(1.0);
  sfx->PlayByName_Delay("hurdle");
  // The earlier request would have played 0.8 s from now; only the later one is heard.
  int playedAt = -1;
  for (int frame = 0; frame < 150; ++frame) {
    runner.Step(0.02f);
    // Only the first playing frame is kept, counted from 1: a start in the 90th frame gives 90 *
    // 0.02 = 1.8 s. The tolerance of 0.03 s allows one frame either way.
    if (own->isPlaying() && playedAt < 0) playedAt = frame + 1;
  }
  ASSERT_GT(playedAt, 0);
  EXPECT_NEAR(playedAt * 0.02, SFXHandler::kDelaySeconds, 0.03);

  // The delay is on the game clock.
  sfx->PlayByName_Delay("hurdle");
  engine::Time::setTimeScale(0);
  runner.RunFor(3);
  EXPECT_FALSE(own->isPlaying());
  engine::Time::setTimeScale(1);
  // The 3 s at scale 0 count for nothing, so the full 1.8 s still lie ahead. At 1.9 s the
  // half-second clip has started and not yet ended; a wait beyond 2.3 s would miss it.
  runner.RunFor(1.9);
  EXPECT_TRUE(own->isPlaying());
}

TEST_F(SoundTest, AHandlerMutesItsSourceAndStopSoundSwitchesItOff) {
  engine::GameObject* o = engine::GameObject::Create("Sfx");
  auto* own = o->AddComponent<engine::AudioSource>();
  own->playOnAwake = false;
  o->SetActive(false);
  auto* sfx = o->AddComponent<SFXHandler>();
  sfx->allClips = {Clip("ding", 0.6f)};
  auto* stop = o->AddComponent<StopSound>();
  o->SetActive(true);
  sfx->PlayByName("ding");
  EXPECT_NEAR(Peak(), 0.6f, 0.01f);
  sfx->MuteBGMusic(true);
  EXPECT_EQ(Peak(), 0);
  // The sound comes back without another play request, so muting silences the source but does not
  // stop the clip.
  sfx->MuteBGMusic(false);
  EXPECT_NEAR(Peak(), 0.6f, 0.01f);
  stop->Sound_stop();
  // StopSound disables the AudioSource component itself, which goes further than stopping a clip.
  EXPECT_FALSE(own->enabled());
  EXPECT_EQ(Peak(), 0);
}
