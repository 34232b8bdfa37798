/*
 * Creates a sound manager with four audio sources, one on its own object and three on child
 * objects, and hands it the sources and the loaded clips. Each source has its own object or role,
 * so a looping sound and a single effect can play together.
 */
#include "content/sound_setup.h"

#include <string>

namespace content {

namespace {

engine::AudioSource* Source(engine::GameObject* object, std::string_view clip, bool loop) {
  auto* source = object->AddComponent<engine::AudioSource>();
  // An empty name leaves the source without a clip, as for the effects source, whose sounds are
  // supplied later.
  if (!clip.empty()) source->clip = engine::AudioClips::Load(clip);
  source->loop = loop;
  source->playOnAwake = false;
  return source;
}

}  // namespace

SoundsManager* BuildSoundsManager(std::string_view music) {
  engine::GameObject* root = engine::GameObject::Create("SoundsManager");
  engine::AudioSource* effects = Source(root, {}, false);
  auto child = [root](const char* name) { return engine::GameObject::Create(name, &root->transform()); };
  engine::AudioSource* loop = Source(child("Music"), music, true);
  engine::AudioSource* beeper = Source(child("ReverseBeeper"), "reverse_beeper", true);
  engine::AudioSource* gear = Source(child("GearChange"), "gear_change", false);

  // The manager is added last, so that its sources exist when it wakes.
  auto* sounds = root->AddComponent<SoundsManager>();
  sounds->SingleShotSource = effects;
  sounds->LoopableSource = loop;
  sounds->ReverseSoundSource = beeper;
  sounds->GearChangeSound = gear;
  for (const char* name : {"complete appear", "multimedia_button_click_004", "cheering", "star", "coin", "coins", "spot fill", "clock tick"})
    sounds->allClips.push_back(engine::AudioClips::Load(name));
  // Clips that fail to load are left out, so hitClips holds no null entries and may have fewer
  // than three.
  for (const char* name : {"crash_hit_1", "crash_hit_2", "crash_hit_3"})
    if (AudioClipPtr clip = engine::AudioClips::Load(name)) sounds->hitClips.push_back(clip);
  return sounds;
}

}  // namespace content
