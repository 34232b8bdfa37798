// Loads the scene "Loading" in the background and releases it once the ad flag chosen by
// "AppOpenShown" is raised (by whoever knows that the start-up ad is done).
#pragma once

#include <memory>

#include "platform/engine.h"

class LoadNewScene : public engine::ComponentOf<LoadNewScene> {
 public:
  // Kept for the whole process.
  static bool Adloaded;
  static bool AdloadSplash;

  void Start() override;

 private:
  engine::Routine LoadInBackground();
  std::shared_ptr<engine::AsyncOperation> load_;
};
