/*
 * Reads the settings record from a JSON file in two stages: the file's text, then its fields by
 * type. An unreadable file yields no record, while bad content yields the defaults, so callers can
 * tell the two apart.
 */
#include "state/GlobalSettingsAsset.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "platform/files.h"
#include "platform/log.h"

namespace {

using nlohmann::json;

// 1 MiB, the size limit passed to the file read.
constexpr size_t kMaxBytes = 1 << 20;

// Copies one field when the file has it; false when it holds the wrong kind of value.
bool ReadField(const json& doc, const char* name, bool& out) {
  auto it = doc.find(name);
  // An absent field is no error; `out` keeps its default.
  if (it == doc.end()) return true;
  if (!it->is_boolean()) return false;
  out = it->get<bool>();
  return true;
}

bool ReadField(const json& doc, const char* name, int32_t& out) {
  auto it = doc.find(name);
  if (it == doc.end()) return true;
  if (!it->is_number_integer()) return false;
  // Checked before the signed read, where 18446744073709551615 would turn into -1 and pass the
  // range test below.
  if (it->is_number_unsigned() && it->get<uint64_t>() > uint64_t(std::numeric_limits<int32_t>::max())) return false;
  auto v = it->get<int64_t>();
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
  out = int32_t(v);
  return true;
}

}  // namespace

std::optional<GlobalSettingsAsset> GlobalSettingsAsset::Load(std::string_view name) {
  std::filesystem::path file = std::filesystem::path(CURBSIDE_ASSET_DIR) / "data" / (std::string(name) + ".json");
  return LoadFile(file);
}

std::optional<GlobalSettingsAsset> GlobalSettingsAsset::LoadFile(const std::filesystem::path& file) {
  engine::FileText text = engine::ReadRegularFile(file.string(), kMaxBytes);
  if (!text.text) {
    engine::log::Error("settings asset {} not read: {}", file.string(), text.reason);
    return std::nullopt;
  }
  // Without exceptions, a syntax error gives a discarded value, which fails is_object() below.
  json doc = json::parse(*text.text, nullptr, /*allow_exceptions=*/false);
  GlobalSettingsAsset read;
  bool ok = doc.is_object() && ReadField(doc, "engineGlobalActive", read.engineGlobalActive) &&
            ReadField(doc, "firebaseGlobalActive", read.firebaseGlobalActive) &&
            ReadField(doc, "firebaseEventParametersLimit", read.firebaseEventParametersLimit) &&
            ReadField(doc, "engineEventParametersLimit", read.engineEventParametersLimit);
  if (!ok) {
    engine::log::Error(
        "settings asset {} is malformed (a JSON object of booleans and integers expected); using defaults",
        file.string());
    // A fresh record, because `read` may already hold fields taken before the bad one.
    return GlobalSettingsAsset{};
  }
  return read;
}
