// The game's sound component: music, effects, reversing beeper and gear click.
#pragma once

#include <string_view>

#include "platform/audio.h"
#include "platform/engine.h"

class SoundsManager : public engine::ComponentOf<SoundsManager> {
 public:
  // The live sound manager; it records itself only if none is live.
  static inline engine::Handle<SoundsManager> instance;

  // The players, set by the scene: the music loop, single shots, the reversing beeper, the gear click.
  engine::Handle<engine::AudioSource> LoopableSource, SingleShotSource, ReverseSoundSource, GearChangeSound;

  void Awake() override;

  // Named effects and the random hit clip; the players behind them come with the sound issue.
  void PlayByName(std::string_view name);
  void StopByName(std::string_view name);
  void PlayHitSound();
};
