// The first-run pointers of the main menu: a hand on the start button, then on the Classic mode
// button, then on what comes next.
#pragma once

#include "platform/engine.h"

class TutorialManager : public engine::ComponentOf<TutorialManager> {
 public:
  engine::ObjectHandle StartBtn, ClassicModeBtn;
  engine::ObjectHandle StartGesture, LevelGesture, NextGesture;
  // The object that carries the garage orbit camera.
  engine::ObjectHandle GarrageCamBtn;

  void CheckWiring(engine::Wiring& wiring) const override;
  void OnEnable() override;
  void ShowPointer();

 private:
  void SetGarageCameraOn(bool on);
};
