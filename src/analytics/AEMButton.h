// An event button: a click on its element sends its event through the event manager, with one
// parameter (value 1) per name in its comma-separated parameter names, plus any data attached.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analytics/AEM.h"
#include "platform/engine.h"

class AEMButton : public engine::ComponentOf<AEMButton> {
 public:
  Events_Names eventName = Events_Names::None;
  std::optional<std::vector<Data>> data;  // attached to the next click; absent after it
  bool engineActive = true;
  bool firebaseActive = true;

  int SelectedIndex() const { return selectedIndex; }
  void SetSelectedIndex(int index) { selectedIndex = index; }
  const std::string& ParamName() const { return paramName; }
  void SetParamName(std::string names) { paramName = std::move(names); }

  // Listens to the element's button, and to the first pointer-click entry of its trigger list.
  void Awake() override;
  void SendEvent();
  // Merges `mData` into the data of the next click.
  void AttachParameterData(const std::vector<Data>& mData);

  // The target with each source element merged in: an element of the same name (exact text) takes
  // the source's value in its place; others are appended.
  static std::vector<Data> CopyArrayWithoutDuplication(const std::vector<Data>& sourceArray,
                                                       const std::vector<Data>& targetArray);

 private:
  int selectedIndex = 0;  // for the editor; the send does not read it
  std::string paramName;  // comma-separated parameter names
};
