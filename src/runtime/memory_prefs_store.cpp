/*
 * Keeps preferences in an ordered map from key to a value of one of three types. The setters go
 * through Put by way of Change, and the getters through Find, so a key holds one value of one type
 * at a time. Only a store made by InPlaceOfFile records that it has unsaved changes, and no code
 * here resets that flag.
 */
#include "runtime/memory_prefs_store.h"

namespace engine {

const MemoryPrefsStore::Value* MemoryPrefsStore::Find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

void MemoryPrefsStore::Put(std::string_view key, Value value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), std::move(value));
  } else {
    it->second = std::move(value);
  }
}

int32_t MemoryPrefsStore::GetInt(std::string_view key, int32_t defaultValue) const {
  const Value* v = Find(key);
  // A value of another type counts as absent, with no conversion: after SetFloat("a", 2),
  // GetInt("a", 7) gives 7.
  return v && std::holds_alternative<int32_t>(*v) ? std::get<int32_t>(*v) : defaultValue;
}

float MemoryPrefsStore::GetFloat(std::string_view key, float defaultValue) const {
  const Value* v = Find(key);
  return v && std::holds_alternative<float>(*v) ? std::get<float>(*v) : defaultValue;
}

std::string MemoryPrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
  const Value* v = Find(key);
  return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : std::string(defaultValue);
}

std::unique_ptr<MemoryPrefsStore> MemoryPrefsStore::InPlaceOfFile() {
  auto store = std::make_unique<MemoryPrefsStore>();
  store->inPlaceOfFile_ = true;
  return store;
}

void MemoryPrefsStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  // Reached only when a key was really erased, so deleting an absent one leaves the flag as it
  // was.
  unsaved_ = unsaved_ || inPlaceOfFile_;
}

std::vector<PrefEntry> MemoryPrefsStore::Entries() const {
  std::vector<PrefEntry> out;
  for (const auto& [key, v] : values_) {
    PrefEntry e{key, PrefKind::Int};
    if (auto* i = std::get_if<int32_t>(&v)) {
      e.intValue = *i;
    } else if (auto* f = std::get_if<float>(&v)) {
      e.kind = PrefKind::Float;
      e.floatValue = *f;
    } else {
      e.kind = PrefKind::String;
      e.stringValue = std::get<std::string>(v);
    }
    out.push_back(std::move(e));
  }
  return out;
}

}  // namespace engine
