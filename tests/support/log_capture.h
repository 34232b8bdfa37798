// Collects the engine's log lines for the scope's duration instead of printing them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/log.h"

namespace testing_support {

// Installs a log sink that stores each line with its level, and puts the previous sink back on
// destruction. Captures may nest if they end in reverse order.
class LogCapture {
 public:
  LogCapture() {
    previous_ = engine::log::SetSink(
        [this](engine::LogLevel level, std::string_view line) { lines_.emplace_back(level, std::string(line)); });
  }
  ~LogCapture() { engine::log::SetSink(std::move(previous_)); }
  // The installed sink holds this object's address, and a copy would also restore the previous
  // sink a second time.
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> Lines(engine::LogLevel level) const {
    std::vector<std::string> out;
    for (const auto& [l, text] : lines_)
      if (l == level) out.push_back(text);
    return out;
  }
  std::vector<std::string> Errors() const { return Lines(engine::LogLevel::Error); }

 private:
  engine::LogSink previous_;
  std::vector<std::pair<engine::LogLevel, std::string>> lines_;
};

}  // namespace testing_support
