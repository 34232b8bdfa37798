// A small notice over every scene, shown once in a run when the save store reports changes it could
// not write to the device (a full disk, a file size limit, a save file turned read-only), so that
// progress is never lost silently. The game goes on; the store keeps the values and retries.
#pragma once

#include "platform/engine.h"

class SaveNotice : public engine::ComponentOf<SaveNotice> {
 public:
  engine::ObjectHandle panel;  // shown while the notice is up
  float seconds = 6;           // how long it stays, on the real clock (the game may stand still)

  void Update() override;

 private:
  bool told_ = false;
  double hideAt_ = 0;
};

namespace content {

// Makes the notice, on its own canvas over everything and kept across scene changes, unless the run
// has one already. Every scene of the build list calls it after building.
void EnsureSaveNotice();

}  // namespace content
