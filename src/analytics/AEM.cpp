#include "analytics/AEM.h"

#include <fmt/format.h>

#include <algorithm>

#include "state/RunState.h"

AEM::State AEM::s_;
const RunStateReset AEM::runStateReset_(s_);

std::string EventNameText(Events_Names name) {
  switch (name) {
    case Events_Names::None:
      return "None";
    case Events_Names::menu_button:
      return "menu_button";
  }
  return std::to_string(int32_t(name));
}

std::string ValueText(const engine::AnalyticsValue& value) {
  if (auto* text = std::get_if<std::string>(&value)) return *text;
  if (auto* flag = std::get_if<bool>(&value)) return *flag ? "true" : "false";
  if (auto* whole = std::get_if<int>(&value)) return std::to_string(*whole);
  return fmt::format("{}", std::get<double>(value));  // the shortest text that reads back exactly
}

namespace {

// Puts the entry into the map: a name already there keeps its place and takes the new value.
void Put(engine::AnalyticsParameters& map, const Data& d) {
  auto it = std::find_if(map.begin(), map.end(), [&](const auto& entry) { return entry.first == d.keyV; });
  if (it != map.end()) {
    it->second = d.val;
  } else {
    map.emplace_back(d.keyV, d.val);
  }
}

}  // namespace

void AEM::SetSettingsLoader(std::function<std::optional<GlobalSettingsAsset>()> loader) {
  s_.loader = std::move(loader);
  s_.gso.reset();
}

void AEM::Reset() { s_.Clear(); }

void AEM::LoadSettings() {
  if (s_.gso) return;
  // A failed load leaves gso unset and is tried again at the next send.
  s_.gso = s_.loader ? s_.loader() : GlobalSettingsAsset::Load("GlobalSO");
}

void AEM::CopyGlobalSwitches() {
  LoadSettings();
  if (!s_.gso) return;  // the switches keep their last values (off at start)
  s_.EngineActiveGlobal = s_.gso->engineGlobalActive;
  s_.FirebaseActiveGlobal = s_.gso->firebaseGlobalActive;
}

void AEM::SendEvent(Events_Names analyticsEventName, const std::vector<Data>& data) {
  s_.eventToSend = analyticsEventName;
  ConvertDataToSendableLimit(data);
  SubmitEvent(!data.empty());
}

void AEM::SendButtonEvent(Events_Names analyticsEventName, bool engineActive, bool firebaseActive,
                          const std::vector<Data>& data) {
  s_.eventToSend = analyticsEventName;
  s_.EngineIndividualActive = engineActive;
  s_.FirebaseIndividualActive = firebaseActive;
  ConvertDataToSendableLimit(data);
  SubmitButtonEvent();
}

void AEM::ConvertDataToSendableLimit(const std::vector<Data>& data) {
  LoadSettings();
  if (data.empty() || !s_.gso) return;
  // The limits count positions in the list, not distinct names: a repeated name still uses one up.
  for (size_t i = 0; i < data.size(); ++i) {
    if (int64_t(i) < s_.gso->engineEventParametersLimit) Put(s_._dataDictionaryEngine, data[i]);
    if (int64_t(i) < s_.gso->firebaseEventParametersLimit) Put(s_._dataDictionaryFirebase, data[i]);
  }
  for (const auto& [name, value] : s_._dataDictionaryFirebase) s_._dataList.push_back({name, ValueText(value)});
}

void AEM::SubmitEvent(bool carriedParameters) {
  // None sends nothing, and leaves nothing behind for the next event either.
  if (s_.eventToSend == Events_Names::None) return ClearData();
  CopyGlobalSwitches();
  std::string name = EventNameText(s_.eventToSend);
  if (carriedParameters) {
    if (!s_._dataDictionaryEngine.empty() && s_.EngineActiveGlobal)
      engine::Analytics::CustomEvent(name, s_._dataDictionaryEngine);
    if (!s_._dataList.empty() && s_.FirebaseActiveGlobal) engine::FirebaseAnalytics::LogEvent(name, s_._dataList);
  } else {
    if (s_.EngineActiveGlobal) engine::Analytics::CustomEvent(name);
    if (s_.FirebaseActiveGlobal) engine::FirebaseAnalytics::LogEvent(name);
  }
  ClearData();
}

void AEM::SubmitButtonEvent() {
  if (s_.eventToSend == Events_Names::None) return ClearData();
  CopyGlobalSwitches();
  std::string name = EventNameText(s_.eventToSend);
  bool engineOn = s_.EngineActiveGlobal && s_.EngineIndividualActive;
  bool firebaseOn = s_.FirebaseActiveGlobal && s_.FirebaseIndividualActive;
  if (!s_._dataDictionaryEngine.empty() && engineOn) engine::Analytics::CustomEvent(name, s_._dataDictionaryEngine);
  if (s_._dataList.empty()) {
    // With parameters that Firebase's limit left out, the engine's network gets this form as well.
    if (engineOn) engine::Analytics::CustomEvent(name);
    if (firebaseOn) engine::FirebaseAnalytics::LogEvent(name);
  } else if (firebaseOn) {
    engine::FirebaseAnalytics::LogEvent(name, s_._dataList);
  }
  ClearData();
}

void AEM::ClearData() {
  s_._dataDictionaryEngine.clear();
  s_._dataDictionaryFirebase.clear();
  s_._dataList.clear();
  s_.eventToSend = Events_Names::None;
}
