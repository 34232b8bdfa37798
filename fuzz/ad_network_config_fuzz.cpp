// The test ad network's configuration: whatever the text, it is refused with a reason or read into
// settings inside their documented ranges; nothing escapes.
#include <cmath>

#include "fuzz/fuzz_driver.h"
#include "sdk/ad_network_config.h"

namespace {

// Both bounds are included. NaN and the infinities fail, so a number that overflowed while being
// read cannot pass as in range.
bool Within(double v, double low, double high) { return std::isfinite(v) && v >= low && v <= high; }

// An exception that leaves the parser is not caught here: it ends in an abort, which the driver's
// signal handler turns into a crash file.
void Run(std::string_view text) {
  sdk::AdNetworkConfigResult r = sdk::ParseAdNetworkConfig(text);
  // Also fails when both are absent, so a refusal without a reason counts as a fault.
  fuzz::Check(bool(r.config) == r.error.empty(), "a configuration or a reason, not both");
  if (!r.config) return;
  fuzz::Check(Within(r.config->initLatency, 0, 600), "the start-up latency lies in its range");
  for (const sdk::AdFormatConfig& f : r.config->formats) {
    fuzz::Check(Within(f.fill, 0, 1) && Within(f.showFailure, 0, 1), "chances lie in 0..1");
    fuzz::Check(Within(f.latency, 0, 600) && Within(f.duration, 0.1, 600) && Within(f.closeAfter, 0, 600),
                "times lie in their ranges");
  }
}

}  // namespace

int main(int argc, char** argv) {
  fuzz::Target target;
  target.name = "ad_network_config";
  // This seed sits on the edges checked above: latency 0, duration 0.1 and close_after 600.
  target.seeds = {fuzz::ReadSeed(CURBSIDE_ASSET_DIR "/ads/test_network.json"),
                  R"({"seed": 7, "initialization": {"latency": 0, "fails": true, "adapters": {"A": "not ready"}},
                      "formats": {"banner": {"fill": 0.5}, "rewarded": {"duration": 0.1, "close_after": 600}}})"};
  // 600.0000001 is just past the upper limit for times, 1e999 overflows a double, and
  // 18446744073709551616 is 2^64, one more than a 64-bit unsigned integer holds.
  target.dictionary = {"1e999", "-1e999", "1e-320", "-0", "NaN", "null", "true", "false", "\"\"", "[]", "{}",
                       "4294967296", "18446744073709551616", "-1", "600.0000001", "\"ready\"", "\"not ready\"",
                       "\"fill\"", "\"latency\"", "\"duration\"", "\"close_after\"", "\"show_failure\"", "\"seed\"",
                       "\"formats\"", "\"initialization\"", "\"adapters\"", "\"app_open\"", "\"\\u0000\""};
  target.maxBytes = 64 << 10;
  target.run = Run;
  return fuzz::Main(argc, argv, std::move(target));
}
