// Facts about the phone or desktop the game runs on, behind one replaceable interface.
#pragma once

#include <istream>
#include <memory>
#include <optional>
#include <string>

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };
enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

// The platform's "never sleep" sleep time-out value.
constexpr int kSleepTimeoutNeverSleep = -1;

class Device {
 public:
  virtual ~Device() = default;
  // Installed memory in megabytes.
  virtual int SystemMemorySize() const = 0;
  virtual NetworkReachability internetReachability() const = 0;
  virtual void Vibrate() = 0;
  virtual ScreenOrientation orientation() const = 0;
  virtual void SetOrientation(ScreenOrientation orientation) = 0;
  virtual int sleepTimeout() const = 0;
  virtual void SetSleepTimeout(int timeout) = 0;
  virtual int QualityLevel() const = 0;
  virtual void SetQualityLevel(int level) = 0;
  virtual void OpenURL(const std::string& address) = 0;
  // The system's memory figures file ("/proc/meminfo"), opened for reading; null when it does not
  // exist.
  virtual std::unique_ptr<std::istream> OpenMemoryInfo() const = 0;
};

// The installed device; a desktop device until replaced.
Device& device();
// Installs a device (tests install scripted ones); null restores the desktop device.
void SetDevice(std::unique_ptr<Device> device);

// A device whose facts are plain fields: the desktop default and the base for tests.
class FakeDevice : public Device {
 public:
  int memoryMB = 8192;
  NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  int vibrations = 0;
  ScreenOrientation screenOrientation = ScreenOrientation::LandscapeLeft;
  int sleep = 0;
  int quality = 2;
  std::string lastOpenedURL;
  // The memory figures file: this text when set, else the file at this path.
  std::optional<std::string> memoryInfoText;
  std::string memoryInfoPath = "/proc/meminfo";

  int SystemMemorySize() const override { return memoryMB; }
  NetworkReachability internetReachability() const override { return reachability; }
  void Vibrate() override { ++vibrations; }
  ScreenOrientation orientation() const override { return screenOrientation; }
  void SetOrientation(ScreenOrientation o) override { screenOrientation = o; }
  int sleepTimeout() const override { return sleep; }
  void SetSleepTimeout(int t) override { sleep = t; }
  int QualityLevel() const override { return quality; }
  void SetQualityLevel(int level) override { quality = level; }
  void OpenURL(const std::string& address) override;
  std::unique_ptr<std::istream> OpenMemoryInfo() const override;
};

}  // namespace engine
