// The level-selection panel: opens the page of the current mode, moves the highlight frame to its
// tab and scrolls the mode list to it; on a first run the opening animation plays first.
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"

class LevelPanelsOpening : public engine::ComponentOf<LevelPanelsOpening> {
 public:
  // The panel opened last.
  static engine::Handle<LevelPanelsOpening> ins;

  // -- Set by the scene. The panel's own object carries the opening animation and, as child 0 of
  // child 0, the tab strip whose children are the mode tabs in mode-number order.
  std::vector<engine::ObjectHandle> LevelPanels;  // the level page of each mode, by mode number
  engine::ObjectHandle HighlightedImg;
  engine::ObjectHandle ClassicModeBtn;  // carries a draw-order override for the tutorial
  engine::ObjectHandle lastpanel;
  // The scrolling content: its children are the mode buttons in mode-number order, each with a
  // GetMyName whose savedypos brings it into view.
  engine::ObjectHandle Content;
  // The modes whose page opens only once they are bought (their mode button carries a ModeLocker):
  // while one is locked, a "Mode" left naming it does not open its page.
  std::vector<std::string> LockableModes;

  void CheckWiring(engine::Wiring& wiring) const override;
  void OnEnable() override;
  void OnDisable() override;

  // Bound to a mode tab.
  void OpenLevels(int panelnum);
  void ChangeValue(float ypos);
  void StopAnim();

  int currentModeNumber() const { return a; }
  // Points "Mode" back at the mode whose page the panel shows (Classic before any): a mode card
  // that could not be entered (a locked mode's offer, the opponent mode's not-yet panel) must not
  // leave it naming that mode.
  static void PointModeAtShownPage();

 private:
  void SetAnimationOn(const engine::ObjectHandle& object, bool on);
  bool IsLocked(std::string_view mode) const;
  void MoveHighlightTo(int tab);
  engine::GameObject* Page(int i) const;

  int a = 0;
};
