/*
 * Turns the tick costs collected by FrameStats into a short text report. Summary splits the costs
 * into three columns, has each one sorted and reduced to a mean and two percentiles, and ends with
 * the frame count and peak memory.
 */
#include "runtime/frame_stats.h"

#include <fmt/format.h>
#include <sys/resource.h>

#include <algorithm>

namespace engine {

namespace {

std::string Duration(double seconds) {
  if (seconds < 1e-3) return fmt::format("{:.1f}us", seconds * 1e6);
  return fmt::format("{:.2f}ms", seconds * 1e3);
}

// Takes its own copy because it sorts the values.
std::string Row(const char* name, std::vector<double> values) {
  if (values.empty()) return fmt::format("STATS {:<6} no frames\n", name);
  double sum = 0;
  for (double v : values) sum += v;
  std::sort(values.begin(), values.end());
  // Picks an existing value without interpolating: of 10 sorted values, p50 is index 5 and p99 is
  // index 9 (9.9 cut down).
  auto at = [&](double q) { return values[std::min(values.size() - 1, size_t(q * double(values.size())))]; };
  return fmt::format("STATS {:<6} mean={} p50={} p99={}\n", name, Duration(sum / double(values.size())),
                     Duration(at(0.5)), Duration(at(0.99)));
}

}  // namespace

// The columns are ranked separately, so the p99 frame and the p99 render may come from different
// ticks.
std::string FrameStats::Summary() const {
  std::vector<double> frame, fixed, render;
  for (const FrameCost& c : costs_) {
    frame.push_back(c.frame);
    fixed.push_back(c.fixed);
    render.push_back(c.render);
  }
  return Row("frame", frame) + Row("fixed", fixed) + Row("render", render) +
         fmt::format("STATS frames={} peak_memory={:.1f}MiB\n", costs_.size(), double(PeakMemoryBytes()) / (1024.0 * 1024.0));
}

long long PeakMemoryBytes() {
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
  return static_cast<long long>(usage.ru_maxrss) * 1024;  // kibibytes on Linux
}

}  // namespace engine
