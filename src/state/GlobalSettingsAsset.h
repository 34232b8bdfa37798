// The analytics settings: one shared record kept as a data asset of the game and loaded by its name
// ("GlobalSO", from assets/data/GlobalSO.json).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

struct GlobalSettingsAsset {
  bool engineGlobalActive = false;    // master switch for the engine's analytics network
  bool firebaseGlobalActive = false;  // master switch for Firebase
  int32_t firebaseEventParametersLimit = 25;
  int32_t engineEventParametersLimit = 10;

  // The asset of that name. Missing: an error line and nothing (the caller may try again later).
  // Malformed: an error line and a record with the defaults above.
  static std::optional<GlobalSettingsAsset> Load(std::string_view name);
  static std::optional<GlobalSettingsAsset> LoadFile(const std::filesystem::path& file);
};
