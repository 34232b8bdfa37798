// What the local test ad network does per ad format: how often a load fills, how long it takes,
// how often a show fails, how long a full-screen ad stays up. Read from a JSON file
// (assets/ads/test_network.json is the shipped one):
//
//   { "seed": 1,
//     "initialization": { "latency": 0.3, "fails": false,
//                         "adapters": { "LocalTestAdapter": "ready", "PartnerAdapter": "not ready" } },
//     "formats": { "interstitial": { "fill": 1.0, "latency": 0.5, "show_failure": 0.0,
//                                    "duration": 5, "close_after": 3 }, ... } }
//
// Format keys: "banner", "interstitial", "rewarded", "rewarded_interstitial", "app_open". Every key
// is optional; an unknown key or a value out of range is an error, so a typo is never ignored.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ads.h"

namespace sdk {

struct AdFormatConfig {
  double fill = 1.0;         // chance that a load fills, 0..1
  double latency = 0.5;      // seconds of real time before a load answers
  double showFailure = 0.0;  // chance that a show fails, 0..1
  double duration = 5.0;     // seconds a full-screen ad runs (a rewarded video's countdown)
  double closeAfter = 3.0;   // seconds before an interstitial's close button appears
};

struct AdNetworkConfig {
  unsigned seed = 1;
  double initLatency = 0.3;
  bool initFails = false;  // the start-up completes without a status
  std::map<std::string, ads::AdapterState> adapters{{"LocalTestAdapter", ads::AdapterState::Ready}};
  std::array<AdFormatConfig, 5> formats{};  // by ads::Format

  AdFormatConfig& operator[](ads::Format f) { return formats[size_t(f)]; }
  const AdFormatConfig& operator[](ads::Format f) const { return formats[size_t(f)]; }
};

struct AdNetworkConfigResult {
  std::optional<AdNetworkConfig> config;
  std::string error;  // why the text was refused
};

AdNetworkConfigResult ParseAdNetworkConfig(std::string_view json);
// Reads and parses a file; the error names the file.
AdNetworkConfigResult LoadAdNetworkConfig(const std::string& path);

}  // namespace sdk
