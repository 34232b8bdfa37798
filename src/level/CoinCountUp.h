// The complete panel's coin total counting up: while it counts, a second label in the same place
// shows the running amount with a coin tick per step, and the level's own amount label (which
// already holds the true total) is shown again once the count reaches it. The count follows that
// label, so a doubled reward counts on to the new total. Sits on the total's row.
#pragma once

#include "platform/engine.h"

class CoinCountUp : public engine::ComponentOf<CoinCountUp> {
 public:
  engine::ObjectHandle amount;    // the label the level writes
  engine::ObjectHandle counting;  // the label that counts, hidden when idle
  float seconds = 1.0f;           // for a count of any length
  float tickSeconds = 0.07f;      // at most one coin tick this often

  // Counts from `from` up to the amount label's value.
  void Count(int from);
  bool running() const { return running_; }
  int shownValue() const { return shown_; }

  void Update() override;

 private:
  int Target() const;
  void Finish();

  bool running_ = false;
  int from_ = 0, shown_ = 0;
  float elapsed_ = 0, sinceTick_ = 0;
};
