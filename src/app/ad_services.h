// The ad side of a run: the local test ad network (the shipped assets/ads/test_network.json, or
// --ad-network FILE), the cross-promotion package with its banner backdrop, and the device facts
// the ad guards read (--offline: no network reachable; --free-memory MB: the free memory the
// system reports). Headless, full-screen ads close by themselves once they have run. Each ad event
// prints a line "ad KIND EVENT".
#pragma once

#include <memory>
#include <string>

#include "app/cli.h"

namespace sdk {
class LocalAdNetwork;
class PromotionPackage;
}  // namespace sdk

namespace cli {

struct AdOptions {
  std::string networkFile;  // empty: the shipped test network
  bool offline = false;
  int freeMemoryMB = -1;  // -1: what the system says
};

void AddAdOptions(CLI::App& command, AdOptions& options);

class AdServices {
 public:
  // Null, with the reason printed, when the network file cannot be used. Make it after the engine.
  static std::unique_ptr<AdServices> Start(const AdOptions& options, bool headless);
  ~AdServices();
  AdServices(const AdServices&) = delete;
  AdServices& operator=(const AdServices&) = delete;

 private:
  AdServices() = default;
  std::shared_ptr<sdk::LocalAdNetwork> network_;
  std::shared_ptr<sdk::PromotionPackage> promotions_;
  bool deviceChanged_ = false;
};

}  // namespace cli
