// Ends a command's run when a scene does not start (its level file refused, its builder failed):
// the failure is kept for the command's one error line and the engine is asked to quit.
#pragma once

#include <string>

#include "runtime/engine.h"

namespace cli {

class SceneFailureWatch {
 public:
  explicit SceneFailureWatch(engine::Engine& engine);
  ~SceneFailureWatch();
  SceneFailureWatch(const SceneFailureWatch&) = delete;
  SceneFailureWatch& operator=(const SceneFailureWatch&) = delete;

  // The first failure's text ("scene 3 'Classic1' failed to build: ..."), empty while all started.
  const std::string& failure() const { return failure_; }

 private:
  int token_ = 0;
  std::string failure_;
};

}  // namespace cli
