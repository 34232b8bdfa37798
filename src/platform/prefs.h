// The persistent key-value store: case-sensitive text keys holding a 32-bit integer, a 32-bit float or
// a text. A read of an absent key, or of a key stored as another kind, gives the caller's default.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class PrefKind { Int, Float, String };

struct PrefEntry {
  std::string key;
  PrefKind kind;
  int32_t intValue = 0;
  float floatValue = 0;
  std::string stringValue;
};

// A backend: the SQLite file store, or the in-memory store of tests.
class PrefsStore {
 public:
  virtual ~PrefsStore() = default;
  virtual int32_t GetInt(std::string_view key, int32_t defaultValue) const = 0;
  virtual float GetFloat(std::string_view key, float defaultValue) const = 0;
  virtual std::string GetString(std::string_view key, std::string_view defaultValue) const = 0;
  virtual void SetInt(std::string_view key, int32_t value) = 0;
  virtual void SetFloat(std::string_view key, float value) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual bool HasKey(std::string_view key) const = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  // Every entry, sorted by key.
  virtual std::vector<PrefEntry> Entries() const = 0;
  // True while some changes have not reached the device (a full disk, a file size limit, a save
  // file turned read-only): they are kept in memory and written again with the next change.
  virtual bool UnsavedChanges() const { return false; }
};

// The game's access to the installed store.
struct PlayerPrefs {
  static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static void SetInt(std::string_view key, int32_t value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static bool UnsavedChanges();
  static PrefsStore& Store();
};

}  // namespace engine
