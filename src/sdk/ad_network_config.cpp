/*
 * Builds an AdNetworkConfig from JSON text, starting from the struct's defaults and overwriting
 * just the settings that the text gives. The helpers throw at the first setting they refuse, and
 * ParseAdNetworkConfig turns that into an error text, so a caller gets a complete configuration or
 * none. LoadAdNetworkConfig reads a file, passes its text on and puts the path in front of an
 * error.
 */
#include "sdk/ad_network_config.h"

#include <algorithm>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "platform/files.h"

namespace sdk {

namespace {

using nlohmann::json;

// Refuses a key that is not one of `known`, so that a misspelt setting is reported.
void CheckKeys(const json& object, std::initializer_list<std::string_view> known, std::string_view where) {
  // An empty array has no keys to refuse and find() finds nothing in it, so without this test []
  // would pass as all defaults.
  if (!object.is_object()) throw std::runtime_error(fmt::format("{} must be an object", where));
  for (const auto& [key, value] : object.items()) {
    bool ok = false;
    for (std::string_view k : known) ok = ok || key == k;
    if (!ok) throw std::runtime_error(fmt::format("unknown key '{}' in {}", key, where));
  }
}

// An absent key gives the fallback without a range check. A key that is present must hold a
// number, so null is an error and not a way to ask for the default.
double Number(const json& object, std::string_view key, double fallback, double low, double high, std::string_view where) {
  auto it = object.find(key);
  if (it == object.end()) return fallback;
  if (!it->is_number()) throw std::runtime_error(fmt::format("{}.{} must be a number", where, key));
  double v = it->get<double>();
  // Both ends are allowed: for 0 to 1, a 1 passes and 1.5 is refused. The negated form would
  // refuse a NaN too.
  if (!(v >= low && v <= high))
    throw std::runtime_error(fmt::format("{}.{} is {}, outside {} to {}", where, key, v, low, high));
  return v;
}

// Error texts take the format's key from `where`, so a bad fill is reported as interstitial.fill.
AdFormatConfig ParseFormat(const json& object, std::string_view where) {
  CheckKeys(object, {"fill", "latency", "show_failure", "duration", "close_after"}, where);
  AdFormatConfig f;
  f.fill = Number(object, "fill", f.fill, 0, 1, where);
  f.latency = Number(object, "latency", f.latency, 0, 600, where);
  f.showFailure = Number(object, "show_failure", f.showFailure, 0, 1, where);
  f.duration = Number(object, "duration", f.duration, 0.1, 600, where);
  f.closeAfter = Number(object, "close_after", f.closeAfter, 0, 600, where);
  return f;
}

// Writes straight into `config`; if it throws halfway, the caller drops the whole configuration.
void ParseInitialization(const json& object, AdNetworkConfig& config) {
  CheckKeys(object, {"latency", "fails", "adapters"}, "initialization");
  config.initLatency = Number(object, "latency", config.initLatency, 0, 600, "initialization");
  if (auto it = object.find("fails"); it != object.end()) {
    if (!it->is_boolean()) throw std::runtime_error("initialization.fails must be true or false");
    config.initFails = it->get<bool>();
  }
  if (auto it = object.find("adapters"); it != object.end()) {
    if (!it->is_object()) throw std::runtime_error("initialization.adapters must be an object");
    // A given list replaces the default one instead of adding to it: {} leaves no adapters, and
    // LocalTestAdapter has to be listed again to stay.
    config.adapters.clear();
    for (const auto& [name, state] : it->items()) {
      // A value that is not a string, such as true, equals neither text and ends in the error
      // below.
      if (state == "ready") {
        config.adapters[name] = ads::AdapterState::Ready;
      } else if (state == "not ready") {
        config.adapters[name] = ads::AdapterState::NotReady;
      } else {
        throw std::runtime_error(fmt::format("adapter '{}' must be \"ready\" or \"not ready\"", name));
      }
    }
  }
}

}  // namespace

AdNetworkConfigResult ParseAdNetworkConfig(std::string_view text) {
  try {
    json root = json::parse(text);
    CheckKeys(root, {"seed", "initialization", "formats"}, "the configuration");
    AdNetworkConfig config;
    // The upper limit is the largest 32-bit unsigned value, which a double holds exactly, so the
    // conversion cannot overflow. A fraction is cut off: 1.9 becomes 1.
    config.seed = unsigned(Number(root, "seed", config.seed, 0, 4294967295.0, "the configuration"));
    if (auto it = root.find("initialization"); it != root.end()) ParseInitialization(*it, config);
    if (auto it = root.find("formats"); it != root.end()) {
      CheckKeys(*it, {"banner", "interstitial", "rewarded", "rewarded_interstitial", "app_open"}, "formats");
      for (ads::Format f : {ads::Format::Banner, ads::Format::Interstitial, ads::Format::Rewarded,
                            ads::Format::RewardedInterstitial, ads::Format::AppOpen}) {
        // FormatName must spell the keys as the list above does: an entry under any other spelling
        // would pass the check and never be read here.
        std::string key(ads::FormatName(f));
        if (auto entry = it->find(key); entry != it->end()) config[f] = ParseFormat(*entry, key);
      }
    }
    return {config, {}};
  } catch (const json::parse_error& e) {
    // Where the text stops being JSON, as the level files say it; not the library's own prefix.
    size_t byte = std::min<size_t>(e.byte, text.size()), line = 1, lineStart = 0;
    for (size_t i = 0; i < byte; ++i)
      if (text[i] == '\n') {
        ++line;
        lineStart = i + 1;
      }
    std::string_view what = e.what();
    // Keeps what follows the first ": " after the library's own position, and falls back to a
    // plain "syntax error" if the message has no such part.
    size_t column = what.find(", column ");
    size_t colon = column == std::string_view::npos ? column : what.find(": ", column);
    std::string detail = colon == std::string_view::npos ? "syntax error" : std::string(what.substr(colon + 2));
    return {std::nullopt, fmt::format("not valid JSON at line {}, column {}: {}", line, byte - lineStart, detail)};
  } catch (const std::exception& e) {
    return {std::nullopt, e.what()};
  }
}

AdNetworkConfigResult LoadAdNetworkConfig(const std::string& path) {
  engine::FileText text = engine::ReadRegularFile(path);
  if (!text.text) return {std::nullopt, fmt::format("cannot read '{}': {}", path, text.reason)};
  AdNetworkConfigResult result = ParseAdNetworkConfig(*text.text);
  if (!result.config) result.error = fmt::format("{}: {}", path, result.error);
  return result;
}

}  // namespace sdk
