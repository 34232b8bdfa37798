// What a level's sound and animation cost per frame: a typical level's voices, headless and mixed,
// and a level's worth of animation players.
#include <benchmark/benchmark.h>

#include "platform/animation.h"
#include "platform/audio.h"
#include "runtime/audio_mixer.h"
#include "runtime/engine.h"

namespace {

std::shared_ptr<engine::AudioClip> Tone(float seconds) {
  std::vector<int16_t> samples(size_t(seconds * 22050));
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t((i * 37) % 20000 - 10000);
  return engine::AudioClip::FromInt16("tone", 22050, 1, std::move(samples));
}

engine::AudioSource* Source(std::shared_ptr<engine::AudioClip> clip, float pitch) {
  auto* s = engine::GameObject::Create("source")->AddComponent<engine::AudioSource>();
  s->playOnAwake = false;
  s->clip = std::move(clip);
  s->loop = true;
  s->pitch = pitch;
  s->Play();
  return s;
}

// Music, the engine loop at a varying pitch, the reverse beeper and two hits: one 1/60 s frame,
// headless (voices advanced, nothing mixed) and with the blocks mixed as a device would pull them.
void BM_MixLevelFrame(benchmark::State& state) {
  engine::Engine e;
  engine::AudioMixer::Current().SetMixesWithoutDevice(state.range(0) != 0);
  Source(Tone(15), 1);
  engine::AudioSource* engineLoop = Source(Tone(2), 1.3f);
  Source(Tone(1), 1);
  engine::AudioSource* hits = Source(Tone(0.5f), 1);
  hits->PlayOneShot(Tone(1));
  hits->PlayOneShot(Tone(1));
  e.Tick(1.0f / 60.0f);
  float speed = 0;
  for (auto _ : state) {
    speed = speed > 1 ? 0 : speed + 0.01f;
    engine::DriveEngineSound(*engineLoop, speed, 1);
    e.Tick(1.0f / 60.0f);
  }
  benchmark::DoNotOptimize(engine::AudioMixer::Current().lastBlockPeak());
}
BENCHMARK(BM_MixLevelFrame)->ArgName("mixed")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Forty looping players (spot sprites, lifts, arrows), each moving, turning and fading a child.
void BM_FortyAnimationPlayers(benchmark::State& state) {
  engine::Engine e;
  auto clip = std::make_shared<engine::AnimationClip>("bob", 2, engine::WrapMode::Loop);
  clip->AddPositionTrack("child", {{0, {0, 0, 0}}, {1, {0, 1, 0}}, {2, {0, 0, 0}}});
  clip->AddRotationTrack("child", {{0, {0, 0, 0}}, {2, {0, 360, 0}}});
  float sink = 0;
  clip->AddFloatTrack("", [&sink](engine::GameObject&, float v) { sink += v; }, {{0, 0}, {2, 1}});
  clip->AddEndEvent("cycle", [](engine::GameObject&) {});
  for (int i = 0; i < 40; ++i) {
    engine::GameObject* o = engine::GameObject::Create("prop");
    engine::GameObject::Create("child", &o->transform());
    o->SetActive(false);
    o->AddComponent<engine::Animation>()->AddClip(clip);
    o->SetActive(true);
  }
  e.Tick(1.0f / 60.0f);
  for (auto _ : state) e.Tick(1.0f / 60.0f);
  benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_FortyAnimationPlayers)->Unit(benchmark::kMicrosecond);

}  // namespace
