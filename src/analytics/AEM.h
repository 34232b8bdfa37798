// The analytics event manager: sends one named event, with optional parameters, to the engine's
// analytics service and to Firebase at once, each cut to that network's parameter limit and each
// under the global switches of the analytics settings ("GlobalSO") and, for event buttons, the
// button's own switches. Events are members of Events_Names; the text sent is the member's name.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/analytics.h"
#include "state/GlobalSettingsAsset.h"

class RunStateReset;

// The events the manager can send. None stands for no event: every send ignores it.
enum class Events_Names : int32_t {
  None = 0,
  menu_button = 1,  // a menu button was pressed; its parameter names the button
};
// The member's name, the text sent as the event's name; the number for a value without a member.
std::string EventNameText(Events_Names name);

enum class AnalyticsNetwork { Engine = 0, Firebase = 1 };

enum class DebugType { Success = 0, Error = 1, Warning = 2 };

// Debug record of one sent event, for a debug view of the events sent; nothing fills it yet.
struct History {
  AnalyticsNetwork network = AnalyticsNetwork::Engine;
  std::string eventSent;
  std::string parameters;
  std::string timestamp;
  DebugType eventStatus = DebugType::Success;
};

// One parameter of an event. The engine's network receives the value as it is, Firebase its text.
struct Data {
  std::string keyV;
  engine::AnalyticsValue val;

  static Data AddData(std::string key, engine::AnalyticsValue value) { return {std::move(key), std::move(value)}; }
  friend bool operator==(const Data&, const Data&) = default;
};

// The text form of a value, as Firebase receives it.
std::string ValueText(const engine::AnalyticsValue& value);

class AEM {
 public:
  AEM() = delete;

  // Sends under the global switches only.
  static void SendEvent(Events_Names analyticsEventName, const std::vector<Data>& data = {});
  // Sends under the global switches and these individual ones (kept until the next button event).
  static void SendButtonEvent(Events_Names analyticsEventName, bool engineActive, bool firebaseActive,
                              const std::vector<Data>& data = {});

  // Where the settings come from: the asset "GlobalSO" unless replaced (tests). An empty loader
  // restores the asset. The settings are loaded again at the next send.
  static void SetSettingsLoader(std::function<std::optional<GlobalSettingsAsset>()> loader);
  // Every static back to its start value.
  static void Reset();

 private:
  static void ConvertDataToSendableLimit(const std::vector<Data>& data);
  static void SubmitEvent(bool carriedParameters);
  static void SubmitButtonEvent();
  static void ClearData();
  static void LoadSettings();
  static void CopyGlobalSwitches();

  // The manager's whole state, kept for the process; after every send the maps and the list are
  // empty and eventToSend is None.
  struct State {
    engine::AnalyticsParameters _dataDictionaryEngine;
    engine::AnalyticsParameters _dataDictionaryFirebase;  // in insertion order
    std::vector<engine::FirebaseParameter> _dataList;
    bool FirebaseActiveGlobal = false;
    bool FirebaseIndividualActive = false;
    bool EngineActiveGlobal = false;
    bool EngineIndividualActive = false;
    std::optional<GlobalSettingsAsset> gso;
    Events_Names eventToSend = Events_Names::None;
    std::function<std::optional<GlobalSettingsAsset>()> loader;
    void Clear() { *this = State{}; }
  };
  static State s_;
  static const RunStateReset runStateReset_;
};
