#include "app/analytics_command.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/data_dir.h"
#include "sdk/event_log.h"

namespace cli {

namespace {

struct ListArgs {
  std::string network;
  std::string name;
  bool rejected = false;
};

// A text as one token of a listing: bare when it is one plain word, else quoted, written by the
// one escaping rule with a quote inside as \".
std::string Token(const std::string& text) {
  std::string escaped = Printable(text);
  bool plain = !text.empty() && escaped == text && std::none_of(text.begin(), text.end(), [](unsigned char c) {
    return c == ' ' || c == '"' || c == '=';
  });
  if (plain) return text;
  std::string quoted = "\"";
  for (char c : escaped) quoted += c == '"' ? std::string("\\\"") : std::string(1, c);
  return quoted + '"';
}

// A number, a truth value or a nested array or object, as JSON in plain ASCII: what its texts hold
// comes out as \uNNNN.
std::string ValueText(const nlohmann::json& value) {
  return value.is_string() ? Token(value.get<std::string>())
                           : value.dump(-1, ' ', /*ensure_ascii=*/true, nlohmann::json::error_handler_t::replace);
}

// "TIME NETWORK NAME key=value ...", and "rejected: REASON" for a refused event. Names, keys and
// text values that are not one plain word are quoted, so a line always reads back the same way.
std::string EventLine(const sdk::LoggedEvent& e) {
  std::string line = fmt::format("{} {} {}", Printable(e.time), Printable(e.network), Token(e.name));
  if (e.parameters) {
    auto parameters = nlohmann::ordered_json::parse(*e.parameters, nullptr, /*allow_exceptions=*/false);
    if (parameters.is_object()) {
      for (const auto& [key, value] : parameters.items()) line += fmt::format(" {}={}", Token(key), ValueText(value));
    } else {
      line += " " + Printable(*e.parameters);
    }
  }
  if (!e.rejected.empty()) line += " rejected: " + Printable(e.rejected);
  return line;
}

// Runs `body` on the event log of the data folder. A listing opens it for reading only: nothing is
// created, and a missing log lists nothing (and says so).
template <class Body>
int WithLog(const CommonOptions& common, engine::sqlite::Access access, Body body) {
  std::string error;
  std::filesystem::path dir = ResolveDataDir(common.dataDir, error);
  if (dir.empty()) {
    PrintError(error);
    return kExitFailed;
  }
  std::filesystem::path file = EventLogFile(dir);
  if (access == engine::sqlite::Access::ReadOnly && AbsentForListing(file)) {
    PrintError(fmt::format("no event log {}: nothing to list", file.string()));
    return kExitOk;
  }
  sdk::EventLog log(file, access);
  if (!body(log, error)) {
    PrintError(error);
    return kExitFailed;
  }
  return kExitOk;
}

int ListEvents(const CommonOptions& common, const ListArgs& args) {
  sdk::EventFilter filter;
  if (!args.network.empty()) filter.network = args.network == "engine" ? sdk::Network::Engine : sdk::Network::Firebase;
  filter.namePrefix = args.name;
  filter.rejectedOnly = args.rejected;
  return WithLog(common, engine::sqlite::Access::ReadOnly, [&](sdk::EventLog& log, std::string& error) {
    return log.Read(
        filter, [](const sdk::LoggedEvent& e) { fmt::print("{}\n", EventLine(e)); }, error);
  });
}

int Clear(const CommonOptions& common) {
  return WithLog(common, engine::sqlite::Access::ReadWrite,
                 [](sdk::EventLog& log, std::string& error) { return log.Clear(error); });
}

}  // namespace

void AddAnalyticsCommand(CLI::App& app, const CommonOptions& common, Action& action) {
  auto args = std::make_shared<ListArgs>();
  CLI::App* analytics = app.add_subcommand(
      "analytics", "The analytics events the game sent, as the local analytics services logged them (events.db)");
  analytics->require_subcommand(1);

  CLI::App* list = analytics->add_subcommand(
      "list",
      "Print the events, oldest first, one a line: 'TIME NETWORK NAME key=value ...'; a refused event ends "
      "with 'rejected: REASON'");
  list->add_option("--network", args->network, "Only this network's events")
      ->check(CLI::IsMember({"engine", "firebase"}));
  list->add_option("--name", args->name, "Only events whose name starts with PREFIX (exact text, case-sensitive)");
  list->add_flag("--rejected", args->rejected, "Only the events a network refused");
  list->callback([&, args] { action = [&common, args] { return ListEvents(common, *args); }; });

  CLI::App* clear = analytics->add_subcommand("clear", "Remove every logged event");
  clear->callback([&] { action = [&common] { return Clear(common); }; });
}

}  // namespace cli
