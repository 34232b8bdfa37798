/*
 * Connects the panel's widgets to the stored volumes and to the static control flags. Opening it
 * loads the sliders, shows the matching indicators and swaps the banners; closing it swaps them
 * back and, over a level, announces the effects volume. Volume changes go to the store and
 * straight to the live sound manager's sources. Control choices change only the flags and then
 * invoke `changed`, so listeners can read the new flags during the call.
 */
#include "settings/Settings.h"

#include "ads/AdsManager_AdmobMediation.h"
#include "platform/audio.h"
#include "platform/object_helpers.h"
#include "platform/wiring.h"
#include "settings/SoundsManager.h"
#include "state/PrefKeys.h"
#include "state/RunState.h"

using engine::PlayerPrefs;

bool Settings::isLeft = true;
bool Settings::isRight = false;
bool Settings::isSteering = true;
engine::HandlerList<const Settings::Change&> Settings::changed;
namespace {
// Ties the flags and the listener list to the shared run state, so a reset also drops whoever had
// joined.
const RunStateReset kSettingsReset(Settings::isLeft, Settings::isRight, Settings::isSteering, Settings::changed);
}  // namespace

namespace {

constexpr std::string_view kMainMenuSceneName = "Mainmenu";

using engine::Show;

void SetVolume(const engine::Handle<engine::AudioSource>& source, float volume) {
  if (engine::AudioSource* s = source.get()) s->volume = volume;
}

}  // namespace

bool Settings::InMainMenu() { return engine::SceneManager::GetActiveScene().name == kMainMenuSceneName; }

void Settings::OnEnable() {
  // Set without notifying, so that filling in the stored value does not count as the player moving
  // the slider.
  if (engine::Slider* s = MusicSlider.get())
    s->SetValueWithoutNotify(PlayerPrefs::GetFloat(PrefKeys::Music, PrefKeys::VolumeDefault));
  if (engine::Slider* s = SfxSlider.get())
    s->SetValueWithoutNotify(PlayerPrefs::GetFloat(PrefKeys::Sfx, PrefKeys::VolumeDefault));
  ShowChoiceIndicators();
  if (auto* ads = AdsManager_AdmobMediation::Instance()) {
    // The small banner gives way to the large one only in the main menu; OnDisable mirrors this by
    // bringing it back only there.
    if (InMainMenu()) ads->HideSmallBanner(false);
    ads->ShowBanner(BannerType::LargeBannerType, AdPosition::TopRight);
  }
}

void Settings::OnDisable() {
  if (auto* ads = AdsManager_AdmobMediation::Instance()) {
    ads->HideLargeBanner(false);
    if (InMainMenu()) ads->ShowBanner(BannerType::SmallBannerType, AdPosition::Top);
  }
  // The effects volume is announced only when the panel closes over a level. SetSfx sends no
  // change itself, so listeners hear the final slider value once, not each step of a drag.
  if (InMainMenu()) return;
  if (engine::Slider* sfx = SfxSlider.get()) changed.Invoke({Change::Kind::EffectsVolume, sfx->value()});
}

// Each option has a marked and an unmarked indicator, and exactly one of the two is shown. With
// isRight true, the right side's dot and the left side's anti-dot are on and their counterparts
// off. The side is judged by isRight alone, so isLeft must be kept as its opposite.
void Settings::ShowChoiceIndicators() {
  Show(RiteControlDot, isRight);
  Show(LeftControlAntiDot, isRight);
  Show(RiteControlAntiDot, !isRight);
  Show(LeftControlDot, !isRight);
  Show(SteeringDot, isSteering);
  Show(ArrowAntiDot, isSteering);
  Show(SteeringAntiDot, !isSteering);
  Show(ArrowDot, !isSteering);
}

// -- Volumes ------------------------------------------------------------------------------------

void Settings::SetMusic() {
  engine::Slider* slider = MusicSlider.get();
  if (!slider) return;
  PlayerPrefs::SetFloat(PrefKeys::Music, slider->value());
  // Reads the value back so the slider stands at what the store holds; the source below then gets
  // that same value.
  slider->SetValueWithoutNotify(PlayerPrefs::GetFloat(PrefKeys::Music, PrefKeys::VolumeDefault));
  // With no live sound manager the volume is still stored, only not applied to a source.
  if (SoundsManager* sounds = SoundsManager::instance.get()) SetVolume(sounds->LoopableSource, slider->value());
}

void Settings::SetSfx() {
  engine::Slider* slider = SfxSlider.get();
  if (!slider) return;
  PlayerPrefs::SetFloat(PrefKeys::Sfx, slider->value());
  slider->SetValueWithoutNotify(PlayerPrefs::GetFloat(PrefKeys::Sfx, PrefKeys::VolumeDefault));
  if (SoundsManager* sounds = SoundsManager::instance.get()) {
    // Both sources share the effects volume. GearChangeSound is not set here.
    SetVolume(sounds->SingleShotSource, slider->value());
    SetVolume(sounds->ReverseSoundSource, slider->value());
  }
}

// -- Control choices ----------------------------------------------------------------------------

void Settings::LeftSide() {
  // Both flags are set before the invoke, so a listener never sees left and right chosen together.
  isLeft = true;
  isRight = false;
  changed.Invoke({Change::Kind::Side});
}

void Settings::RightSide() {
  isRight = true;
  isLeft = false;
  changed.Invoke({Change::Kind::Side});
}

void Settings::SideChange(int side) {
  if (side == 1) {
    LeftSide();
  } else {
    RightSide();
  }
}

void Settings::Steering() {
  isSteering = true;
  changed.Invoke({Change::Kind::Control});
}

void Settings::Arrows() {
  isSteering = false;
  changed.Invoke({Change::Kind::Control});
}

void Settings::ChangeSteeringArrows(int Control) {
  // Set from the argument directly, and announced even when the choice is the same as before.
  isSteering = Control == 1;
  changed.Invoke({Change::Kind::Control});
}

// Only the time scale is restored here; the panel itself is not closed by this call.
void Settings::Back() { engine::Time::setTimeScale(1); }

void Settings::CheckWiring(engine::Wiring& wiring) const {
  wiring.Need(MusicSlider, "MusicSlider");
  wiring.Need(SfxSlider, "SfxSlider");
  wiring.Need(RiteControlDot, "RiteControlDot");
  wiring.Need(RiteControlAntiDot, "RiteControlAntiDot");
  wiring.Need(LeftControlDot, "LeftControlDot");
  wiring.Need(LeftControlAntiDot, "LeftControlAntiDot");
  wiring.Need(SteeringDot, "SteeringDot");
  wiring.Need(SteeringAntiDot, "SteeringAntiDot");
  wiring.Need(ArrowDot, "ArrowDot");
  wiring.Need(ArrowAntiDot, "ArrowAntiDot");
}
