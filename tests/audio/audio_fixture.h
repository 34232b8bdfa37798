// An engine stepped by hand with its headless mixer, and clips made in code.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio.h"
#include "platform/object.h"
#include "runtime/audio_mixer.h"
#include "runtime/engine_fixture.h"

struct AudioTest : EngineTest {
  static constexpr int kRate = engine::AudioMixer::kDefaultRate;

  // These tests hear the blocks: the mixer mixes them even without a device.
  AudioTest() { mixer().SetMixesWithoutDevice(true); }

  engine::AudioMixer& mixer() { return engine::AudioMixer::Current(); }

  // A constant signal: every sample is `level`, so the mixed peak is level × gain exactly.
  static std::shared_ptr<engine::AudioClip> Constant(float level, float seconds, int rate = kRate,
                                                     std::string name = "constant") {
    std::vector<float> samples(size_t(std::lround(seconds * float(rate))), level);
    return engine::AudioClip::FromFloats(std::move(name), rate, 1, std::move(samples));
  }

  engine::AudioSource* NewSource(std::shared_ptr<engine::AudioClip> clip, bool loop = false,
                                 std::string name = "source") {
    engine::GameObject* o = engine::GameObject::Create(std::move(name));
    auto* source = o->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    source->clip = std::move(clip);
    source->loop = loop;
    return source;
  }

  int Warnings() const {
    int n = 0;
    for (const auto& line : logLines) n += line.rfind("warning:", 0) == 0;
    return n;
  }
};
