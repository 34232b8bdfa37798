#include "app/prefs_command.h"

#include <fmt/format.h>

#include <unistd.h>

#include <cmath>
#include <memory>

#include "app/data_dir.h"
#include "app/number_text.h"

namespace cli {

namespace {

// All three stay text until Set parses `value` according to `kind`. The option check limits `kind`
// to int, float or string; get and delete fill only `key`.
struct PrefsArgs {
  std::string key;
  std::string kind;
  std::string value;
};

std::string_view KindName(engine::PrefKind kind) {
  switch (kind) {
    case engine::PrefKind::Int:
      return "int";
    case engine::PrefKind::Float:
      return "float";
    case engine::PrefKind::String:
      return "string";
  }
  // Reached only by a value outside the three kinds. Leaving out a default label lets the compiler
  // warn when a kind is added to the enum.
  return "?";
}

std::string PrefValueText(const engine::PrefEntry& e) {
  switch (e.kind) {
    case engine::PrefKind::Int:
      return fmt::format("{}", e.intValue);
    case engine::PrefKind::Float:
      return fmt::format("{}", e.floatValue);  // shortest text that reads back exactly
    case engine::PrefKind::String:
      return e.stringValue;
  }
  return {};
}

// Runs `body` on the opened store; an unusable store is reported and fails the command. Opened for
// reading (a listing, a get), nothing is created, moved or written, and a missing store is empty.
template <class Body>
int WithStore(const CommonOptions& common, engine::sqlite::Access access, Body body) {
  auto opened = OpenStore(common.dataDir, access);
  if (opened.missing) {
    PrintError(opened.error);
    engine::MemoryPrefsStore empty;
    return body(empty);
  }
  if (!opened.store) {
    PrintError(opened.error);
    return kExitFailed;
  }
  return body(*opened.store);
}

int ListPrefs(const CommonOptions& common) {
  return WithStore(common, engine::sqlite::Access::ReadOnly, [](engine::PrefsStore& store) {
    for (const engine::PrefEntry& e : store.Entries())
      // Escaped by the one rule: tabs and newlines inside a key or a text cannot split the line.
      fmt::print("{}\t{}\t{}\n", Printable(e.key), KindName(e.kind), Printable(PrefValueText(e)));
    return kExitOk;
  });
}

int Get(const CommonOptions& common, const PrefsArgs& args) {
  return WithStore(common, engine::sqlite::Access::ReadOnly, [&](engine::PrefsStore& store) {
    for (const engine::PrefEntry& e : store.Entries()) {
      if (e.key != args.key) continue;
      // The value alone, exactly, for a script that reads it back; escaped only on a terminal,
      // where a stored control sequence would reach the screen.
      std::string value = PrefValueText(e);
      fmt::print("{}\n", isatty(STDOUT_FILENO) ? Printable(value) : value);
      return kExitOk;
    }
    PrintError(fmt::format("no key '{}' in the store", args.key));
    return kExitFailed;
  });
}

int Set(const CommonOptions& common, const PrefsArgs& args) {
  // The value is checked before the store is touched.
  int32_t i = 0;
  float f = 0;
  if (args.kind == "int" && !ParseWhole(args.value, i)) {
    PrintError(fmt::format("'{}' is not a 32-bit integer", args.value));
    return kExitUsage;
  }
  if (args.kind == "float" && (!ParseWhole(args.value, f) || !std::isfinite(f))) {
    PrintError(fmt::format("'{}' is not a finite 32-bit float", args.value));
    return kExitUsage;
  }
  return WithStore(common, engine::sqlite::Access::ReadWrite, [&](engine::PrefsStore& store) {
    if (args.kind == "int") {
      store.SetInt(args.key, i);
    } else if (args.kind == "float") {
      store.SetFloat(args.key, f);
    } else {
      store.SetString(args.key, args.value);
    }
    // The store has said why in its error line.
    return store.UnsavedChanges() ? kExitFailed : kExitOk;
  });
}

int Delete(const CommonOptions& common, const PrefsArgs& args) {
  return WithStore(common, engine::sqlite::Access::ReadWrite, [&](engine::PrefsStore& store) {
    if (!store.HasKey(args.key)) {
      PrintError(fmt::format("no key '{}' in the store", args.key));
      return kExitFailed;
    }
    store.DeleteKey(args.key);
    return store.UnsavedChanges() ? kExitFailed : kExitOk;
  });
}

}  // namespace

void AddPrefsCommand(CLI::App& app, const CommonOptions& common, Action& action) {
  auto args = std::make_shared<PrefsArgs>();
  CLI::App* prefs = app.add_subcommand("prefs", "Inspect and edit the save store");
  prefs->require_subcommand(1);

  CLI::App* list = prefs->add_subcommand("list",
                                         "Print every entry as KEY<TAB>KIND<TAB>VALUE, sorted by key; a tab, newline "
                                         "or backslash in a key or value is written as \\t, \\n or \\\\, another "
                                         "control character as \\x1b or \\u009b");
  list->callback([&] { action = [&common] { return ListPrefs(common); }; });

  CLI::App* get = prefs->add_subcommand("get", "Print the value of KEY (exit code 1 when absent)");
  get->add_option("KEY", args->key, "Key, case-sensitive")->required();
  get->callback([&, args] { action = [&common, args] { return Get(common, *args); }; });

  CLI::App* set = prefs->add_subcommand("set", "Store VALUE under KEY as KIND (exit code 1 when it cannot be saved)");
  set->add_option("KEY", args->key, "Key, case-sensitive")->required();
  set->add_option("KIND", args->kind, "int, float or string")
      ->required()
      ->check(CLI::IsMember({"int", "float", "string"}));
  set->add_option("VALUE", args->value, "The value")->required();
  set->callback([&, args] { action = [&common, args] { return Set(common, *args); }; });

  CLI::App* del = prefs->add_subcommand("delete", "Remove KEY (exit code 1 when absent)");
  del->add_option("KEY", args->key, "Key, case-sensitive")->required();
  del->callback([&, args] { action = [&common, args] { return Delete(common, *args); }; });
}

}  // namespace cli
