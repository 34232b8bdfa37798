// The mixer as the game hears it: volumes, ends of clips, pitch, the pauses, mute and the source's
// life with its object.

#include <cstdlib>
#include <thread>

#include "audio/audio_fixture.h"
#include "platform/time.h"

using namespace engine;

namespace {
// Steps the engine by hand and reads back what the mixer made of its sources: the peak of the last
// block, their positions and the number of voices. With constant clips the peak is the sum of
// level times volume over the sources heard, so expected values can be added up by hand. A test
// makes a source, plays it, steps and checks; changes to volume, pause or mute show in the next
// step's block. The device test lets a callback thread pull the mix instead, and the tests at the
// end switch mixing off.
constexpr int kFramesPerStep = 882;  // 0.02 s at 44.1 kHz
}

TEST_F(AudioTest, SourceVolumeAndMasterVolumeScaleTheMixedAmplitude) {
  // The peak is 0.8 × volume × master: 0.5 and 0.5 give 0.2. The last case shows that a source
  // volume of 2 counts as 1.
  struct Case {
    float volume, master, peak;
  } cases[] = {{1, 1, 0.8f}, {0.5f, 1, 0.4f}, {0.25f, 1, 0.2f}, {0, 1, 0}, {0.5f, 0.5f, 0.2f}, {2.0f, 1, 0.8f}};
  AudioSource* source = NewSource(Constant(0.8f, 10), true);
  source->Play();
  for (const Case& c : cases) {
    source->volume = c.volume;
    AudioListener::SetVolume(c.master);
    runner.Step();
    EXPECT_NEAR(mixer().lastBlockPeak(), c.peak, 1e-6) << "volume " << c.volume << " master " << c.master;
    // For a constant signal the RMS equals the peak, so one expected value serves both.
    EXPECT_NEAR(mixer().lastBlockRms(), c.peak, 1e-6);
  }
}

TEST_F(AudioTest, OneShotEndsAndLoopWraps) {
  AudioSource* once = NewSource(Constant(0.5f, 0.1f));
  AudioSource* looped = NewSource(Constant(0.25f, 0.1f), true);
  once->Play();
  looped->Play();
  // Four steps are 3528 frames of the clip's 4410, so both sources still sound: 0.5 + 0.25.
  runner.RunFor(0.08);
  EXPECT_TRUE(once->isPlaying());
  EXPECT_NEAR(mixer().lastBlockPeak(), 0.75f, 1e-6);
  runner.RunFor(0.04);  // 0.12 s: the one-shot is over, the loop is in its second round
  EXPECT_FALSE(once->isPlaying());
  EXPECT_TRUE(looped->isPlaying());
  // Six steps are 5292 frames; less one round of 4410, the loop stands at 882.
  EXPECT_EQ(looped->timeSamples(), 6 * kFramesPerStep - 4410);
  runner.RunFor(1.0);
  EXPECT_TRUE(looped->isPlaying());
  EXPECT_NEAR(mixer().lastBlockPeak(), 0.25f, 1e-6) << "the loop plays on, the one-shot is silent";
  // The finished one-shot has given up its voice and does not merely play silence.
  EXPECT_EQ(mixer().voiceCount(), 1);
}

TEST_F(AudioTest, PitchChangesHowFastAClipPlays) {
  struct Case {
    float pitch;
    double expectedFramesAfterTenSteps;
  } cases[] = {{1, 8820}, {2, 17640}, {0.5f, 4410}, {0, 0}};
  // Ten steps are 8820 output frames, and the clip moves by that times the pitch. At pitch 2 it
  // reaches 17640, still inside its 44100 frames; at pitch 0 it stands still.
  for (const Case& c : cases) {
    AudioSource* source = NewSource(Constant(0.5f, 1.0f));
    source->pitch = c.pitch;
    source->Play();
    runner.RunFor(0.2);
    EXPECT_NEAR(source->timeSamples(), c.expectedFramesAfterTenSteps, 1) << "pitch " << c.pitch;
    // Removed so that sources from earlier cases do not pile up in the mix.
    Destroy(source->gameObject());
  }
  // A one-second clip at pitch 2 is over after half a second.
  AudioSource* fast = NewSource(Constant(0.5f, 1.0f));
  fast->pitch = 2;
  fast->Play();
  // 0.48 s at pitch 2 covers 0.96 s of the clip, and the next 0.04 s takes it to 1.04, past the
  // end.
  runner.RunFor(0.48);
  EXPECT_TRUE(fast->isPlaying());
  runner.RunFor(0.04);
  EXPECT_FALSE(fast->isPlaying());
}

TEST_F(AudioTest, ClipsAtAnotherRatePlayForTheirOwnLengthWithInterpolatedSamples) {
  // A ramp at half the output rate: each output frame falls halfway between two clip frames.
  std::vector<float> ramp(2205);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = float(i) / float(ramp.size());
  // At 22050 Hz one output frame moves half a clip frame, so output frame 3 lies at 1.5 and must
  // be the mean of ramp values 1 and 2.
  AudioSource* source = NewSource(AudioClip::FromFloats("ramp", kRate / 2, 1, ramp));
  source->Play();
  // Eight stereo frames, left and right interleaved, so index 2 * i below is the left side of
  // frame i.
  std::vector<float> out(2 * 8);
  mixer().Mix(out.data(), 8);
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(out[size_t(2 * i)], 0.5f * float(i) / 2205.0f, 1e-6) << "frame " << i;
  // Frame 1 is used because frame 0 is zero on both sides and would prove nothing.
  EXPECT_EQ(out[2], out[3]) << "a mono clip is heard on both sides";
  runner.RunFor(0.08);
  EXPECT_TRUE(source->isPlaying());
  runner.RunFor(0.04);
  EXPECT_FALSE(source->isPlaying()) << "0.1 s of clip lasts 0.1 s whatever its rate";
}

TEST_F(AudioTest, GlobalPauseHoldsEverySourceAndResumeGoesOnFromThere) {
  AudioSource* music = NewSource(Constant(0.5f, 5), true);
  AudioSource* panelClick = NewSource(Constant(0.25f, 5));
  // This source stays audible under the pause, as a click in the pause panel must.
  panelClick->ignoreListenerPause = true;
  music->Play();
  panelClick->Play();
  runner.RunFor(0.1);
  int held = music->timeSamples();
  AudioListener::SetPause(true);
  runner.RunFor(0.5);
  EXPECT_TRUE(AudioListener::pause());
  EXPECT_EQ(music->timeSamples(), held);
  EXPECT_TRUE(music->isPlaying()) << "paused by the listener, still counted as playing";
  EXPECT_NEAR(mixer().lastBlockPeak(), 0.25f, 1e-6) << "only the source that ignores the pause is heard";
  // Five steps before the pause and 25 during it, none of them lost.
  EXPECT_EQ(panelClick->timeSamples(), 30 * kFramesPerStep);
  AudioListener::SetPause(false);
  runner.Step();
  // One step after resuming, the music is exactly one step further: it neither jumps ahead by the
  // paused time nor starts over.
  EXPECT_EQ(music->timeSamples(), held + kFramesPerStep);
  EXPECT_NEAR(mixer().lastBlockPeak(), 0.75f, 1e-6);
}

TEST_F(AudioTest, MuteSilencesButKeepsPlaying) {
  AudioSource* source = NewSource(Constant(0.5f, 5), true);
  source->mute = true;
  source->Play();
  runner.RunFor(0.1);
  EXPECT_EQ(mixer().lastBlockPeak(), 0.0f);
  EXPECT_TRUE(source->isPlaying());
  // Muting acts on the output alone; the position has moved on by all five steps, so the sound
  // comes back where it would have been.
  EXPECT_EQ(source->timeSamples(), 5 * kFramesPerStep);
  source->mute = false;
  runner.Step();
  EXPECT_NEAR(mixer().lastBlockPeak(), 0.5f, 1e-6);
}

TEST_F(AudioTest, SourcePauseHoldsItsClipAndOneShots) {
  AudioSource* source = NewSource(Constant(0.5f, 5), true);
  source->Play();
  source->PlayOneShot(Constant(0.25f, 5));
  runner.RunFor(0.1);
  source->Pause();
  runner.RunFor(0.1);
  // Unlike the listener's pause, a source's own pause makes isPlaying false.
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(mixer().lastBlockPeak(), 0.0f);
  // Ten steps have passed, but the position is still that of the five before Pause.
  EXPECT_EQ(source->timeSamples(), 5 * kFramesPerStep);
  source->UnPause();
  runner.Step();
  EXPECT_TRUE(source->isPlaying());
  // Both the clip and the one-shot are back: 0.5 + 0.25.
  EXPECT_NEAR(mixer().lastBlockPeak(), 0.75f, 1e-6);
}

TEST_F(AudioTest, StopEndsTheClipAndEveryOneShotAndPlayRestarts) {
  AudioSource* source = NewSource(Constant(0.5f, 5), true);
  source->Play();
  // The second argument scales this one shot alone: 0.2 × 0.5 adds 0.1. The three parts sum to
  // 0.8, below the clamp at 1, so a missing one would show.
  source->PlayOneShot(Constant(0.2f, 5), 0.5f);
  source->PlayOneShot(Constant(0.2f, 5));
  runner.Step();
  EXPECT_NEAR(mixer().lastBlockPeak(), 0.5f + 0.1f + 0.2f, 1e-6);
  source->Stop();
  runner.Step();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(mixer().lastBlockPeak(), 0.0f);
  source->Play();
  // Play after Stop begins at 0 at once, before any step has run.
  EXPECT_EQ(source->timeSamples(), 0);
  runner.RunFor(0.1);
  source->Play();
  EXPECT_EQ(source->timeSamples(), 0) << "Play starts the clip over";
}

TEST_F(AudioTest, OneShotsFollowTheSourceVolumeAndOutliveAClipChange) {
  AudioSource* source = NewSource(Constant(0.5f, 5));
  source->volume = 0.5f;
  // No Play has been called, so the main clip is silent and the peak is 0.8 × 0.5 = 0.4. The
  // source counts as playing all the same.
  source->PlayOneShot(Constant(0.8f, 0.2f, kRate, "cheering"));
  runner.Step();
  EXPECT_NEAR(mixer().lastBlockPeak(), 0.4f, 1e-6);
  EXPECT_TRUE(source->isPlaying());
  source->Play();  // the main clip starts; the one-shot goes on
  runner.Step();
  // The source volume applies to both sounds: 0.5 × (0.8 + 0.5) = 0.65.
  EXPECT_NEAR(mixer().lastBlockPeak(), 0.5f * (0.8f + 0.5f), 1e-6);
  // The one-shot lasts 0.2 s and has had 0.34 s by now, which leaves the main clip at 0.5 × 0.5.
  runner.RunFor(0.3);
  EXPECT_NEAR(mixer().lastBlockPeak(), 0.25f, 1e-6) << "the one-shot ended on its own";
}

TEST_F(AudioTest, TheMixIsClampedToFullScale) {
  // The sum would be 1.8, and the next check expects exactly 1.
  for (int i = 0; i < 3; ++i) NewSource(Constant(0.6f, 1), true)->Play();
  runner.Step();
  EXPECT_EQ(mixer().lastBlockPeak(), 1.0f);
}

TEST_F(AudioTest, SwitchingASourceOffStopsItAndOnPlaysItWhenItPlaysOnAwake) {
  AudioSource* source = NewSource(Constant(0.5f, 5), true);
  // NewSource turns this off, so it is set again here, and the source is disabled before the first
  // step can start it.
  source->playOnAwake = true;
  source->SetEnabled(false);
  runner.Step();
  EXPECT_FALSE(source->isPlaying());
  source->SetEnabled(true);  // the level's "anim" trigger switches its sound on
  // Checked without a step in between: enabling starts the sound at once, and hiding the object
  // below stops it at once.
  EXPECT_TRUE(source->isPlaying());
  runner.RunFor(0.1);
  source->gameObject()->SetActive(false);
  EXPECT_FALSE(source->isPlaying());
  source->gameObject()->SetActive(true);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->timeSamples(), 0) << "shown again, it starts over";
  // Destruction is deferred, so the voice is gone only after the step below. The source pointer
  // must not be used from here on.
  Destroy(source->gameObject());
  runner.Step();  // removed at the end of this frame
  EXPECT_EQ(mixer().voiceCount(), 0);
  runner.Step();
  EXPECT_EQ(mixer().lastBlockPeak(), 0.0f);
}

TEST_F(AudioTest, AHiddenSourceDoesNotPlayAndSaysSo) {
  AudioSource* source = NewSource(Constant(0.5f, 5), true);
  source->gameObject()->SetActive(false);
  source->Play();
  source->PlayOneShot(source->clip);
  runner.Step();
  EXPECT_FALSE(source->isPlaying());
  // One warning for Play and one for PlayOneShot; neither call is queued for when the object is
  // shown.
  EXPECT_EQ(Warnings(), 2);
}

TEST_F(AudioTest, TimeScaleDoesNotTouchAudioUnlessASourceFollowsIt) {
  AudioSource* source = NewSource(Constant(0.5f, 5), true);
  AudioSource* follower = NewSource(Constant(0.25f, 5), true);
  follower->followsTimeScale = true;
  source->Play();
  follower->Play();
  Time::setTimeScale(0);
  runner.RunFor(0.2);
  // Ten steps at full rate although game time is frozen, so audio by default runs on the unscaled
  // step.
  EXPECT_EQ(source->timeSamples(), 10 * kFramesPerStep);
  EXPECT_NEAR(mixer().mixedFrames(), 0.2 * kRate, 1);
  EXPECT_EQ(follower->timeSamples(), 0) << "held while the game stands still";
  EXPECT_NEAR(mixer().lastBlockPeak(), 0.5f, 1e-6) << "and silent";
  Time::setTimeScale(0.5f);
  runner.RunFor(0.2);
  // The follower was held at 0, so its whole position comes from ten steps at half speed, or 4410
  // frames.
  EXPECT_NEAR(follower->timeSamples(), 5 * kFramesPerStep, 1) << "half speed";
  EXPECT_TRUE(follower->isPlaying());
}

namespace {
// Plays a hit from inside the engine's walk of its systems, as the physics step's contact callbacks do.
struct ContactSystem : EngineSystem {
  // Held as a handle and looked up on each step, so the system does nothing when it has no source
  // to play on.
  Handle<AudioSource> source;
  std::shared_ptr<AudioClip> hit;
  void FixedStep(float) override {
    // The exchange empties the clip as it is passed on, so the hit plays once however many fixed
    // steps follow.
    if (AudioSource* s = source.get(); s && hit) s->PlayOneShot(std::exchange(hit, nullptr));
  }
};
}  // namespace

TEST_F(AudioTest, TheFirstSoundMayStartInsideThePhysicsStep) {
  // That call makes the mixer, which joins the engine's systems without disturbing the walk.
  ContactSystem physics;
  engine.AddSystem(&physics);
  physics.source = NewSource(Constant(0.5f, 5));
  physics.hit = Constant(0.3f, 1);
  runner.Step();
  runner.Step();
  EXPECT_TRUE(physics.source->isPlaying());
  // The source's own clip was not started, so the peak is the hit's 0.3 alone.
  EXPECT_NEAR(mixer().lastBlockPeak(), 0.3f, 1e-6);
  // The system is a local of this test while the engine belongs to the fixture, so it must be
  // taken out before it goes out of scope.
  engine.RemoveSystem(&physics);
}

TEST_F(AudioTest, EngineSoundFollowsEngineSpeedAndMaximumVolume) {
  // Pitch is 0.7 + 1.3 × speed, and volume is (0.5 + 0.5 × speed) × maximum. Half speed with
  // maximum 0.3 gives 1.35 and 0.75 × 0.3 = 0.225. Speeds of -1 and 3 give the values for 0 and 1.
  struct Case {
    float speed, maxVolume, pitch, volume;
  } cases[] = {{0, 1, 0.7f, 0.5f},  {1, 1, 2.0f, 1.0f},    {0.5f, 0.3f, 1.35f, 0.225f},
               {-1, 1, 0.7f, 0.5f}, {3, 0.5f, 2.0f, 0.5f}, {1, 0, 2.0f, 0}};
  // Made without looping and without Play; the calls in the loop have to set both.
  AudioSource* engineLoop = NewSource(Constant(0.5f, 1));
  for (const Case& c : cases) {
    DriveEngineSound(*engineLoop, c.speed, c.maxVolume);
    EXPECT_NEAR(engineLoop->pitch, c.pitch, 1e-6) << "speed " << c.speed;
    EXPECT_NEAR(engineLoop->volume, c.volume, 1e-6) << "speed " << c.speed << " max " << c.maxVolume;
  }
  EXPECT_TRUE(engineLoop->isPlaying());
  EXPECT_TRUE(engineLoop->loop);
  runner.RunFor(2.0);
  EXPECT_TRUE(engineLoop->isPlaying()) << "the engine loop runs on past its clip's length";
  // The last case of the table is still in force, with a maximum of 0.
  EXPECT_EQ(mixer().lastBlockPeak(), 0.0f) << "maximum volume 0 is silent";
}

TEST(AudioDeviceTest, TheDeviceCallbackPullsTheMixOnItsOwnThread) {
  // SDL's dummy driver runs a real callback thread without sound hardware.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // This test has no fixture, so it makes its own engine before asking for the current mixer.
  Engine engine;
  AudioMixer& mixer = AudioMixer::Current();
  ASSERT_TRUE(mixer.OpenDevice());
  GameObject* o = GameObject::Create("music");
  auto* source = o->AddComponent<AudioSource>();
  source->clip = AudioClip::FromFloats("tone", 22050, 1, std::vector<float>(22050, 0.5f));
  source->loop = true;
  source->Play();
  // The game thread keeps changing the source while the device mixes.
  for (int i = 0; i < 400 && source->timeSamples() < 2000; ++i) {
    // Written on this thread while the callback may be mixing, which is the overlap under test.
    // The loop is bounded at 400 rounds of 5 ms, so a callback that does not run ends in a failed
    // check after about two seconds, not in a hang.
    source->volume = float(i % 10) / 10.0f;
    engine.Tick(0.005f);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_GE(source->timeSamples(), 2000);
  EXPECT_TRUE(source->isPlaying());
  mixer.CloseDevice();
  // Read after closing, when no callback can move the count any more. The tick of 0.1 s must then
  // add a tenth of the output rate by itself.
  long long mixed = mixer.mixedFrames();
  engine.Tick(0.1f);
  EXPECT_NEAR(double(mixer.mixedFrames()), double(mixed) + 0.1 * mixer.outputRate(), 1)
      << "headless again after closing";
}

TEST_F(AudioTest, WithoutMixingVoicesMoveOnAndEndAsTheMixedOnesDo) {
  struct Case {
    float pitch;
    bool loop;
  } cases[] = {{1, false}, {1, true}, {2, false}, {0.5f, true}, {1.37f, true}, {1.37f, false}, {0, false}};
  for (const Case& c : cases) {
    // Each step's position and state, mixed and then only advanced.
    std::vector<std::pair<int, bool>> heard[2];
    // The flag is also the index into heard: 1 holds the mixed run and 0 the run that only
    // advances.
    for (bool mixes : {true, false}) {
      mixer().SetMixesWithoutDevice(mixes);
      // At 22050 Hz the clip also needs rate conversion, so both runs have to agree on fractional
      // positions.
      AudioSource* source = NewSource(Constant(0.5f, 0.1f, 22050), c.loop);
      source->pitch = c.pitch;
      source->Play();
      // 20 steps are 0.4 s against 0.1 s of clip, which covers the end of a one-shot and several
      // wraps of a loop.
      for (int step = 0; step < 20; ++step) {
        runner.Step();
        heard[mixes].emplace_back(source->timeSamples(), source->isPlaying());
      }
      Destroy(source->gameObject());
      // Destruction takes effect at the end of a step, so this one clears the old voice before the
      // next run starts.
      runner.Step();
    }
    for (size_t i = 0; i < heard[0].size(); ++i) {
      // Positions may differ by one frame of rounding, but the step at which a sound ends must be
      // the same.
      EXPECT_NEAR(heard[0][i].first, heard[1][i].first, 1) << "pitch " << c.pitch << " loop " << c.loop << " step " << i;
      EXPECT_EQ(heard[0][i].second, heard[1][i].second) << "pitch " << c.pitch << " loop " << c.loop << " step " << i;
    }
  }
  // The final run did not mix, so this figure can only come from the mixed run before it.
  EXPECT_EQ(mixer().lastBlockFrames(), kFramesPerStep) << "the last block mixed is still the one reported";
}

TEST_F(AudioTest, AOneShotEndsOnTimeWithoutMixing) {
  mixer().SetMixesWithoutDevice(false);
  AudioSource* once = NewSource(Constant(0.5f, 0.1f));
  once->Play();
  // The counter runs for the mixer's whole life, so the check below uses the difference.
  long long before = mixer().mixedFrames();
  runner.RunFor(0.08);
  EXPECT_TRUE(once->isPlaying());
  // The position moves by 882 frames a step, just as it does with mixing on.
  EXPECT_EQ(once->timeSamples(), 4 * kFramesPerStep);
  runner.RunFor(0.04);
  EXPECT_FALSE(once->isPlaying()) << "0.1 s of clip is over after 0.12 s";
  // Six steps make 5292 frames: the counter follows the time played, whether or not blocks were
  // mixed.
  EXPECT_EQ(mixer().mixedFrames() - before, 6 * kFramesPerStep) << "the time is played, silently";
  EXPECT_EQ(mixer().lastBlockPeak(), 0.0f) << "nothing was mixed";
}
