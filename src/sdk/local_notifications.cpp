/*
 * Keeps notification channels and scheduled notifications in one SQLite database and moves each
 * notification from due to shown as its time passes. A row's two nullable times carry its state:
 * due set means still scheduled, shown set means on display, and a repeating row can have both.
 * Schedule writes the row and lowers nextDue_, the cached earliest time that PollEvents compares
 * with the clock, so an idle frame costs no query. DeliverDue then reads the due rows, saves their
 * new times, announces them and refreshes the cache. Writes go through Change, which counts
 * failures, and record reads go through ReadRecords, which holds stored numbers within range.
 */
#include "sdk/local_notifications.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "runtime/sqlite_file.h"

namespace sdk {

namespace {

using engine::sqlite::BindText;
using engine::sqlite::ColumnText;
using SettingsJson = nlohmann::json;

// Times are whole milliseconds since the epoch (UTC).
constexpr const char* kScheduleSchema =
    "CREATE TABLE IF NOT EXISTS channels("
    "id TEXT PRIMARY KEY NOT NULL, name TEXT NOT NULL, description TEXT NOT NULL, settings TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS notifications("
    "id INTEGER PRIMARY KEY, channel TEXT NOT NULL, title TEXT NOT NULL, body TEXT NOT NULL, "
    "small_icon TEXT NOT NULL, large_icon TEXT NOT NULL, badge INTEGER, repeat_seconds INTEGER, "
    "reschedule INTEGER NOT NULL DEFAULT 0, due INTEGER, shown INTEGER)";
constexpr const char* kChannelColumns = "SELECT id, name, description, settings FROM channels";
// ReadRecord takes these columns by position, so the order here and the indexes there must change
// together. The text ends without a WHERE clause because List and DeliverDue append their own
// endings.
constexpr const char* kNotificationColumns =
    "SELECT id, channel, title, body, small_icon, large_icon, badge, repeat_seconds, reschedule, due, shown "
    "FROM notifications";

const engine::sqlite::FileKind kScheduleFile{
    "notification schedule", kScheduleSchema, {{"channels", kChannelColumns}, {"notifications", kNotificationColumns}}};

// Drops the part below a millisecond. Schedule keeps the full time in nextDue_ but stores the
// shortened one, so once the clock reaches nextDue_ the row already satisfies "due <= now".
int64_t ToMs(engine::WallTime t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

// Times and intervals read from the file are held within what the wall clock can count (about
// 292 years either side of 1970, in nanoseconds) with room for one more interval: a crafted row
// cannot overflow the clock's arithmetic.
constexpr int64_t kLatestMs = 8'800'000'000'000;  // about 2248
constexpr int64_t kLongestRepeatSeconds = 315'360'000;  // ten years
// With the constants above the sum is 8,800,000,000,000 + 315,360,000,000 = 9,115,360,000,000 ms,
// while a 64-bit count of nanoseconds ends near 9,223,372,000,000 ms. Raising either constant has
// to stay within that gap.
static_assert(kLatestMs + kLongestRepeatSeconds * 1000 <
              std::chrono::duration_cast<std::chrono::milliseconds>(engine::WallTime::duration::max()).count());

// The flag is only ever raised, so one variable can gather the result over many values and rows.
// For example 9,000,000,000,000 comes back as 8,800,000,000,000 with the flag set, and a later
// value in range leaves it set.
int64_t ClampMs(int64_t ms, bool& clamped) {
  int64_t held = std::clamp(ms, -kLatestMs, kLatestMs);
  clamped = clamped || held != ms;
  return held;
}

// The conversion to the clock's finer unit multiplies the value, so anything read from the file
// must go through ClampMs first.
engine::WallTime FromMs(int64_t ms) {
  return engine::WallTime(std::chrono::duration_cast<engine::WallTime::duration>(std::chrono::milliseconds(ms)));
}

void BindOptional(sqlite3_stmt* stmt, int index, std::optional<int64_t> value) {
  if (value) {
    sqlite3_bind_int64(stmt, index, *value);
  } else {
    sqlite3_bind_null(stmt, index);
  }
}
// The type has to be asked first, because SQLite returns 0 for a NULL integer and 0 is also a
// valid time, the epoch.
std::optional<int64_t> ColumnOptional(sqlite3_stmt* stmt, int index) {
  if (sqlite3_column_type(stmt, index) == SQLITE_NULL) return std::nullopt;
  return sqlite3_column_int64(stmt, index);
}

// Expects a row in the column order of kNotificationColumns. Numbers out of range are replaced and
// reported through the flag; the row itself is kept.
engine::NotificationRecord ReadRecord(sqlite3_stmt* row, bool& clamped) {
  engine::NotificationRecord r;
  r.id = sqlite3_column_int64(row, 0);
  r.notification.group = ColumnText(row, 1);
  r.notification.title = ColumnText(row, 2);
  r.notification.body = ColumnText(row, 3);
  r.notification.smallIcon = ColumnText(row, 4);
  r.notification.largeIcon = ColumnText(row, 5);
  if (auto badge = ColumnOptional(row, 6)) {
    int64_t held = std::clamp<int64_t>(*badge, 0, std::numeric_limits<int>::max());
    clamped = clamped || held != *badge;
    r.notification.badgeNumber = int(held);
  }
  // The lower bound of 1 keeps a stored zero or negative interval from becoming a zero divisor in
  // Occurrences. It is looser than kMinimumRepeat, which Schedule applies to new notifications.
  if (auto repeat = ColumnOptional(row, 7)) {
    int64_t held = std::clamp<int64_t>(*repeat, 1, kLongestRepeatSeconds);
    clamped = clamped || held != *repeat;
    r.notification.repeatInterval = std::chrono::seconds(held);
  }
  r.reschedule = sqlite3_column_int(row, 8) != 0;
  if (auto due = ColumnOptional(row, 9)) r.due = FromMs(ClampMs(*due, clamped));
  if (auto shown = ColumnOptional(row, 10)) r.shown = FromMs(ClampMs(*shown, clamped));
  // A scheduled row reports its coming time, a row that is only on display the time it was shown,
  // and a row with neither the epoch.
  r.notification.deliveryTime = r.due ? *r.due : r.shown.value_or(engine::WallTime{});
  return r;
}

SettingsJson ChannelSettings(const engine::NotificationChannel& c) {
  return {{"importance", int(c.importance)},
          {"canBypassDnd", c.canBypassDnd},
          {"canShowBadge", c.canShowBadge},
          {"enableLights", c.enableLights},
          {"enableVibration", c.enableVibration},
          {"highPriority", c.highPriority},
          {"popUp", c.popUp},
          {"lockScreenVisibility", int(c.lockScreenVisibility)},
          {"vibrationPattern", c.vibrationPattern}};
}

engine::NotificationChannel ReadChannel(sqlite3_stmt* row) {
  engine::NotificationChannel c{std::string(ColumnText(row, 0)), std::string(ColumnText(row, 1)),
                                std::string(ColumnText(row, 2))};
  // With exceptions off, text that is not JSON gives a discarded value, which fails the object
  // test below just as an array or a number would. Keys missing from an object fall back to the
  // channel's defaults through value().
  SettingsJson s = SettingsJson::parse(ColumnText(row, 3), nullptr, /*allow_exceptions=*/false);
  if (!s.is_object()) return c;  // settings of an unknown shape: the channel keeps the defaults
  c.importance = engine::NotificationImportance(s.value("importance", int(c.importance)));
  c.canBypassDnd = s.value("canBypassDnd", c.canBypassDnd);
  c.canShowBadge = s.value("canShowBadge", c.canShowBadge);
  c.enableLights = s.value("enableLights", c.enableLights);
  c.enableVibration = s.value("enableVibration", c.enableVibration);
  c.highPriority = s.value("highPriority", c.highPriority);
  c.popUp = s.value("popUp", c.popUp);
  c.lockScreenVisibility = engine::LockScreenVisibility(s.value("lockScreenVisibility", int(c.lockScreenVisibility)));
  return c;
}

// The occurrence of a repeating notification last due at or before `now`, and the next one after it.
std::pair<int64_t, int64_t> Occurrences(int64_t due, int64_t intervalMs, int64_t now) {
  // Needs due <= now and an interval above zero; the query in DeliverDue and the clamp in
  // ReadRecord provide both. With due 0, an interval of 60,000 and now 150,000, two whole
  // intervals have passed, so the result is 120,000 and 180,000. However many occurrences were
  // missed, the next one lies after now.
  int64_t passed = (now - due) / intervalMs;
  int64_t last = due + passed * intervalMs;
  return {last, last + intervalMs};
}

}  // namespace

// Takes over the database handle, which the destructor closes.
LocalNotificationService::LocalNotificationService(std::filesystem::path file, sqlite3* db)
    : file_(std::move(file)), db_(db) {}

LocalNotificationService::~LocalNotificationService() { sqlite3_close(db_); }

std::shared_ptr<LocalNotificationService> LocalNotificationService::Open(const std::filesystem::path& file,
                                                                         std::string& error,
                                                                         engine::sqlite::Access access) {
  engine::sqlite::OpenedFile opened = engine::sqlite::OpenChecked(file, kScheduleFile, access);
  if (!opened.db) {
    error = opened.error;
    return nullptr;
  }
  // The constructor is private, so make_shared cannot reach it and the object is created with new.
  std::shared_ptr<LocalNotificationService> service(new LocalNotificationService(file, opened.db));
  // Besides catching up on what came due earlier, this call fills nextDue_ from the file. Without
  // it PollEvents would return at once for notifications saved by an earlier run.
  service->DeliverDue(engine::WallClock::Now(), /*announce=*/false);
  return service;
}

std::shared_ptr<LocalNotificationService> LocalNotificationService::InMemory() {
  sqlite3* db = nullptr;
  // NOMUTEX leaves out SQLite's own locking of the connection, so it must not be used from two
  // threads at once.
  sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  sqlite3_exec(db, kScheduleSchema, nullptr, nullptr, nullptr);
  return std::shared_ptr<LocalNotificationService>(new LocalNotificationService({}, db));
}

// Returns whether the statement ran without an error, not whether it touched a row: an UPDATE for
// an id that does not exist counts as success.
bool LocalNotificationService::Change(const char* sql, const std::function<void(sqlite3_stmt*)>& bind) {
  int rc = engine::sqlite::RunBound(
      db_, sql,
      [&](sqlite3_stmt* s) {
        if (bind) bind(s);
      },
      [](sqlite3_stmt*) {});
  if (rc == SQLITE_OK) {
    failing_ = false;
    return true;
  }
  ++failedChanges_;
  // exchange sets the flag and yields its old value, so only the first failure after a success is
  // logged while failedChanges_ counts each one.
  if (!std::exchange(failing_, true))
    engine::log::Error("notification schedule {}: cannot save a change: {}", file_.string(), sqlite3_errmsg(db_));
  return false;
}

void LocalNotificationService::RegisterChannel(const engine::NotificationChannel& channel) {
  std::string settings = ChannelSettings(channel).dump();
  // Registering a known id updates its row in place. The rowid stays the same, so Channels, which
  // sorts by rowid, keeps the channel at its old position.
  Change(
      "INSERT INTO channels(id, name, description, settings) VALUES(?1, ?2, ?3, ?4) "
      "ON CONFLICT(id) DO UPDATE SET name = excluded.name, description = excluded.description, "
      "settings = excluded.settings",
      [&](sqlite3_stmt* s) {
        BindText(s, 1, channel.id);
        BindText(s, 2, channel.name);
        BindText(s, 3, channel.description);
        BindText(s, 4, settings);
      });
}

std::vector<engine::NotificationChannel> LocalNotificationService::Channels() {
  std::vector<engine::NotificationChannel> out;
  engine::sqlite::Run(db_, "SELECT id, name, description, settings FROM channels ORDER BY rowid",
                      [&](sqlite3_stmt* row) { out.push_back(ReadChannel(row)); });
  return out;
}

// Returns the new row's id, or 0 when the channel is not registered or the row cannot be saved.
// Channels therefore have to be registered before anything is scheduled on them.
engine::NotificationId LocalNotificationService::Schedule(const engine::LocalNotification& n) {
  bool known = false;
  engine::sqlite::RunBound(
      db_, "SELECT 1 FROM channels WHERE id = ?1", [&](sqlite3_stmt* s) { BindText(s, 1, n.group); },
      [&](sqlite3_stmt*) { known = true; });
  if (!known) {
    engine::log::Warning("notification '{}' refused: there is no channel '{}'", n.title, n.group);
    return 0;
  }
  std::optional<int64_t> repeat;
  // Shorter intervals are raised, not refused: 10 seconds becomes 60.
  if (n.repeatInterval) repeat = std::max(*n.repeatInterval, kMinimumRepeat).count();
  bool saved = Change(
      "INSERT INTO notifications(channel, title, body, small_icon, large_icon, badge, repeat_seconds, due) "
      "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
      [&](sqlite3_stmt* s) {
        BindText(s, 1, n.group);
        BindText(s, 2, n.title);
        BindText(s, 3, n.body);
        BindText(s, 4, n.smallIcon);
        BindText(s, 5, n.largeIcon);
        BindOptional(s, 6, n.badgeNumber ? std::optional<int64_t>(*n.badgeNumber) : std::nullopt);
        BindOptional(s, 7, repeat);
        sqlite3_bind_int64(s, 8, ToMs(n.deliveryTime));
      });
  if (!saved) return 0;
  // The cache only moves to an earlier time here. A delivery time already past is accepted too,
  // and the next PollEvents delivers it.
  if (!nextDue_ || n.deliveryTime < *nextDue_) nextDue_ = n.deliveryTime;
  // SQLite keeps this value per connection, so an insert by another process cannot change it.
  return sqlite3_last_insert_rowid(db_);
}

engine::NotificationStatus LocalNotificationService::Status(engine::NotificationId id) {
  auto status = engine::NotificationStatus::Unknown;
  engine::sqlite::RunBound(
      db_, "SELECT due IS NOT NULL, shown IS NOT NULL FROM notifications WHERE id = ?1",
      [&](sqlite3_stmt* s) { sqlite3_bind_int64(s, 1, id); },
      [&](sqlite3_stmt* row) {
        // The due time is tested first, so a repeating notification that is on display and has a
        // next time reports Scheduled, not Delivered.
        status = sqlite3_column_int(row, 0)   ? engine::NotificationStatus::Scheduled
                 : sqlite3_column_int(row, 1) ? engine::NotificationStatus::Delivered
                                              : engine::NotificationStatus::Unknown;
      });
  return status;
}

void LocalNotificationService::SetReschedule(engine::NotificationId id, bool reschedule) {
  Change("UPDATE notifications SET reschedule = ?2 WHERE id = ?1", [&](sqlite3_stmt* s) {
    sqlite3_bind_int64(s, 1, id);
    sqlite3_bind_int(s, 2, reschedule ? 1 : 0);
  });
}

// Works in two steps because one row can be both scheduled and on display. Clearing the due times
// first ends all repeats, then the rows that were never shown are deleted; those on display stay
// until dismissed.
void LocalNotificationService::CancelAllScheduled() {
  Change("UPDATE notifications SET due = NULL");
  Change("DELETE FROM notifications WHERE shown IS NULL");
  nextDue_.reset();
}

// The mirror of CancelAllScheduled: a repeating notification loses its shown time but keeps its
// row and its next due time, while a delivered one without a next time is deleted.
void LocalNotificationService::DismissAllDisplayed() {
  Change("UPDATE notifications SET shown = NULL");
  Change("DELETE FROM notifications WHERE due IS NULL");
}

std::vector<engine::NotificationRecord> LocalNotificationService::ReadRecords(
    const char* sql, const std::function<void(sqlite3_stmt*)>& bind) {
  std::vector<engine::NotificationRecord> out;
  bool clamped = false;
  engine::sqlite::RunBound(
      db_, sql,
      [&](sqlite3_stmt* s) {
        if (bind) bind(s);
      },
      [&](sqlite3_stmt* row) { out.push_back(ReadRecord(row, clamped)); });
  // toldClamped_ is never reset, so the warning appears at most once in the life of the service,
  // however often the rows are read.
  if (clamped && !std::exchange(toldClamped_, true))
    engine::log::Warning("notification schedule {}: times or intervals out of range were held within range",
                         file_.string());
  return out;
}

std::vector<engine::NotificationRecord> LocalNotificationService::List() {
  // Scheduled rows sort by their coming time and the others by when they were shown; equal times
  // fall back to the id, which keeps the order stable.
  std::string sql = std::string(kNotificationColumns) + " ORDER BY coalesce(due, shown), id";
  return ReadRecords(sql.c_str(), {});
}

void LocalNotificationService::PollEvents() {
  if (!nextDue_) return;
  engine::WallTime now = engine::WallClock::Now();
  if (now >= *nextDue_) DeliverDue(now, /*announce=*/true);
}

void LocalNotificationService::DeliverDue(engine::WallTime now, bool announce) {
  int64_t nowMs = ToMs(now);
  std::string sql = std::string(kNotificationColumns) + " WHERE due <= ?1 ORDER BY due, id";
  // The rows are collected before the loop, so the updates below, and listeners that schedule or
  // cancel during an announcement, do not disturb a running query.
  std::vector<engine::NotificationRecord> due =
      ReadRecords(sql.c_str(), [&](sqlite3_stmt* s) { sqlite3_bind_int64(s, 1, nowMs); });
  bool allSaved = true;
  for (engine::NotificationRecord& r : due) {
    int64_t shown = ToMs(*r.due);
    std::optional<int64_t> next;
    if (r.notification.repeatInterval) {
      int64_t intervalMs = r.notification.repeatInterval->count() * 1000;
      auto [last, following] = Occurrences(shown, intervalMs, nowMs);
      shown = last;
      next = following;
    }
    // Both times change in one statement, so no row is left half delivered. A notification without
    // a repeat gets a NULL due time and drops out of the due query for good.
    bool saved = Change("UPDATE notifications SET shown = ?2, due = ?3 WHERE id = ?1", [&](sqlite3_stmt* s) {
      sqlite3_bind_int64(s, 1, r.id);
      sqlite3_bind_int64(s, 2, shown);
      BindOptional(s, 3, next);
    });
    allSaved = allSaved && saved;
    r.shown = FromMs(shown);
    r.due = next ? std::optional(FromMs(*next)) : std::nullopt;
    // Announced only once saved: a row whose update failed is still due and comes round again, so
    // announcing it now would tell the game twice.
    if (saved && announce) engine::Notifications::AnnounceDelivery(r);
  }
  // Runs after the loop so that next occurrences, and whatever a listener scheduled meanwhile, are
  // counted.
  RefreshNextDue();
  // A file that cannot take the change is tried again a minute later, not every frame.
  if (!allSaved) nextDue_ = now + std::chrono::minutes(1);
}

void LocalNotificationService::RefreshNextDue() {
  nextDue_.reset();
  // min() over no rows, or over NULLs only, still returns one row holding NULL, which leaves
  // nextDue_ empty and PollEvents idle. The clamp flag is dropped here; ReadRecords gives the
  // warning when it reads the row.
  engine::sqlite::Run(db_, "SELECT min(due) FROM notifications", [&](sqlite3_stmt* row) {
    bool clamped = false;
    if (auto due = ColumnOptional(row, 0)) nextDue_ = FromMs(ClampMs(*due, clamped));
  });
}

}  // namespace sdk
