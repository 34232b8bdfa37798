#include "settings/SoundsManager.h"

void SoundsManager::Awake() {
  if (!instance) instance = this;
}

// The named clips and players arrive with the sound issue; until then these play nothing.
void SoundsManager::PlayByName(std::string_view) {}
void SoundsManager::StopByName(std::string_view) {}
void SoundsManager::PlayHitSound() {}
