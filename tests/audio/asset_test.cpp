// The clips the synthesis tool wrote into assets/audio/: present under the names the game asks
// for, in the shape the mixer expects, and the loops seamless.
#include <algorithm>
#include <cmath>

#include "audio/audio_fixture.h"

using namespace engine;

namespace {

float Rms(const AudioClip& clip, int from, int count) {
  double sum = 0;
  for (int i = from; i < from + count; ++i) sum += double(clip.Sample(i, 0)) * clip.Sample(i, 0);
  return float(std::sqrt(sum / count));
}

}  // namespace

TEST_F(AudioTest, EveryClipTheGameNamesIsInTheAssets) {
  AudioClips::SetDirectory(CURBSIDE_ASSET_DIR "/audio");
  struct Case {
    const char* name;
    float minSeconds, maxSeconds;
    enum { Once, GatedLoop, Loop } kind;  // a gated loop (the beeper) is silent at its seam
  } cases[] = {
      {"engine_loop", 1, 4, Case::Loop},
      {"reverse_beeper", 0.5f, 2, Case::GatedLoop},
      {"gear_change", 0.05f, 0.5f, Case::Once},
      {"crash_hit_1", 0.2f, 1.5f, Case::Once},
      {"crash_hit_2", 0.2f, 1.5f, Case::Once},
      {"crash_hit_3", 0.2f, 1.5f, Case::Once},
      {"cheering", 2, 6, Case::Once},
      {"complete appear", 0.5f, 3, Case::Once},
      {"multimedia_button_click_004", 0.02f, 0.3f, Case::Once},
      {"music_menu", 60, 90, Case::Loop},
      {"music_level", 60, 90, Case::Loop},
      {"music_winter", 60, 90, Case::Loop},
      {"music_race", 60, 90, Case::Loop},
      {"star", 0.2f, 1.5f, Case::Once},
      {"coin", 0.05f, 0.5f, Case::Once},
      {"coins", 0.2f, 1.5f, Case::Once},
      {"spot fill", 0.3f, 1.5f, Case::Once},
      {"clock tick", 0.05f, 0.5f, Case::Once},
  };
  for (const Case& c : cases) {
    auto clip = AudioClips::Load(c.name);
    ASSERT_TRUE(clip) << c.name;
    EXPECT_EQ(clip->channels(), 1) << c.name;
    EXPECT_EQ(clip->frequency(), 22050) << c.name;
    EXPECT_GE(clip->length(), c.minSeconds) << c.name;
    EXPECT_LE(clip->length(), c.maxSeconds) << c.name;
    float peak = 0, step = 0;
    for (int i = 0; i < clip->samples(); ++i) {
      peak = std::max(peak, std::fabs(clip->Sample(i, 0)));
      if (i > 0) step = std::max(step, std::fabs(clip->Sample(i, 0) - clip->Sample(i - 1, 0)));
    }
    EXPECT_GT(peak, 0.3f) << c.name << " is audible";
    EXPECT_LT(peak, 0.95f) << c.name << " leaves headroom for the mix";
    if (c.kind == Case::Once) continue;
    // Across the seam the signal moves no more than it does anywhere inside, and is as loud on
    // both sides of it.
    int n = clip->samples(), window = n / 40;
    float seam = std::fabs(clip->Sample(0, 0) - clip->Sample(n - 1, 0));
    EXPECT_LE(seam, step) << c.name;
    if (c.kind == Case::GatedLoop) continue;
    float head = Rms(*clip, 0, window), tail = Rms(*clip, n - window, window);
    EXPECT_GT(head, 0.5f * tail) << c.name;
    EXPECT_LT(head, 2.0f * tail) << c.name;
  }
  EXPECT_EQ(Warnings(), 0);
}
