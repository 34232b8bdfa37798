// Four bars of a I–vi–IV–V progression: a soft pad, a bass note per bar and an eighth-note
// arpeggio, at 100 beats a minute; the loop ends where it began, so it repeats without a click.
#include "content/menu_music.h"

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace content {

namespace {

constexpr int kRate = 22050;
constexpr float kBeat = 60.0f / 100.0f;
constexpr int kBars = 4;

float Note(int semitonesFromA4) { return 440.0f * std::pow(2.0f, float(semitonesFromA4) / 12.0f); }

// A soft tone: a sine with a little second harmonic.
float Tone(float frequency, float t) {
  float phase = 2 * std::numbers::pi_v<float> * frequency * t;
  return std::sin(phase) + 0.25f * std::sin(2 * phase);
}

// Attack-decay envelope of a note `length` seconds long, at `t` seconds into it.
float Envelope(float t, float length) {
  if (t < 0 || t > length) return 0;
  float attack = std::min(1.0f, t / 0.02f);
  return attack * std::exp(-3.0f * t / length);
}

}  // namespace

std::shared_ptr<engine::AudioClip> MenuMusicClip() {
  static std::shared_ptr<engine::AudioClip> clip = [] {
    // Chords in semitones from A4: C major, A minor, F major, G major.
    const std::array<std::array<int, 3>, kBars> chords = {{{-9, -5, -2}, {-12, -9, -5}, {-16, -12, -9}, {-14, -10, -7}}};
    const float bar = 4 * kBeat;
    const int frames = int(kBars * bar * kRate);
    std::vector<float> samples(size_t(frames), 0.0f);
    for (int i = 0; i < frames; ++i) {
      float t = float(i) / kRate;
      int b = std::min(kBars - 1, int(t / bar));
      float inBar = t - float(b) * bar;
      const auto& chord = chords[size_t(b)];
      float pad = 0;
      for (int n : chord) pad += Tone(Note(n), t);
      // The pad swells in and out with each bar, which also makes the loop seamless.
      pad *= 0.05f * std::sin(std::numbers::pi_v<float> * inBar / bar);
      float bass = 0.16f * Tone(Note(chord[0] - 12), t) * Envelope(inBar, bar);
      float eighth = kBeat / 2;
      int step = int(inBar / eighth);
      float arpeggio = 0.10f * Tone(Note(chord[size_t(step % 3)] + 12), t) * Envelope(inBar - float(step) * eighth, eighth * 1.6f);
      samples[size_t(i)] = std::clamp(pad + bass + arpeggio, -1.0f, 1.0f);
    }
    return engine::AudioClip::FromFloats("menu music", kRate, 1, std::move(samples));
  }();
  return clip;
}

}  // namespace content
