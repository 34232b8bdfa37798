// Turns between the pages of level buttons of one mode (the pages of the LevelInfo among its
// object's children) with a forward and a backward button.
#pragma once

#include "platform/engine.h"
#include "state/LevelInfo.h"

class LevelManager : public engine::ComponentOf<LevelManager> {
 public:
  engine::ObjectHandle forward, backward;

  void CheckWiring(engine::Wiring& wiring) const override;
  void Start() override;
  void Forward();
  void Backward();

  int LevelPanelCounter = 0;  // the page shown
  engine::Handle<LevelInfo> CurrentLevel;

 private:
  int PageCount() const;
  void ShowPage(int i, bool shown);
};
