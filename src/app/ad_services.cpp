/*
 * Adds the command-line options for the test ad services and keeps those services installed while
 * the AdServices object lives. Start loads the network settings, adjusts the fake device if asked,
 * then puts the ad network, the promotions and the banner backdrop in their global places. The
 * destructor takes them out again, so the caller must hold the returned object for as long as ads
 * are needed.
 */
#include "app/ad_services.h"

#include <fmt/format.h>

#include <cstdio>

#include "platform/device.h"
#include "sdk/ad_network_config.h"
#include "sdk/banner_backdrop.h"
#include "sdk/local_ad_network.h"
#include "sdk/promotion_package.h"

namespace cli {

void AddAdOptions(CLI::App& command, AdOptions& options) {
  command.add_option("--ad-network", options.networkFile,
                     "The test ad network's settings (fill, latency, failures, durations per format); default "
                     "assets/ads/test_network.json")
      ->check(NotEmpty());
  command.add_flag("--offline", options.offline, "Run as a phone with no network: no ads load");
  command.add_option("--free-memory", options.freeMemoryMB, "The free memory the system reports, in MB")
      ->check(CLI::Range(0, 1 << 20));
}

std::unique_ptr<AdServices> AdServices::Start(const AdOptions& options, bool headless) {
  std::string file = options.networkFile.empty() ? std::string(CURBSIDE_ASSET_DIR) + "/ads/test_network.json"
                                                 : options.networkFile;
  sdk::AdNetworkConfigResult config = sdk::LoadAdNetworkConfig(file);
  if (!config.config) {
    PrintError(fmt::format("--ad-network: {}", config.error));
    // Nothing has been installed or changed yet, so a failed load needs no undoing; the caller
    // must check for null.
    return nullptr;
  }
  std::unique_ptr<AdServices> services(new AdServices());
  // Only a FakeDevice has these fields to override, and it is touched only when one of the options
  // asks for it.
  if (auto* device = dynamic_cast<engine::FakeDevice*>(&engine::device());
      device && (options.offline || options.freeMemoryMB >= 0)) {
    if (options.offline) device->reachability = engine::NetworkReachability::NotReachable;
    // Zero is a real figure here; only a negative one leaves the report alone. 512 MB is written
    // as 512 * 1024 = 524288 kB.
    if (options.freeMemoryMB >= 0)
      device->memoryInfoText = fmt::format("MemAvailable: {} kB\n", static_cast<long long>(options.freeMemoryMB) * 1024);
    services->deviceChanged_ = true;
  }
  services->network_ = std::make_shared<sdk::LocalAdNetwork>(*config.config);
  services->network_->SetClosesByItself(headless);
  services->network_->SetEventSink([](std::string_view line) {
    fmt::print("{}\n", line);
    // Flushed after each line so that a reader on a pipe sees an event at once, not when the
    // buffer fills.
    std::fflush(stdout);
  });
  ads::SetAdNetwork(services->network_);
  // The promotions come from the maker's server: offline there are none. The catalogue is read when
  // the game first asks for a promotion.
  services->promotions_ = options.offline ? std::make_shared<sdk::PromotionPackage>()
                                          : sdk::PromotionPackage::LoadWhenAsked(std::string(CURBSIDE_ASSET_DIR) + "/promotions/catalogue.json");
  services->promotions_->SetClosesByItself(headless);
  Vexa_Handler::Install(services->promotions_);
  BannerHolder::Install(std::make_shared<sdk::BannerBackdrop>());
  return services;
}

AdServices::~AdServices() {
  // Taken out in the reverse of the order in which Start put them in.
  BannerHolder::Install(nullptr);
  Vexa_Handler::Install(nullptr);
  ads::SetAdNetwork(nullptr);
  // The desktop device again, with its own figures.
  if (deviceChanged_) engine::SetDevice(nullptr);
}

}  // namespace cli
