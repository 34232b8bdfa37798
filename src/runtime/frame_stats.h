// What each frame costs, for `--stats`: the engine times every tick (the whole frame, its fixed
// steps, its render) into a FrameStats when one is installed, and the summary gives the mean, the
// median and the 99th percentile of each, with the process's peak memory.
//
//   engine::FrameStats stats;
//   engine.SetFrameStats(&stats);        // null stops the timing; without it nothing is timed
//   ... run ...
//   fmt::print("{}", stats.Summary());
#pragma once

#include <string>
#include <vector>

namespace engine {

// The wall-clock seconds of one tick's parts.
struct FrameCost {
  double frame = 0;
  double fixed = 0;   // fixed-updates and physics steps (0 when the frame had none)
  double render = 0;  // the systems' render (drawing, and the headless mixer)
};

class FrameStats {
 public:
  void Add(const FrameCost& cost) { costs_.push_back(cost); }
  size_t frames() const { return costs_.size(); }

  // Lines of the form "STATS frame mean=4.1us p50=3.9us p99=8.0us" for the frame, the fixed steps
  // and the render, then "STATS frames=N peak_memory=23.4MiB".
  std::string Summary() const;

 private:
  std::vector<FrameCost> costs_;
};

// The most resident memory the process has held so far, in bytes (0 where it cannot be read).
long long PeakMemoryBytes();

}  // namespace engine
