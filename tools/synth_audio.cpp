// synth_audio: synthesises every sound of the game and writes them as WAV files (mono, 22.05 kHz,
// 16-bit) named after the clips the game asks for:
//
//   synth_audio [--out DIR]     (default: the source tree's assets/audio)
//
// Output is deterministic: each clip seeds its own generator, so the files only change when this
// code does. Loops (engine, beeper, music) are seamless: periodic sounds use whole cycles of the
// loop length, and noise, filters, reverb and note tails wrap around the loop.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/wav_file.h"

namespace {

constexpr int kRate = 22050;
constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * std::numbers::pi;

using Samples = std::vector<float>;

int Frames(double seconds) { return int(std::lround(seconds * kRate)); }
double Seconds(int frame) { return double(frame) / kRate; }
double MidiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// ---------------------------------------------------------------------------------------------
// [SECTION] Building blocks

// xorshift32: the same numbers on every platform, unlike the standard distributions.
class Rng {
 public:
  explicit Rng(uint32_t seed) : state_(seed ? seed : 1) {}
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  double Uniform() { return double(Next() >> 8) / double(1u << 24); }  // [0, 1)
  double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
  float Noise() { return float(Uniform() * 2 - 1); }

 private:
  uint32_t state_;
};

// RBJ biquad filters.
struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

  static Biquad Make(const char* kind, double freq, double q) {
    Biquad f;
    f.Set(kind, freq, q);
    return f;
  }
  void Set(const char* kind, double freq, double q) {
    freq = std::clamp(freq, 10.0, kRate * 0.45);
    double w = kTwoPi * freq / kRate, cw = std::cos(w), alpha = std::sin(w) / (2 * q);
    double n0, n1, n2;
    if (std::strcmp(kind, "lp") == 0) {
      n0 = (1 - cw) / 2, n1 = 1 - cw, n2 = (1 - cw) / 2;
    } else if (std::strcmp(kind, "hp") == 0) {
      n0 = (1 + cw) / 2, n1 = -(1 + cw), n2 = (1 + cw) / 2;
    } else {  // band-pass, 0 dB peak
      n0 = alpha, n1 = 0, n2 = -alpha;
    }
    double d0 = 1 + alpha;
    b0 = n0 / d0, b1 = n1 / d0, b2 = n2 / d0, a1 = -2 * cw / d0, a2 = (1 - alpha) / d0;
  }
  float operator()(float x) {
    double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    return float(y);
  }
};

struct OnePoleLowpass {
  double a = 0, y = 0;
  explicit OnePoleLowpass(double freq) : a(1 - std::exp(-kTwoPi * freq / kRate)) {}
  float operator()(float x) { return float(y += a * (x - y)); }
};

double PolyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

// Band-limited oscillators with a running phase in cycles.
struct Osc {
  double phase = 0;
  double Advance(double freq) {
    double dt = freq / kRate;
    double t = phase;
    phase += dt;
    phase -= std::floor(phase);
    return t;
  }
  float Saw(double freq) {
    double dt = freq / kRate, t = Advance(freq);
    return float(2 * t - 1 - PolyBlep(t, dt));
  }
  float Pulse(double freq, double duty) {
    double dt = freq / kRate, t = Advance(freq);
    double v = (t < duty ? 1.0 : -1.0) + PolyBlep(t, dt) - PolyBlep(std::fmod(t + 1 - duty, 1.0), dt);
    return float(v);
  }
  float Triangle(double freq) {
    double t = Advance(freq);
    return float(t < 0.5 ? 4 * t - 1 : 3 - 4 * t);
  }
  float Sine(double freq) { return float(std::sin(kTwoPi * Advance(freq))); }
};

// Attack, decay to sustain, hold for `gate` seconds, release.
float Adsr(double t, double gate, double a, double d, double s, double r) {
  auto level = [&](double u) {
    if (u < a) return u / a;
    if (u < a + d) return 1 - (1 - s) * (u - a) / d;
    return s;
  };
  if (t < gate) return float(level(t));
  double held = level(gate);
  double u = (t - gate) / r;
  return u >= 1 ? 0.0f : float(held * (1 - u));
}

float Decay(double t, double tau) { return float(std::exp(-t / tau)); }

void AddAt(Samples& dst, int offset, const Samples& src, float gain = 1) {
  for (size_t i = 0; i < src.size(); ++i) {
    size_t at = size_t(offset) + i;
    if (at < dst.size()) dst[at] += src[i] * gain;
  }
}

// For loops: what runs past the end comes in again at the start.
void AddWrapped(Samples& dst, int offset, const Samples& src, float gain = 1) {
  size_t n = dst.size();
  for (size_t i = 0; i < src.size(); ++i) dst[(size_t(offset) + i) % n] += src[i] * gain;
}

void Normalize(Samples& s, float peak) {
  float max = 0;
  for (float v : s) max = std::max(max, std::fabs(v));
  if (max > 0)
    for (float& v : s) v *= peak / max;
}

void SoftClip(Samples& s, float drive) {
  for (float& v : s) v = float(std::tanh(v * drive));
}

void FadeOut(Samples& s, double seconds) {
  int n = std::min(int(s.size()), Frames(seconds));
  for (int i = 0; i < n; ++i) s[s.size() - 1 - size_t(i)] *= float(i) / float(n);
}

// A filter run over a loop twice, keeping the second pass: its state at the start is the state the
// loop's end leaves, so the seam is as smooth as any other point.
template <class Filter>
void FilterLoop(Samples& s, Filter filter) {
  for (float v : s) filter(v);
  for (float& v : s) v = filter(v);
}

// A small Schroeder reverb (four damped combs, two all-passes), mono.
class Reverb {
 public:
  explicit Reverb(float feedback = 0.8f, float damping = 0.3f) : feedback_(feedback), damping_(damping) {
    for (int d : {558, 594, 638, 678}) combs_.push_back({Samples(size_t(d)), 0, 0});
    for (int d : {278, 112}) allpasses_.push_back({Samples(size_t(d)), 0, 0});
  }
  float operator()(float x) {
    float sum = 0;
    for (Line& c : combs_) {
      float out = c.buffer[c.at];
      c.store = out * (1 - damping_) + c.store * damping_;
      c.buffer[c.at] = x + c.store * feedback_;
      c.at = (c.at + 1) % c.buffer.size();
      sum += out;
    }
    float y = sum * 0.25f;
    for (Line& a : allpasses_) {
      float delayed = a.buffer[a.at];
      a.buffer[a.at] = y + delayed * 0.5f;
      a.at = (a.at + 1) % a.buffer.size();
      y = delayed - y * 0.5f;
    }
    return y;
  }

 private:
  struct Line {
    Samples buffer;
    size_t at;
    float store;
  };
  std::vector<Line> combs_, allpasses_;
  float feedback_, damping_;
};

// Adds `wet` of a reverb of the signal; loops are reverberated around their seam.
void AddReverb(Samples& s, float wet, bool loop, float feedback = 0.8f) {
  Reverb reverb(feedback);
  Samples out = s;
  if (loop) {
    for (float v : s) reverb(v);
  }
  for (size_t i = 0; i < s.size(); ++i) out[i] = s[i] + wet * reverb(s[i]);
  s.swap(out);
}

Samples Silence(double seconds) { return Samples(size_t(Frames(seconds)), 0.0f); }

// Noise through a band-pass whose centre follows `centre(t)` (re-tuned every 32 frames).
Samples SweptNoise(Rng& rng, double seconds, const std::function<double(double)>& centre, double q,
                   const std::function<float(double)>& envelope) {
  Samples s = Silence(seconds);
  Biquad f;
  for (size_t i = 0; i < s.size(); ++i) {
    double t = Seconds(int(i));
    if (i % 32 == 0) f.Set("bp", centre(t), q);
    s[i] = f(rng.Noise()) * envelope(t);
  }
  return s;
}

// A decaying partial starting at `start` seconds.
void AddPartial(Samples& s, double start, double freq, float amp, double tau, double phase = 0) {
  for (size_t i = size_t(std::max(0, Frames(start))); i < s.size(); ++i) {
    double t = Seconds(int(i)) - start;
    s[i] += amp * float(std::sin(kTwoPi * freq * t + phase)) * Decay(t, tau) * std::min(1.0f, float(t / 0.002));
  }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Car sounds

// Two seconds of a four-cylinder idle: firing at 50 Hz (pitched 0.7..2 by engine speed), its
// harmonics, the half orders of the crank, a resonant pulse per firing, and intake noise.
Samples EngineLoop() {
  Rng rng(0xE1A9);
  const int n = Frames(2.0);
  const double firing = 50;  // whole cycles in 2 s, as every periodic part below
  Samples s(size_t(n), 0.0f);
  // Harmonics of 25 Hz (the crank): even ones are firing harmonics, odd ones the uneven half orders.
  for (int k = 1; k <= 48; ++k) {
    double f = 25.0 * k;
    double amp = (k % 2 == 0 ? 1.0 : 0.3) / (1 + std::pow(f / 160.0, 1.7));
    double phase = rng.Range(0, kTwoPi);
    for (int i = 0; i < n; ++i) s[size_t(i)] += float(amp * std::sin(kTwoPi * f * Seconds(i) + phase));
  }
  // A resonant knock per firing, each cylinder a little different: the pattern repeats every four.
  const int period = Frames(1.0 / firing);
  const float cylinder[4] = {1.0f, 0.82f, 0.93f, 0.78f};
  Samples knock(size_t(period), 0.0f);
  for (int i = 0; i < period; ++i) {
    double t = Seconds(i);
    knock[size_t(i)] =
        float(std::sin(kTwoPi * 310 * t) * Decay(t, 0.0045) + 0.5 * std::sin(kTwoPi * 120 * t) * Decay(t, 0.007));
  }
  for (int c = 0; c < n / period; ++c) AddWrapped(s, c * period, knock, 0.9f * cylinder[c % 4]);
  // Intake and exhaust hiss, breathing with the firing.
  Samples hiss(static_cast<size_t>(n));
  for (float& v : hiss) v = rng.Noise();
  FilterLoop(hiss, Biquad::Make("lp", 650, 0.7));
  for (int i = 0; i < n; ++i) {
    double breath = 0.55 + 0.45 * std::max(0.0, std::sin(kTwoPi * firing * Seconds(i)));
    s[size_t(i)] += float(0.9 * hiss[size_t(i)] * breath);
  }
  // Slow unevenness: 3 and 7 cycles in the loop.
  for (int i = 0; i < n; ++i) {
    double t = Seconds(i);
    s[size_t(i)] *= float(1 + 0.06 * std::sin(kTwoPi * 1.5 * t) + 0.04 * std::sin(kTwoPi * 3.5 * t + 1.0));
  }
  Normalize(s, 1.0f);
  SoftClip(s, 1.6f);
  FilterLoop(s, OnePoleLowpass(2600));
  Normalize(s, 0.7f);
  return s;
}

// The reversing beeper: half a second of tone, half of silence, looped.
Samples ReverseBeeper() {
  Samples s = Silence(1.0);
  const double f = 1400;  // whole cycles in the loop
  for (int i = 0; i < Frames(0.45); ++i) {
    double t = Seconds(i);
    float edge = std::min({1.0f, float(t / 0.006), float((0.45 - t) / 0.006)});
    double v = std::sin(kTwoPi * f * t) + 0.22 * std::sin(kTwoPi * 3 * f * t) + 0.08 * std::sin(kTwoPi * 5 * f * t);
    s[size_t(i)] = float(v) * edge;
  }
  Normalize(s, 0.5f);
  return s;
}

// The gear lever: a click, the clunk of the gate, a smaller detent click.
Samples GearChange() {
  Rng rng(0x6EA2);
  Samples s = Silence(0.22);
  Samples click = SweptNoise(
      rng, 0.03, [](double) { return 3000.0; }, 2.0, [](double t) { return Decay(t, 0.004); });
  AddAt(s, 0, click, 0.9f);
  AddPartial(s, 0, 1800, 0.35f, 0.005);
  AddPartial(s, 0.012, 140, 0.8f, 0.035);
  AddPartial(s, 0.012, 330, 0.3f, 0.02);
  Samples detent = SweptNoise(
      rng, 0.03, [](double) { return 2200.0; }, 2.0, [](double t) { return Decay(t, 0.005); });
  AddAt(s, Frames(0.09), detent, 0.5f);
  FadeOut(s, 0.02);
  Normalize(s, 0.85f);
  return s;
}

// A low thump whose pitch falls from `from` to `to` Hz.
void AddThump(Samples& s, double start, double from, double to, double pitchTau, double tau, float amp) {
  Osc osc;
  for (size_t i = size_t(Frames(start)); i < s.size(); ++i) {
    double t = Seconds(int(i)) - start;
    s[i] += amp * osc.Sine(to + (from - to) * std::exp(-t / pitchTau)) * Decay(t, tau);
  }
}

// A car body hit: thump, crunching panel, ringing metal.
Samples CrashHit1() {
  Rng rng(0xC1A5);
  Samples s = Silence(0.9);
  AddThump(s, 0, 115, 45, 0.04, 0.12, 1.0f);
  AddAt(s, 0,
        SweptNoise(
            rng, 0.5, [](double) { return 1200.0; }, 0.7, [](double t) { return Decay(t, 0.09); }),
        0.9f);
  for (int g = 0; g < 34; ++g) {
    double at = rng.Range(0, 0.26);
    double len = rng.Range(0.002, 0.006);
    float amp = float(rng.Range(0.3, 1.0) * std::exp(-at / 0.12));
    Samples grain = SweptNoise(
        rng, len, [](double) { return 2600.0; }, 1.0, [len](double t) { return float(std::sin(kPi * t / len)); });
    AddAt(s, Frames(at), grain, amp);
  }
  const double freqs[] = {310, 843, 1377, 2190, 3020};
  const float amps[] = {0.3f, 0.25f, 0.2f, 0.12f, 0.08f};
  const double taus[] = {0.35, 0.25, 0.2, 0.15, 0.1};
  for (int k = 0; k < 5; ++k) AddPartial(s, 0.005, freqs[k], amps[k], taus[k], rng.Range(0, kTwoPi));
  SoftClip(s, 1.8f);
  FadeOut(s, 0.05);
  Normalize(s, 0.89f);
  return s;
}

// A plastic barrier or cone: a hollow bonk with a slap.
Samples CrashHit2() {
  Rng rng(0xC2B0);
  Samples s = Silence(0.5);
  const double freqs[] = {180, 410, 735, 1160};
  const float amps[] = {1.0f, 0.6f, 0.35f, 0.2f};
  const double taus[] = {0.12, 0.08, 0.06, 0.04};
  for (int k = 0; k < 4; ++k) {
    Osc osc;
    for (size_t i = 0; i < s.size(); ++i) {
      double t = Seconds(int(i));
      double bend = 1 - 0.03 * (1 - std::exp(-t / 0.05));
      s[i] += amps[k] * osc.Sine(freqs[k] * bend) * Decay(t, taus[k]);
    }
  }
  AddAt(s, 0,
        SweptNoise(
            rng, 0.1, [](double) { return 2500.0; }, 1.0, [](double t) { return Decay(t, 0.015); }),
        0.9f);
  AddThump(s, 0, 90, 65, 0.02, 0.08, 0.5f);
  FadeOut(s, 0.04);
  Normalize(s, 0.89f);
  return s;
}

// A glancing hit: impact, a falling scrape, a few glassy pings.
Samples CrashHit3() {
  Rng rng(0xC3D1);
  Samples s = Silence(0.8);
  AddAt(s, 0,
        SweptNoise(
            rng, 0.3, [](double) { return 900.0; }, 0.8, [](double t) { return Decay(t, 0.05); }),
        0.8f);
  AddThump(s, 0, 120, 60, 0.03, 0.1, 0.7f);
  Samples scrape = SweptNoise(
      rng, 0.7, [](double t) { return 900 + 1600 * std::exp(-t / 0.2); }, 4.0,
      [](double t) {
        return std::min(1.0f, float(t / 0.02)) * Decay(t, 0.25) * float(0.7 + 0.3 * std::sin(kTwoPi * 41 * t));
      });
  AddAt(s, Frames(0.01), scrape, 1.2f);
  for (int k = 0; k < 8; ++k) AddPartial(s, rng.Range(0.02, 0.4), rng.Range(3500, 7000), 0.18f, rng.Range(0.03, 0.08));
  SoftClip(s, 1.4f);
  FadeOut(s, 0.06);
  Normalize(s, 0.89f);
  return s;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Celebration and interface

// A crowd: a bed of band-passed murmur, shouted vowels, two whistles and applause, swelling in and
// dying away over 3.5 s.
Samples Cheering() {
  Rng rng(0xC4EE);
  const double length = 3.5;
  Samples s = Silence(length);
  auto swell = [length](double t) {
    if (t < 0.25) return float(0.5 - 0.5 * std::cos(kPi * t / 0.25));
    if (t < 2.3) return 1.0f;
    return float(0.5 + 0.5 * std::cos(kPi * std::min(1.0, (t - 2.3) / (length - 2.3))));
  };
  // Murmur: many voices as noise bands, each rising and falling on its own.
  for (int v = 0; v < 24; ++v) {
    double centre = 400 * std::pow(2.0, rng.Range(0, 2.3));
    double rates[3] = {rng.Range(1.5, 4), rng.Range(3, 6), rng.Range(0.5, 1.5)};
    double phases[3] = {rng.Range(0, kTwoPi), rng.Range(0, kTwoPi), rng.Range(0, kTwoPi)};
    Samples band = SweptNoise(
        rng, length, [centre](double) { return centre; }, rng.Range(2.5, 5),
        [&](double t) {
          double m = 0;
          for (int k = 0; k < 3; ++k) m += std::sin(kTwoPi * rates[k] * t + phases[k]);
          return float(std::max(0.0, 0.4 + m / 3));
        });
    AddAt(s, 0, band, 0.5f / std::sqrt(24.0f));
  }
  // Shouts: sawtooth voices through vowel formants.
  const double vowels[3][2] = {{800, 1200}, {500, 1700}, {500, 900}};
  for (int v = 0; v < 14; ++v) {
    double start = rng.Range(0, 2.4), dur = rng.Range(0.35, 0.9), pitch = rng.Range(170, 380);
    double vibRate = rng.Range(5, 7);
    const double* formant = vowels[rng.Next() % 3];
    Biquad f1 = Biquad::Make("bp", formant[0], 6), f2 = Biquad::Make("bp", formant[1], 6);
    Osc osc;
    Samples voice = Silence(dur + 0.25);
    for (size_t i = 0; i < voice.size(); ++i) {
      double t = Seconds(int(i));
      double contour = 1 + 0.1 * std::sin(kPi * std::min(1.0, t / dur));
      double f = pitch * contour * (1 + 0.015 * std::sin(kTwoPi * vibRate * t));
      float x = osc.Saw(f);
      voice[i] = (f1(x) + 0.7f * f2(x)) * Adsr(t, dur, 0.08, 0.1, 0.8, 0.2);
    }
    AddAt(s, Frames(start), voice, 0.55f);
  }
  // Whistles: a rising-falling one and a long one with vibrato.
  auto whistle = [&](double start, double dur, const std::function<double(double)>& freq) {
    Osc osc;
    Samples w = Silence(dur);
    for (size_t i = 0; i < w.size(); ++i) {
      double t = Seconds(int(i));
      float edge = std::min({1.0f, float(t / 0.03), float((dur - t) / 0.05)});
      w[i] = (osc.Sine(freq(t)) + 0.05f * rng.Noise()) * edge;
    }
    AddAt(s, Frames(start), w, 0.3f);
  };
  whistle(0.5, 0.6, [](double t) { return t < 0.25 ? 1800 + 1000 * t / 0.25 : 2800 - 1200 * (t - 0.25) / 0.35; });
  whistle(1.4, 0.6, [](double t) { return 2600 + 60 * std::sin(kTwoPi * 6 * t); });
  // Applause: claps at random, thinning out as the cheer ends.
  for (double t = rng.Range(0, 0.05); t < 3.0; t += rng.Range(0.01, 0.08)) {
    Samples clap = SweptNoise(
        rng, 0.05, [](double) { return 1400.0; }, 1.2, [](double u) { return Decay(u, 0.012); });
    AddAt(s, Frames(t), clap, float(rng.Range(0.25, 0.7)) * (t > 2.3 ? float(std::exp(-(t - 2.3) / 0.3)) : 1.0f));
  }
  for (size_t i = 0; i < s.size(); ++i) s[i] *= swell(Seconds(int(i)));
  AddReverb(s, 0.25f, false);
  FadeOut(s, 0.1);
  Normalize(s, 0.85f);
  return s;
}

// The level-complete chime: a bright arpeggio of bells, a sparkle and a short echo.
Samples CompleteAppear() {
  Rng rng(0xA11E);
  Samples s = Silence(1.8);
  const int notes[] = {84, 88, 91, 96};  // C6 E6 G6 C7
  for (int k = 0; k < 4; ++k) {
    double start = 0.085 * k, f = MidiToHz(notes[k]);
    AddPartial(s, start, f, 1.0f, 0.6);
    AddPartial(s, start, 2 * f, 0.35f, 0.25);
    AddPartial(s, start, 3 * f, 0.15f, 0.12);
    if (4.2 * f < kRate * 0.45) AddPartial(s, start, 4.2 * f, 0.06f, 0.08);
  }
  const int sparkle[] = {96, 98, 100, 103, 105, 108};  // C major pentatonic up high
  for (int k = 0; k < 10; ++k) AddPartial(s, rng.Range(0.3, 0.9), MidiToHz(sparkle[rng.Next() % 6]), 0.12f, 0.15);
  Samples riser = SweptNoise(
      rng, 0.25, [](double t) { return 800 + 3200 * t / 0.25; }, 2.0, [](double t) { return float(t / 0.25) * 0.5f; });
  AddAt(s, 0, riser, 0.4f);
  Samples dry = s;
  AddAt(s, Frames(0.11), dry, 0.3f);
  AddAt(s, Frames(0.22), dry, 0.12f);
  FadeOut(s, 0.2);
  Normalize(s, 0.85f);
  return s;
}

// The interface button: a short bright tick.
Samples ButtonClick() {
  Rng rng(0xB077);
  Samples s = Silence(0.07);
  AddPartial(s, 0, 2200, 0.8f, 0.006);
  AddPartial(s, 0, 1100, 0.5f, 0.012);
  Samples tick(size_t(Frames(0.01)));
  Biquad hp = Biquad::Make("hp", 3000, 0.7);
  for (size_t i = 0; i < tick.size(); ++i) tick[i] = hp(rng.Noise()) * Decay(Seconds(int(i)), 0.002);
  AddAt(s, 0, tick, 0.4f);
  FadeOut(s, 0.01);
  Normalize(s, 0.6f);
  return s;
}

// A star of the rating: one clear bell, a fifth above ringing with it.
Samples StarChime() {
  Samples s = Silence(0.7);
  const double f = MidiToHz(88);  // E6
  AddPartial(s, 0, f, 1.0f, 0.32);
  AddPartial(s, 0, f * 1.5, 0.45f, 0.22);
  AddPartial(s, 0, f * 2, 0.25f, 0.12);
  AddPartial(s, 0, f * 3.01, 0.08f, 0.06);
  FadeOut(s, 0.08);
  Normalize(s, 0.7f);
  return s;
}

// One coin counted: a short two-step metallic blip.
Samples CoinTick() {
  Samples s = Silence(0.14);
  AddPartial(s, 0, MidiToHz(95), 0.8f, 0.03);       // B6
  AddPartial(s, 0.035, MidiToHz(100), 1.0f, 0.05);  // E7
  AddPartial(s, 0.035, MidiToHz(100) * 2.4, 0.2f, 0.02);
  FadeOut(s, 0.02);
  Normalize(s, 0.45f);
  return s;
}

// The count done: a handful of coins landing.
Samples CoinsLanded() {
  Rng rng(0xC015);
  Samples s = Silence(0.6);
  for (int k = 0; k < 6; ++k) {
    double start = 0.04 * k + rng.Range(0, 0.02), f = MidiToHz(93 + int(rng.Next() % 8));
    AddPartial(s, start, f, 0.7f, 0.09);
    AddPartial(s, start, f * 2.7, 0.18f, 0.04);
  }
  AddReverb(s, 0.15f, false);
  FadeOut(s, 0.1);
  Normalize(s, 0.6f);
  return s;
}

// The car rolling into the bay: a soft rising glide, as the floor marker fills.
Samples SpotFill() {
  Samples s = Silence(0.9);
  double phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    double t = Seconds(int(i)), k = t / 0.9;
    phase += 2 * 3.14159265358979 * (420 + 520 * k * k) / kRate;
    float env = float(std::min(1.0, t / 0.08) * (1 - k));
    s[i] = env * float(std::sin(phase) + 0.3 * std::sin(2 * phase));
  }
  AddReverb(s, 0.2f, false);
  Normalize(s, 0.45f);
  return s;
}

// The clock's last seconds: a dry wooden tick.
Samples ClockTick() {
  Rng rng(0x71C4);
  Samples s = Silence(0.12);
  AddPartial(s, 0, 1750, 0.9f, 0.012);
  AddPartial(s, 0, 2630, 0.4f, 0.008);
  Samples click(size_t(Frames(0.006)));
  Biquad bp = Biquad::Make("bp", 2400, 1.5);
  for (size_t i = 0; i < click.size(); ++i) click[i] = bp(rng.Noise()) * Decay(Seconds(int(i)), 0.0015);
  AddAt(s, 0, click, 0.6f);
  FadeOut(s, 0.02);
  Normalize(s, 0.6f);
  return s;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Music

struct Note {
  double beat;    // start, in beats from the loop's start
  double length;  // beats
  double midi;
  float velocity = 1;
};

// A melody in "C5:1 r:.5 E5:.5 | ..." form: note name (with # for sharps) and length in beats.
std::vector<Note> ParseMelody(const std::string& text) {
  static const int steps[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  std::vector<Note> notes;
  std::istringstream in(text);
  std::string token;
  double beat = 0;
  while (in >> token) {
    if (token == "|") continue;
    size_t colon = token.find(':');
    double length = std::stod(token.substr(colon + 1));
    std::string name = token.substr(0, colon);
    if (name != "r") {
      int step = steps[name[0] - 'A'];
      size_t at = 1;
      if (name[at] == '#') step += 1, ++at;
      int octave = std::stoi(name.substr(at));
      notes.push_back({beat, length, double(12 * (octave + 1) + step)});
    }
    beat += length;
  }
  return notes;
}

using Instrument = std::function<Samples(double freq, double seconds, float velocity, Rng& rng)>;

void Play(Samples& loop, double beatSeconds, const std::vector<Note>& notes, const Instrument& instrument, float gain,
          Rng& rng) {
  for (const Note& n : notes) {
    Samples voice = instrument(MidiToHz(n.midi), n.length * beatSeconds, n.velocity, rng);
    AddWrapped(loop, Frames(n.beat * beatSeconds), voice, gain);
  }
}

Samples Lead(double f, double gate, float vel, Rng&) {
  Samples s = Silence(gate + 0.12);
  Osc osc;
  OnePoleLowpass lp(3200);
  for (size_t i = 0; i < s.size(); ++i) {
    double t = Seconds(int(i));
    double vib = t > 0.15 ? 0.004 * std::sin(kTwoPi * 5.5 * t) : 0;
    s[i] = lp(osc.Pulse(f * (1 + vib), 0.25)) * Adsr(t, gate * 0.92, 0.01, 0.1, 0.7, 0.1) * vel;
  }
  return s;
}

Samples Pad(double f, double gate, float vel, Rng& rng) {
  Samples s = Silence(gate + 0.7);
  Osc a, b, c;
  a.phase = rng.Uniform(), b.phase = rng.Uniform(), c.phase = rng.Uniform();
  Biquad lp = Biquad::Make("lp", 1400, 0.7);
  for (size_t i = 0; i < s.size(); ++i) {
    double t = Seconds(int(i));
    float x = a.Saw(f * 0.996) + b.Saw(f) + c.Saw(f * 1.004);
    s[i] = lp(x / 3) * Adsr(t, gate, 0.25, 0.3, 0.8, 0.6) * vel;
  }
  return s;
}

Samples Bass(double f, double gate, float vel, Rng&) {
  Samples s = Silence(gate + 0.08);
  Osc tri, sq;
  OnePoleLowpass lp(900);
  for (size_t i = 0; i < s.size(); ++i) {
    double t = Seconds(int(i));
    s[i] = lp(tri.Triangle(f) + 0.25f * sq.Pulse(f, 0.5)) * Adsr(t, gate * 0.9, 0.005, 0.12, 0.6, 0.06) * vel;
  }
  return s;
}

Samples Pluck(double f, double gate, float vel, Rng&) {
  Samples s = Silence(gate + 0.05);
  Osc osc;
  OnePoleLowpass lp(4000);
  for (size_t i = 0; i < s.size(); ++i) {
    double t = Seconds(int(i));
    s[i] = lp(osc.Pulse(f, 0.125)) * Adsr(t, gate * 0.8, 0.002, 0.08, 0.0, 0.03) * vel;
  }
  return s;
}

Samples Kick(double, double, float vel, Rng& rng) {
  Samples s = Silence(0.3);
  Osc osc;
  for (size_t i = 0; i < s.size(); ++i) {
    double t = Seconds(int(i));
    float click = t < 0.002 ? rng.Noise() * 0.3f : 0.0f;
    s[i] = (osc.Sine(50 + 100 * std::exp(-t / 0.03)) * Decay(t, 0.18) + click) * vel;
  }
  return s;
}

Samples Snare(double, double, float vel, Rng& rng) {
  Samples s = SweptNoise(
      rng, 0.2, [](double) { return 1800.0; }, 0.8, [](double t) { return Decay(t, 0.06); });
  AddPartial(s, 0, 185, 0.5f, 0.05);
  for (float& v : s) v *= vel;
  return s;
}

Samples Hat(double open, double, float vel, Rng& rng) {
  double tau = open > 0 ? 0.12 : 0.012;
  Samples s = Silence(open > 0 ? 0.4 : 0.06);
  Biquad hp = Biquad::Make("hp", 6000, 0.7);
  for (size_t i = 0; i < s.size(); ++i) s[i] = hp(rng.Noise()) * Decay(Seconds(int(i)), tau) * vel;
  return s;
}

Samples Cymbal(double, double, float vel, Rng& rng) {
  Samples s = Silence(1.6);
  Biquad hp = Biquad::Make("hp", 4000, 0.6);
  for (size_t i = 0; i < s.size(); ++i) s[i] = hp(rng.Noise()) * Decay(Seconds(int(i)), 0.5) * vel;
  return s;
}

// Chord tones of a bar (pad voicing) and its bass root.
struct Chord {
  std::vector<int> tones;
  int root;
};

std::vector<Note> PadNotes(const std::vector<Chord>& bars) {
  std::vector<Note> notes;
  for (size_t b = 0; b < bars.size(); ++b)
    for (int tone : bars[b].tones) notes.push_back({4.0 * double(b), 4.0, double(tone), 0.8f});
  return notes;
}

// The same drum hit on the given beats of every bar.
void Hits(std::vector<Note>& out, int bars, std::initializer_list<double> beats, float velocity) {
  for (int b = 0; b < bars; ++b)
    for (double beat : beats) out.push_back({4.0 * b + beat, 0.25, 0, velocity});
}

struct Song {
  double bpm;
  std::vector<Chord> bars;
  std::string melody;
  std::function<std::vector<Note>(const std::vector<Chord>&)> bassLine;
  bool arpeggio;
  bool fourOnTheFloor;
};

Samples RenderSong(const Song& song, uint32_t seed) {
  Rng rng(seed);
  const double beat = 60.0 / song.bpm;
  const int bars = int(song.bars.size());
  Samples music(size_t(Frames(4 * bars * beat)), 0.0f);
  // Tonal parts get a little room; drums stay dry and close.
  Samples tonal(music.size(), 0.0f);
  Play(tonal, beat, PadNotes(song.bars), Pad, 0.16f, rng);
  Play(tonal, beat, ParseMelody(song.melody), Lead, 0.2f, rng);
  if (song.arpeggio) {
    std::vector<Note> arp;
    const int order[] = {0, 1, 2, 3, 2, 1, 0, 1};
    for (int b = 0; b < bars; ++b) {
      std::vector<int> tones = song.bars[size_t(b)].tones;
      tones.push_back(tones[0] + 12);
      for (int k = 0; k < 16; ++k)
        arp.push_back({4.0 * b + 0.25 * k, 0.25, double(tones[size_t(order[k % 8])] + 12), k % 4 == 0 ? 1.0f : 0.7f});
    }
    Play(tonal, beat, arp, Pluck, 0.07f, rng);
  }
  AddReverb(tonal, 0.35f, true);
  AddAt(music, 0, tonal);
  Play(music, beat, song.bassLine(song.bars), Bass, 0.34f, rng);

  std::vector<Note> kicks, snares, hats, openHats, crash;
  if (song.fourOnTheFloor) {
    Hits(kicks, bars, {0, 1, 2, 3}, 1.0f);
    Hits(hats, bars, {0.5, 1.5, 2.5}, 1.0f);
    Hits(hats, bars, {0.25, 0.75, 1.25, 1.75, 2.25, 2.75, 3.25}, 0.5f);
    Hits(openHats, bars, {3.5}, 0.8f);
    crash.push_back({0, 1, 0, 1.0f});
  } else {
    Hits(kicks, bars, {0, 2}, 1.0f);
    kicks.push_back({4.0 * 3 + 2.5, 0.25, 0, 0.7f});
    kicks.push_back({4.0 * 7 + 2.5, 0.25, 0, 0.7f});
    Hits(hats, bars, {0.5, 1.5, 2.5, 3.5}, 1.0f);
    Hits(hats, bars, {0, 1, 2, 3}, 0.5f);
  }
  Hits(snares, bars, {1, 3}, song.fourOnTheFloor ? 1.0f : 0.7f);
  auto drum = [](Samples (*fn)(double, double, float, Rng&), double arg) {
    return [fn, arg](double, double, float vel, Rng& r) { return fn(arg, 0, vel, r); };
  };
  Play(music, beat, kicks, drum(Kick, 0), 0.5f, rng);
  Play(music, beat, snares, drum(Snare, 0), 0.28f, rng);
  Play(music, beat, hats, drum(Hat, 0), 0.08f, rng);
  Play(music, beat, openHats, drum(Hat, 1), 0.06f, rng);
  Play(music, beat, crash, drum(Cymbal, 0), 0.07f, rng);
  Normalize(music, 1.0f);
  SoftClip(music, 1.2f);
  Normalize(music, 0.7f);
  return music;
}

// Root, fifth and octave in a relaxed figure.
std::vector<Note> WalkingBass(const std::vector<Chord>& bars) {
  std::vector<Note> notes;
  for (size_t b = 0; b < bars.size(); ++b) {
    double at = 4.0 * double(b), r = bars[b].root;
    for (Note n :
         {Note{0, 1.5, r}, Note{1.5, 0.5, r}, Note{2, 1, r + 7}, Note{3, 0.5, r + 12}, Note{3.5, 0.5, r + 7}}) {
      n.beat += at;
      notes.push_back(n);
    }
  }
  return notes;
}

// Eighths pumping between the root and its octave.
std::vector<Note> PumpingBass(const std::vector<Chord>& bars) {
  std::vector<Note> notes;
  for (size_t b = 0; b < bars.size(); ++b)
    for (int k = 0; k < 8; ++k)
      notes.push_back({4.0 * double(b) + 0.5 * k, 0.5, double(bars[b].root + (k % 2 ? 12 : 0)), k % 2 ? 0.8f : 1.0f});
  return notes;
}

const Chord kC{{60, 64, 67}, 36}, kAm{{57, 60, 64}, 45}, kF{{57, 60, 65}, 41}, kG{{55, 59, 62}, 43},
    kE{{56, 59, 64}, 40};

// A track of several sections played one after another (each a Song of its own length), so that
// the loop comes round only after a minute or more.
Samples Sections(const std::vector<Song>& songs, uint32_t seed) {
  Samples out;
  for (size_t i = 0; i < songs.size(); ++i) {
    Samples part = RenderSong(songs[i], seed + uint32_t(i) * 7919u);
    out.insert(out.end(), part.begin(), part.end());
  }
  Normalize(out, 0.7f);
  return out;
}

// The same song a fifth or an octave away, or with another tune over it: the sections of a track.
Song Varied(Song song, std::string melody, bool arpeggio, bool fourOnTheFloor) {
  if (!melody.empty()) song.melody = std::move(melody);
  song.arpeggio = arpeggio;
  song.fourOnTheFloor = fourOnTheFloor;
  return song;
}

// 16 s at 120 bpm: an easy-going loop for the menus.
Samples MenuMusic() {
  Song song{120,
            {kC, kAm, kF, kG, kC, kAm, kF, kG},
            "E5:1 G5:.5 E5:.5 D5:1 C5:1 | C5:.5 D5:.5 E5:1 A4:1.5 r:.5 | A4:.5 C5:.5 F5:1 E5:.5 D5:.5 C5:1 |"
            " D5:1.5 B4:.5 G4:1 r:1 | E5:1 G5:.5 A5:.5 G5:1 E5:1 | C6:1 B5:.5 A5:.5 E5:1.5 r:.5 |"
            " F5:.5 E5:.5 D5:.5 C5:.5 A4:1 C5:1 | D5:1 B4:1 D5:.5 E5:.5 D5:1",
            WalkingBass,
            false,
            false};
  // 64 s: the tune, the tune over a plucked arpeggio, an answering tune, the tune again.
  const std::string answer =
      "C5:1.5 D5:.5 E5:1 G5:1 | A5:1 G5:.5 E5:.5 C5:2 | F5:1 A5:1 G5:.5 F5:.5 E5:1 | D5:2 G4:1 r:1 |"
      " E5:.5 F5:.5 G5:1 C6:1 B5:1 | A5:1.5 G5:.5 E5:2 | F5:1 E5:1 D5:1 C5:1 | D5:1 E5:.5 D5:.5 C5:2";
  return Sections({song, Varied(song, "", true, false), Varied(song, answer, true, false), song}, 0x3E40);
}

// 15 s at 128 bpm: a driving loop for the levels.
Samples LevelMusic() {
  Song song{128,
            {kAm, kF, kC, kG, kAm, kF, kC, kE},
            "A4:.5 C5:.5 E5:.5 A5:.5 G5:.75 E5:.25 r:.5 E5:.5 | F5:.5 E5:.5 C5:.5 A4:.5 C5:1 r:1 |"
            " G4:.5 C5:.5 E5:.5 G5:.5 F5:.75 E5:.25 D5:.5 C5:.5 | D5:1.5 B4:.5 G4:1 r:1 |"
            " A5:.5 G5:.5 E5:.5 A5:.5 C6:.75 B5:.25 A5:.5 G5:.5 | F5:.5 A5:.5 C6:.5 A5:.5 F5:1 E5:1 |"
            " E5:.5 G5:.5 C6:.5 G5:.5 E5:.5 D5:.5 C5:.5 D5:.5 | E5:1 G#5:1 B5:1.5 r:.5",
            PumpingBass,
            true,
            true};
  // 60 s: the tune, a break without the four-on-the-floor, an answering tune, the tune again.
  const std::string answer =
      "E5:1 D5:.5 C5:.5 A4:1 C5:1 | F5:.5 G5:.5 A5:1 F5:1 r:1 | G5:1 E5:.5 C5:.5 D5:1 E5:1 |"
      " D5:.5 B4:.5 G4:1 B4:1 r:1 | C6:1 A5:.5 E5:.5 A5:1 C6:1 | A5:.5 F5:.5 C5:1 F5:1 A5:1 |"
      " G5:.5 E5:.5 C5:1 E5:.5 G5:.5 C6:1 | B5:1 G#5:1 E5:1.5 r:.5";
  return Sections({song, Varied(song, "", true, false), Varied(song, answer, true, true), song}, 0x1E7E);
}

// 60 s at 96 bpm: a calm, airy track for the winter lot (no four-on-the-floor, a plucked arpeggio).
Samples WinterMusic() {
  Song song{96,
            {kAm, kF, kC, kG, kAm, kF, kE, kE},
            "E5:2 D5:1 C5:1 | A4:2 C5:2 | G4:1 C5:1 E5:2 | D5:3 r:1 |"
            " E5:2 G5:1 E5:1 | F5:2 A5:2 | G#5:2 B5:2 | E5:3 r:1",
            WalkingBass,
            true,
            false};
  const std::string answer =
      "A5:2 G5:1 E5:1 | F5:2 C5:2 | E5:1 G5:1 C6:2 | B5:3 r:1 | A5:2 E5:1 C5:1 | A4:2 C5:2 | B4:2 E5:2 | E5:3 r:1";
  return Sections({song, Varied(song, answer, true, false), song}, 0x5A0E);
}

// 80 s at 144 bpm: a quicker drive for the raceway and the proving ground.
Samples RaceMusic() {
  Song song{144,
            {kAm, kG, kF, kE, kAm, kG, kF, kE, kC, kG, kAm, kF, kC, kG, kF, kE},
            "A5:.5 A5:.5 G5:.5 E5:.5 C5:1 E5:1 | G5:.5 G5:.5 F5:.5 D5:.5 B4:1 D5:1 | F5:.5 E5:.5 D5:.5 C5:.5 A4:1 C5:1 |"
            " B4:.5 C5:.5 D5:.5 E5:.5 G#5:2 | A5:.5 A5:.5 G5:.5 E5:.5 C5:1 E5:1 | G5:.5 G5:.5 F5:.5 D5:.5 B4:1 D5:1 |"
            " F5:.5 E5:.5 D5:.5 C5:.5 A4:1 C5:1 | E5:2 r:2 | C6:1 B5:.5 G5:.5 E5:2 | D5:1 B4:.5 G4:.5 D5:2 |"
            " E5:1 C5:.5 A4:.5 E5:2 | F5:1 A5:1 C6:2 | C6:.5 B5:.5 G5:.5 E5:.5 C6:2 | B5:.5 A5:.5 G5:.5 D5:.5 B5:2 |"
            " A5:.5 G5:.5 F5:.5 C5:.5 A5:2 | G#5:1 B5:1 E6:1.5 r:.5",
            PumpingBass,
            true,
            true};
  return Sections({song, Varied(song, "", false, true), song}, 0x7ACE);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Output

struct ClipSpec {
  const char* name;
  Samples (*make)();
};

// The file names are the clip names the game asks for.
const ClipSpec kClips[] = {
    {"engine_loop", EngineLoop}, {"reverse_beeper", ReverseBeeper},   {"gear_change", GearChange},
    {"crash_hit_1", CrashHit1},  {"crash_hit_2", CrashHit2},          {"crash_hit_3", CrashHit3},
    {"cheering", Cheering},      {"complete appear", CompleteAppear}, {"multimedia_button_click_004", ButtonClick},
    {"music_menu", MenuMusic},   {"music_level", LevelMusic},         {"music_winter", WinterMusic},
    {"music_race", RaceMusic},
    {"star", StarChime},         {"coin", CoinTick},                  {"coins", CoinsLanded},
    {"spot fill", SpotFill},     {"clock tick", ClockTick},
};

}  // namespace

int main(int argc, char** argv) {
  std::string out = CURBSIDE_ASSET_DIR "/audio";
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else {
      std::fprintf(stderr, "usage: synth_audio [--out DIR]\n");
      return 2;
    }
  }
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  if (ec) {
    std::fprintf(stderr, "synth_audio: cannot create %s: %s\n", out.c_str(), ec.message().c_str());
    return 1;
  }
  long total = 0;
  for (const ClipSpec& entry : kClips) {
    auto clip = engine::AudioClip::FromFloats(entry.name, kRate, 1, entry.make());
    std::string path = out + "/" + entry.name + ".wav";
    std::string error;
    if (!clip || !engine::wav::WriteFile16(path, *clip, &error)) {
      std::fprintf(stderr, "synth_audio: %s\n", error.c_str());
      return 1;
    }
    long bytes = long(std::filesystem::file_size(path));
    total += bytes;
    std::printf("%-30s %6.2f s %8ld bytes\n", entry.name, double(clip->length()), bytes);
  }
  std::printf("%d clips, %ld bytes in %s\n", int(std::size(kClips)), total, out.c_str());
  return 0;
}
