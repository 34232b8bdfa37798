/*
 * Gives the engine a save store whose writes reach the browser's storage. UseBrowserStore asks the
 * page whether the saves folder was loaded, opens the SQLite store in it, then wraps and installs
 * that store. From then on reads go straight to the inner store, while a write changes the inner
 * store and then asks the page for a flush. If the folder or the file fails, the reason is logged
 * and shown to the player, and the engine's store is left alone.
 */
#include "runtime/browser_store.h"

#include <fmt/format.h>

#include <filesystem>
#include <string>

#include "platform/log.h"
#include "runtime/browser_page.h"
#include "runtime/sqlite_prefs_store.h"

namespace engine::browser {

namespace {

class FlushingPrefsStore : public PrefsStore {
 public:
  FlushingPrefsStore(std::unique_ptr<PrefsStore> inner, void (*flush)()) : inner_(std::move(inner)), flush_(flush) {}

  int32_t GetInt(std::string_view key, int32_t defaultValue) const override { return inner_->GetInt(key, defaultValue); }
  float GetFloat(std::string_view key, float defaultValue) const override { return inner_->GetFloat(key, defaultValue); }
  std::string GetString(std::string_view key, std::string_view defaultValue) const override {
    return inner_->GetString(key, defaultValue);
  }
  bool HasKey(std::string_view key) const override { return inner_->HasKey(key); }
  std::vector<PrefEntry> Entries() const override { return inner_->Entries(); }

  void SetInt(std::string_view key, int32_t value) override {
    // The store changes before the flush is requested; in the other order the page could save the
    // folder without this value.
    inner_->SetInt(key, value);
    flush_();
  }
  void SetFloat(std::string_view key, float value) override {
    inner_->SetFloat(key, value);
    flush_();
  }
  void SetString(std::string_view key, std::string_view value) override {
    inner_->SetString(key, value);
    flush_();
  }
  void DeleteKey(std::string_view key) override {
    inner_->DeleteKey(key);
    flush_();
  }

 private:
  std::unique_ptr<PrefsStore> inner_;
  void (*flush_)();
};

}  // namespace

std::unique_ptr<PrefsStore> FlushedAfterWrites(std::unique_ptr<PrefsStore> store, void (*flush)()) {
  return std::make_unique<FlushingPrefsStore>(std::move(store), flush);
}

bool UseBrowserStore(Engine& engine) {
  std::string why;
  if (SavesPersistent(&why)) {
    auto opened = SqlitePrefsStore::Open(std::filesystem::path(kSavesFolder) / "prefs.db");
    if (opened.store) {
      // Opening may have moved a damaged file aside or created a new one: keep that too.
      FlushSaves();
      // This replaces the engine's present store and copies nothing across, so it belongs before
      // the game's first read or write.
      engine.SetPrefsStore(FlushedAfterWrites(std::move(opened.store), FlushSaves));
      return true;
    }
    why = opened.error;
  }
  // The engine's own store until now is the in-memory one, which it keeps.
  log::Error("save store: {}; progress will last only while this page is open", why);
  ShowNotice(fmt::format("Progress cannot be saved in this browser ({}); it lasts only while this page is open.", why));
  return false;
}

}  // namespace engine::browser
