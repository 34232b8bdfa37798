#include "analytics/AEMButton.h"

#include <algorithm>
#include <cctype>

#include "platform/ui_widgets.h"

namespace {

bool IsBlank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

// Split at every comma; entries are not trimmed and empty ones stay.
std::vector<std::string> SplitAtCommas(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1)
    parts.push_back(text.substr(start, comma - start));
  parts.push_back(text.substr(start));
  return parts;
}

}  // namespace

void AEMButton::Awake() {
  engine::Handle<AEMButton> self(this);
  if (auto* button = GetComponent<engine::Button>()) button->onClick.AddListener(this, [self] { self->SendEvent(); });
  // Only the first pointer-click entry: further ones would send the event again for one click.
  if (auto* trigger = GetComponent<engine::EventTrigger>()) {
    auto entry = std::find_if(trigger->triggers.begin(), trigger->triggers.end(),
                              [](const auto& e) { return e.eventID == engine::EventTriggerType::PointerClick; });
    if (entry != trigger->triggers.end())
      entry->callback.AddListener(this, [self](const engine::PointerEventData&) { self->SendEvent(); });
  }
}

void AEMButton::SendEvent() {
  bool named = !IsBlank(paramName);
  if (named)
    for (const std::string& name : SplitAtCommas(paramName)) {
      std::vector<Data> one{Data::AddData(name, 1)};
      data = data ? CopyArrayWithoutDuplication(one, *data) : one;
    }
  // Data attached without parameter names goes out as well, rather than being dropped unsent.
  std::vector<Data> parameters = data.value_or(std::vector<Data>{});
  data.reset();  // the next click starts again from the parameter names alone
  if (eventName != Events_Names::None) AEM::SendButtonEvent(eventName, engineActive, firebaseActive, parameters);
}

void AEMButton::AttachParameterData(const std::vector<Data>& mData) {
  data = data ? CopyArrayWithoutDuplication(mData, *data) : mData;
}

std::vector<Data> AEMButton::CopyArrayWithoutDuplication(const std::vector<Data>& sourceArray,
                                                         const std::vector<Data>& targetArray) {
  std::vector<Data> out = targetArray;
  for (const Data& d : sourceArray) {
    auto same = std::find_if(out.begin(), out.end(), [&](const Data& e) { return e.keyV == d.keyV; });
    if (same != out.end()) {
      *same = d;
    } else {
      out.push_back(d);
    }
  }
  return out;
}
