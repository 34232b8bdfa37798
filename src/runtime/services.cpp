// Process-wide services: logging, clocks, random numbers, the device, the store facade, the dispatcher.
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/printable_text.h"
#include "runtime/engine_state.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// [SECTION] Logging

namespace {
// Guards the level and the sink. Write holds it while the sink runs and the mutex is not
// recursive, so a sink must not log, change the level or swap the sink itself.
std::mutex g_logMutex;
LogLevel g_logLevel = LogLevel::Info;
LogSink g_logSink;
}  // namespace

std::string_view log::LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    case LogLevel::Off: return "off";
  }
  return "?";
}

void log::Write(LogLevel level, std::string_view message) {
  std::lock_guard lock(g_logMutex);
  // Relies on LogLevel's enumerators rising in severity; a message exactly at the set level still
  // passes.
  if (level < g_logLevel) return;
  if (g_logSink) {
    // A sink gets the message as it came, without the escaping done for stderr, and takes the
    // place of the stderr line.
    g_logSink(level, message);
    return;
  }
  // Lines carry outside values (file names, level tags, stored texts): written escaped, never raw.
  std::string line = PrintableText(message);
  std::fprintf(stderr, "[%.*s] %.*s\n", int(LevelName(level).size()), LevelName(level).data(), int(line.size()), line.data());
}

void log::SetLevel(LogLevel level) {
  std::lock_guard lock(g_logMutex);
  g_logLevel = level;
}
LogLevel log::Level() { return g_logLevel; }

// Hands back the previous sink so that a caller can restore it later; an empty sink sends output
// to stderr again.
LogSink log::SetSink(LogSink sink) {
  std::lock_guard lock(g_logMutex);
  return std::exchange(g_logSink, std::move(sink));
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Time

double Time::time() {
  EngineState& s = EngineCore::S();
  // Inside a fixed step, time() and deltaTime() both switch to the fixed clock, so the same game
  // code works in either kind of update. The real and unscaled readings ignore the flag.
  return s.inFixedStep ? s.fixedTime : s.gameTime;
}
float Time::deltaTime() {
  EngineState& s = EngineCore::S();
  return s.inFixedStep ? fixedDeltaTime : s.deltaTime;
}
double Time::realtimeSinceStartup() { return EngineCore::S().realTime; }
float Time::unscaledDeltaTime() { return EngineCore::S().unscaledDeltaTime; }
float Time::timeScale() { return EngineCore::S().timeScale; }
void Time::setTimeScale(float scale) { EngineCore::S().timeScale = std::max(0.0f, scale); }
long long Time::frameCount() { return EngineCore::S().frameCount; }

// ---------------------------------------------------------------------------------------------
// [SECTION] Random

void Random::InitState(uint32_t seed) { EngineCore::S().random.seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
  // An empty or reversed range returns its lower end without drawing, so the generator's sequence
  // does not advance. It also keeps the distribution's bounds in order and the subtraction below
  // from overflowing.
  if (maxExclusive <= minInclusive) return minInclusive;
  // The distribution includes both ends, hence the minus one: Range(0, 3) yields 0, 1 or 2.
  std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
  return d(EngineCore::S().random);
}

float Random::Range(float minInclusive, float maxInclusive) {
  if (maxInclusive <= minInclusive) return minInclusive;
  return minInclusive + (maxInclusive - minInclusive) * value();
}

float Random::value() {
  // 24 random bits give every float in [0, 1] on an even grid, 1 included.
  uint32_t bits = EngineCore::S().random() >> 8;
  // Dividing by 16777215, the largest 24-bit number, maps the top draw to exactly 1. A float holds
  // integers of this size exactly, so neither conversion rounds.
  return float(bits) / float((1u << 24) - 1);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Wall clock

namespace {
std::mutex g_clockMutex;
std::function<WallTime()> g_clockSource;
}  // namespace

WallTime WallClock::Now() {
  std::lock_guard lock(g_clockMutex);
  // The source runs under the lock, so it must not call Now or SetSource. An empty source falls
  // back to the system clock.
  return g_clockSource ? g_clockSource() : std::chrono::system_clock::now();
}

void WallClock::SetSource(std::function<WallTime()> source) {
  std::lock_guard lock(g_clockMutex);
  g_clockSource = std::move(source);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Device

namespace {

// The desktop: real memory size from /proc/meminfo, the rest as plain fields.
class DesktopDevice : public FakeDevice {
 public:
  DesktopDevice() {
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    long kb = 0;
    // Reads a label and a number per line: "MemTotal: 16384000 kB" gives 16384000 / 1024 = 16000
    // MB. If the file cannot be opened the loop never runs and memoryMB keeps its inherited value.
    while (meminfo >> key >> kb) {
      if (key == "MemTotal:") {
        memoryMB = int(kb / 1024);
        break;
      }
      // Skips the unit and the line end, so that the next read starts at a label.
      meminfo.ignore(256, '\n');
    }
  }
};

std::unique_ptr<Device> g_device;

}  // namespace

void FakeDevice::OpenURL(const std::string& address) {
  lastOpenedURL = address;
  log::Info("open address {}", address);
}

// Text set in memory wins over the path. The result is null when the file cannot be opened, so
// callers must check it.
std::unique_ptr<std::istream> FakeDevice::OpenMemoryInfo() const {
  if (memoryInfoText) return std::make_unique<std::istringstream>(*memoryInfoText);
  auto file = std::make_unique<std::ifstream>(memoryInfoPath);
  if (!file->is_open()) return nullptr;
  return file;
}

Device& device() {
  if (!g_device) g_device = std::make_unique<DesktopDevice>();
  return *g_device;
}

// Destroys the previous device, so references obtained from device() must not be kept across this
// call. Passing null makes the next device() build a DesktopDevice.
void SetDevice(std::unique_ptr<Device> d) { g_device = std::move(d); }

// ---------------------------------------------------------------------------------------------
// [SECTION] Store facade

PrefsStore& PlayerPrefs::Store() { return *EngineCore::S().prefs; }
// This and the calls below forward to the store in the engine state, which must be in place before
// the first of them.
int32_t PlayerPrefs::GetInt(std::string_view key, int32_t defaultValue) { return Store().GetInt(key, defaultValue); }
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) { return Store().GetFloat(key, defaultValue); }
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) { return Store().GetString(key, defaultValue); }
void PlayerPrefs::SetInt(std::string_view key, int32_t value) { Store().SetInt(key, value); }
void PlayerPrefs::SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
void PlayerPrefs::SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
bool PlayerPrefs::HasKey(std::string_view key) { return Store().HasKey(key); }
void PlayerPrefs::DeleteKey(std::string_view key) { Store().DeleteKey(key); }
bool PlayerPrefs::UnsavedChanges() { return Store().UnsavedChanges(); }

// ---------------------------------------------------------------------------------------------
// [SECTION] Main-thread dispatcher

void MainThreadDispatcher::Enqueue(std::function<void()> action) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(action));
}

void MainThreadDispatcher::Drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return;
    // Takes the whole queue and releases the lock before anything runs, so actions may call
    // Enqueue. With A and B queued, a C added by A waits for the next Drain, which keeps one call
    // from running forever.
    batch.swap(queue_);
  }
  for (auto& action : batch) {
    // Caught per action, so one failure does not stop those queued after it.
    try {
      action();
    } catch (const std::exception& e) {
      log::Error("dispatched action failed: {}", e.what());
    }
  }
}

// During a Drain this counts only what was added since the swap, not the batch still running.
size_t MainThreadDispatcher::Pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

// The shared pointer keeps the dispatcher alive for as long as a caller holds it.
std::shared_ptr<MainThreadDispatcher> MainThread() { return EngineCore::S().dispatcher; }

}  // namespace engine
