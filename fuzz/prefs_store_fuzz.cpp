// The save store's values: a case is a list of operations on a real store file (writes of every
// kind with odd keys and values, deletions, reopening, rows written behind the store's back, a
// damaged byte). After each reopen the store holds exactly what it was given, rows it cannot read
// are left out, and a damaged file still opens. (What a damaged file holds is not checked: SQLite
// keeps no checksums, so a changed byte in a record can change a value unseen.)
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <variant>

#include "fuzz/fuzz_driver.h"
#include "platform/log.h"
#include "runtime/sqlite_prefs_store.h"

namespace {

namespace fs = std::filesystem;
using Value = std::variant<int32_t, float, std::string>;

fs::path g_dir;

// Takes bytes off the front of the case; zeros once it is used up.
struct Reader {
  std::string_view data;
  bool Done() const { return data.empty(); }
  uint8_t Byte() {
    if (data.empty()) return 0;
    uint8_t b = uint8_t(data.front());
    data.remove_prefix(1);
    return b;
  }
  uint32_t Word() { return uint32_t(Byte()) | uint32_t(Byte()) << 8 | uint32_t(Byte()) << 16 | uint32_t(Byte()) << 24; }
  std::string Text(size_t most) {
    size_t wanted = Byte() % (most + 1);  // first: it takes a byte off
    size_t n = std::min(wanted, data.size());
    std::string t(data.substr(0, n));
    data.remove_prefix(n);
    return t;
  }
  std::string Key() {
    static const std::string kKeys[] = {"Coins", "Mode", "Music", "", "a\tb\nc", "x'); DROP TABLE prefs; --",
                                        std::string("\0k", 2), "Größe"};
    uint8_t b = Byte();
    return b < 200 ? kKeys[b % 8] : Text(16);
  }
};

// For messages: the key with its control bytes shown as numbers.
std::string Shown(const std::string& key) {
  std::string out;
  for (unsigned char c : key) out += c < 0x20 || c >= 0x7f ? fmt::format("\\x{:02x}", c) : std::string(1, char(c));
  return out;
}

std::string Shown(const engine::PrefEntry& e) {
  switch (e.kind) {
    case engine::PrefKind::Int: return fmt::format("int {}", e.intValue);
    case engine::PrefKind::Float: return fmt::format("float {}", e.floatValue);
    default: return "string '" + Shown(e.stringValue) + "'";
  }
}

bool Same(const engine::PrefEntry& e, const Value& v) {
  if (auto* i = std::get_if<int32_t>(&v)) return e.kind == engine::PrefKind::Int && e.intValue == *i;
  if (auto* f = std::get_if<float>(&v)) {
    if (e.kind != engine::PrefKind::Float) return false;
    if (std::isnan(*f)) return std::isnan(e.floatValue);
    return e.floatValue == *f;  // SQLite keeps a whole-number real as an integer: -0 comes back as 0
  }
  return e.kind == engine::PrefKind::String && e.stringValue == std::get<std::string>(v);
}

struct Session {
  fs::path file = g_dir / "prefs.db";
  std::unique_ptr<engine::SqlitePrefsStore> store;
  std::map<std::string, Value> model;
  std::set<std::string> wild;  // keys of rows written behind the store's back: SQLite decides what they hold
  bool damaged = false;        // from then on the case only has to run: no value can be promised

  void Open() {
    auto opened = engine::SqlitePrefsStore::Open(file);
    fuzz::Check(opened.store != nullptr, "the store always opens: " + opened.error);
    store = std::move(opened.store);
  }
  void Compare() {
    if (damaged) return;
    size_t known = 0;
    for (const engine::PrefEntry& e : store->Entries()) {
      if (wild.contains(e.key)) continue;
      auto it = model.find(e.key);
      fuzz::Check(it != model.end() && Same(e, it->second),
                  fmt::format("a value reads back as written: '{}' holds {}", Shown(e.key), Shown(e)));
      ++known;
    }
    fuzz::Check(known == model.size(), "nothing written is missing");
  }
  void Reopen() {
    store.reset();
    Open();
    Compare();
  }

  // A row put in by another program, with columns of any type SQLite takes.
  void RawRow(Reader& in) {
    store.reset();
    std::string key = in.Key();
    static const char* kKinds[] = {"int", "float", "string", "blob", ""};
    std::string kind = in.Byte() < 230 ? kKinds[in.Byte() % 5] : in.Text(8);
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs VALUES(?1, ?2, ?3, ?4, ?5)", -1, &stmt, nullptr) ==
            SQLITE_OK) {
      sqlite3_bind_text(stmt, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
      sqlite3_bind_text(stmt, 2, kind.data(), int(kind.size()), SQLITE_TRANSIENT);
      for (int column = 3; column <= 5; ++column) {
        uint64_t bits = uint64_t(in.Word()) << 32 | in.Word();
        std::string text = in.Text(12);
        switch (in.Byte() % 5) {
          case 0: sqlite3_bind_null(stmt, column); break;
          case 1: sqlite3_bind_int64(stmt, column, sqlite3_int64(bits)); break;
          case 2: {
            double d;
            std::memcpy(&d, &bits, sizeof d);
            sqlite3_bind_double(stmt, column, d);
            break;
          }
          case 3: sqlite3_bind_text(stmt, column, text.data(), int(text.size()), SQLITE_TRANSIENT); break;
          default: sqlite3_bind_blob(stmt, column, text.data(), int(text.size()), SQLITE_TRANSIENT); break;
        }
      }
      sqlite3_step(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    model.erase(key);
    wild.insert(key);
    Open();
    Compare();
  }

  // One byte of the file changed while the store is closed: it still opens, as found or moved aside.
  void Damage(Reader& in) {
    store.reset();
    std::error_code ec;
    uintmax_t size = fs::file_size(file, ec);
    if (!ec && size > 0) {
      std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
      f.seekp(std::streamoff(in.Word() % size));
      f.put(char(in.Byte()));
    }
    Open();
    damaged = true;
  }
};

void Run(std::string_view data) {
  for (const auto& entry : fs::directory_iterator(g_dir)) fs::remove_all(entry.path());
  Session s;
  s.Open();
  Reader in{data};
  for (int op = 0; op < 48 && !in.Done(); ++op) {
    switch (in.Byte() % 8) {
      case 0: {
        std::string key = in.Key();
        int32_t v = int32_t(in.Word());
        s.store->SetInt(key, v);
        s.model[key] = v;
        s.wild.erase(key);
        break;
      }
      case 1: {
        std::string key = in.Key();
        uint32_t bits = in.Word();
        float v;
        std::memcpy(&v, &bits, sizeof v);
        s.store->SetFloat(key, v);
        s.model[key] = v;
        s.wild.erase(key);
        break;
      }
      case 2:
      case 7: {
        std::string key = in.Key();
        std::string v = in.Text(255);
        if (in.Byte() == 0xff) v = std::string(4096, v.empty() ? 'x' : v[0]);
        s.store->SetString(key, v);
        s.model[key] = v;
        s.wild.erase(key);
        break;
      }
      case 3: {
        std::string key = in.Key();
        s.store->DeleteKey(key);
        s.model.erase(key);
        s.wild.erase(key);
        break;
      }
      case 4: s.Reopen(); break;
      case 5: s.RawRow(in); break;
      default: s.Damage(in); break;
    }
    fuzz::Check(s.damaged || !s.store->UnsavedChanges(), "every write reaches a healthy file");
  }
  s.Reopen();
}

}  // namespace

int main(int argc, char** argv) {
  // In memory where the system has such a folder: the cases are about values, not the disk's speed.
  std::error_code ec;
  fs::path base = fs::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm")
                                                                                    : fs::temp_directory_path();
  std::string pattern = (base / "curbside-fuzz-store-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return 1;
  g_dir = pattern;
  engine::log::SetLevel(engine::LogLevel::Off);  // damaged files are reported, by design

  fuzz::Target target;
  target.name = "prefs_store";
  // Hand-made op lists: writes of each kind, a reopen, a deletion, a raw row, a damaged byte.
  target.seeds = {std::string("\x00\x00\x2c\x01\x00\x00\x04", 7),
                  std::string("\x01\x02\x00\x00\xc0\x7f\x04\x02\x01\x05hello\x04\x03\x01\x04", 15),
                  std::string("\x05\x03\x00\x01\x00\x00\x00\x00\x00\x00\x00\x02\x01\x03" "abc\x01\x04", 19),
                  std::string("\x00\x00\x05\x00\x00\x00\x06\x10\x00\x00\x00\x41\x04", 13),
                  std::string("\x02\xc8\x04keyA\x10valuevaluevalue\xff\x04\x03\xc8\x04keyA\x04", 30)};
  target.maxBytes = 4096;
  target.run = Run;
  int code = fuzz::Main(argc, argv, std::move(target));
  fs::remove_all(g_dir);
  return code;
}
