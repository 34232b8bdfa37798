// The settings panel, in the main menu and over a level: music and effect volumes (stored at once
// and applied to the sound manager's sources) and the driving-control choices (side and kind),
// which last for the running process. It also swaps the banner ads while it is open. Whatever
// follows the settings (the level's HUD, the level's car) joins `changed`: the panel includes none
// of them.
#pragma once

#include "platform/engine.h"
#include "platform/ui_widgets.h"

class Settings : public engine::ComponentOf<Settings> {
 public:
  // Control layout, back to left-hand steering-wheel controls at every start (never saved).
  static bool isLeft;
  static bool isRight;
  static bool isSteering;

  struct Change {
    enum class Kind {
      Side,           // isLeft and isRight changed
      Control,        // isSteering changed
      EffectsVolume,  // the panel closed over a level with this effects volume
    };
    Kind kind;
    float volume = 0;  // EffectsVolume only
  };
  // Told of every change as it happens; main thread only.
  static engine::HandlerList<const Change&> changed;

  // -- Set by the scene.
  engine::Handle<engine::Slider> MusicSlider;  // 0..1
  engine::Handle<engine::Slider> SfxSlider;    // 0..1
  // Marked and unmarked indicators of each option.
  engine::ObjectHandle RiteControlDot, RiteControlAntiDot;
  engine::ObjectHandle LeftControlDot, LeftControlAntiDot;
  engine::ObjectHandle SteeringDot, SteeringAntiDot;
  engine::ObjectHandle ArrowDot, ArrowAntiDot;

  void CheckWiring(engine::Wiring& wiring) const override;
  void OnEnable() override;
  void OnDisable() override;

  void SetMusic();
  void SetSfx();
  void LeftSide();
  void RightSide();
  // 1 chooses left, any other value right.
  void SideChange(int side);
  void Steering();
  void Arrows();
  // 1 chooses the steering wheel, any other value the arrows.
  void ChangeSteeringArrows(int Control);
  // The panel's back button: the game runs again.
  void Back();

  // Shows the indicators that match the current flags. The panel does this when it opens; the
  // choice operations leave it to whoever binds them.
  void ShowChoiceIndicators();

 private:
  static bool InMainMenu();
};
