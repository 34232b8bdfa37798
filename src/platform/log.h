// The one logger: levels, a replaceable sink, fmt-style formatting.
#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

using LogSink = std::function<void(LogLevel, std::string_view)>;

namespace log {

void Write(LogLevel level, std::string_view message);
// Lines below this level are dropped. Default: Info.
void SetLevel(LogLevel level);
LogLevel Level();
// Replaces where lines go (stderr by default); returns the previous sink. An empty sink restores stderr.
LogSink SetSink(LogSink sink);
std::string_view LevelName(LogLevel level);

template <class... Args>
void Debug(fmt::format_string<Args...> f, Args&&... args) {
  if (Level() <= LogLevel::Debug) Write(LogLevel::Debug, fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args>
void Info(fmt::format_string<Args...> f, Args&&... args) {
  if (Level() <= LogLevel::Info) Write(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args>
void Warning(fmt::format_string<Args...> f, Args&&... args) {
  if (Level() <= LogLevel::Warning) Write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args>
void Error(fmt::format_string<Args...> f, Args&&... args) {
  if (Level() <= LogLevel::Error) Write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
}

}  // namespace log
}  // namespace engine
