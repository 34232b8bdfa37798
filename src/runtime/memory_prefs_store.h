// The store in memory: the default until a file store is installed, the store of tests, and the
// read mirror of the SQLite store.
#pragma once

#include <map>
#include <memory>
#include <variant>

#include "platform/prefs.h"

namespace engine {

class MemoryPrefsStore : public PrefsStore {
 public:
  using Value = std::variant<int32_t, float, std::string>;

  MemoryPrefsStore() = default;
  // In place of a save file that could not be opened: every change is one that is not saved.
  static std::unique_ptr<MemoryPrefsStore> InPlaceOfFile();

  int32_t GetInt(std::string_view key, int32_t defaultValue) const override;
  float GetFloat(std::string_view key, float defaultValue) const override;
  std::string GetString(std::string_view key, std::string_view defaultValue) const override;
  void SetInt(std::string_view key, int32_t value) override { Change(key, value); }
  void SetFloat(std::string_view key, float value) override { Change(key, value); }
  void SetString(std::string_view key, std::string_view value) override { Change(key, std::string(value)); }
  bool HasKey(std::string_view key) const override { return values_.find(key) != values_.end(); }
  void DeleteKey(std::string_view key) override;
  std::vector<PrefEntry> Entries() const override;
  bool UnsavedChanges() const override { return unsaved_; }

  // The stored value, or null when absent.
  const Value* Find(std::string_view key) const;
  void Put(std::string_view key, Value value);
  void Clear() { values_.clear(); }

 private:
  void Change(std::string_view key, Value value) {
    Put(key, std::move(value));
    unsaved_ = unsaved_ || inPlaceOfFile_;
  }

  // Ordered with a transparent comparator: look-ups by string_view allocate nothing.
  std::map<std::string, Value, std::less<>> values_;
  bool inPlaceOfFile_ = false;
  bool unsaved_ = false;
};

}  // namespace engine
