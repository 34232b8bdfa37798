// An engine stepped by hand with the local test ad network in scripted mode (the test fires each
// callback), a device whose memory figure and reachability the test sets, and the ad objects of the
// first scene built as the game builds them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <functional>
#include <thread>
#include <vector>

#include "ads/AdsManager_AdmobMediation.h"
#include "ads/GarrageAdManger.h"
#include "ads/ResessionADMngr.h"
#include "ads/_ads_manager.h"
#include "content/ad_objects.h"
#include "platform/engine.h"
#include "runtime/engine.h"
#include "runtime/headless_runner.h"
#include "runtime/ui_system.h"
#include "sdk/local_ad_network.h"
#include "support/log_capture.h"

namespace ads_test {

// Records the pause and focus changes the app goes through.
class AppProbe : public engine::ComponentOf<AppProbe> {
 public:
  std::vector<std::string> seen;
  void OnApplicationPause(bool paused) override { seen.push_back(paused ? "pause" : "resume"); }
  void OnApplicationFocus(bool focused) override { seen.push_back(focused ? "focus" : "blur"); }
};

inline sdk::AdNetworkConfig QuickNetwork() {
  sdk::AdNetworkConfig config;
  for (auto& f : config.formats) {
    f.latency = 0.1;
    f.duration = 2;
    f.closeAfter = 1;
  }
  config.initLatency = 0.1;
  return config;
}

class AdsTest : public ::testing::Test {
 public:
  engine::Engine engine;
  engine::HeadlessRunner runner{engine, 0.02f};
  engine::UiSystem ui;
  testing_support::LogCapture log;
  engine::FakeDevice* device = nullptr;
  std::shared_ptr<sdk::LocalAdNetwork> network;
  AdsManager_AdmobMediation* ads = nullptr;
  const std::thread::id mainThread = std::this_thread::get_id();

  void SetUp() override {
    auto d = std::make_unique<engine::FakeDevice>();
    d->memoryInfoText = MemInfo(2048);
    device = d.get();
    engine::SetDevice(std::move(d));
    ui.Install();
  }
  void TearDown() override {
    ads::SetAdNetwork(nullptr);
    network.reset();  // its worker ends before the test's members do
    engine::SetDevice(nullptr);
  }

  static std::string MemInfo(long long freeMB) {
    return "MemTotal:        4000000 kB\nMemFree:          100000 kB\nMemAvailable:   " + std::to_string(freeMB * 1024) +
           " kB\n";
  }
  void SetFreeMemoryKB(long long kb) { device->memoryInfoText = "MemAvailable: " + std::to_string(kb) + " kB\n"; }

  void InstallNetwork(sdk::AdNetworkConfig config = QuickNetwork(),
                      sdk::LocalAdNetwork::Timing timing = sdk::LocalAdNetwork::Timing::Scripted) {
    network = std::make_shared<sdk::LocalAdNetwork>(config, timing);
    ads::SetAdNetwork(network);
  }

  // The game's ad objects; `configure` runs before the manager starts.
  template <class F>
  void BuildAds(F configure) {
    ads = content::BuildAdObjects();
    configure(*ads);
  }
  void BuildAds() {
    BuildAds([](AdsManager_AdmobMediation&) {});
  }

  // Builds the ad objects, lets the start-up routine run and completes the SDK's start-up.
  template <class F>
  void StartAds(F configure) {
    if (!network) InstallNetwork();
    BuildAds(configure);
    runner.RunFor(0.15);
    ASSERT_TRUE(network->Fire("sdk initialized"));
    runner.Step();  // the dispatcher hands the completion to the main thread
    ASSERT_EQ(ads->initilizeStatus.load(), InitilizeStatus::Initilized);
  }
  void StartAds() {
    StartAds([](AdsManager_AdmobMediation&) {});
  }
  // The same on a timed network: the start-up completes by itself.
  void StartAdsTimed() {
    BuildAds();
    runner.RunFor(1);
    ASSERT_EQ(ads->initilizeStatus.load(), InitilizeStatus::Initilized);
  }
  bool Pending(const std::string& label) const {
    for (const auto& p : network->Pending())
      if (p == label) return true;
    return false;
  }
  std::vector<std::string> DebugLines() const {
    std::vector<std::string> out;
    for (const auto& l : log.Lines(engine::LogLevel::Info))
      if (l.rfind("Admob Log :", 0) == 0) out.push_back(l.substr(11));
    return out;
  }
  bool Logged(const std::string& line) const {
    for (const auto& l : DebugLines())
      if (l == line) return true;
    return false;
  }
};

}  // namespace ads_test
