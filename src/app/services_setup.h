// The local stand-ins for the SDKs around the game (the two analytics networks with their event
// log, the notification service), installed for one run of the game and removed after it.
#pragma once

#include <memory>
#include <string>

#include "runtime/engine.h"

namespace sdk {
class LocalNotificationService;
}

namespace cli {

class GameServices {
 public:
  // The files live in the data folder named by `dataDirOption` (see ResolveDataDir). A folder that
  // cannot be used (the store reports it) leaves the services in memory for this run. The analytics
  // SDK's dependency check answers what $CURBSIDE_ANALYTICS_DEPENDENCIES says: available (the
  // default), missing, outdated, disabled or unavailable.
  GameServices(engine::Engine& engine, const std::string& dataDirOption);
  ~GameServices();
  GameServices(const GameServices&) = delete;
  GameServices& operator=(const GameServices&) = delete;

 private:
  engine::Engine& engine_;
  std::shared_ptr<sdk::LocalNotificationService> notifications_;
};

}  // namespace cli
