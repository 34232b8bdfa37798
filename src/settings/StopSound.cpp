/*
 * Disables its own object's audio source, if there is one.
 */
#include "settings/StopSound.h"

#include "platform/audio.h"

void StopSound::Sound_stop() {
  if (auto* source = GetComponent<engine::AudioSource>()) source->SetEnabled(false);
}
