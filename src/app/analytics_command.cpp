#include "app/analytics_command.h"

#include <fmt/format.h>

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

// A text value as a listing shows it: bare when it is one plain word, else quoted.
std::string ValueText(const nlohmann::json& value) {
  if (!value.is_string()) return value.dump();
  const std::string& text = value.get_ref<const std::string&>();
  bool plain = !text.empty() && text.find_first_of(" \"=\\") == std::string::npos;
  return plain ? Printable(text) : Printable(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// "TIME NETWORK NAME key=value ...", and "rejected: REASON" for a refused event.
std::string EventLine(const sdk::LoggedEvent& e) {
  std::string line = fmt::format("{} {} {}", e.time, e.network, Printable(e.name));
  if (e.parameters) {
    auto parameters = nlohmann::ordered_json::parse(*e.parameters, nullptr, /*allow_exceptions=*/false);
    if (parameters.is_object()) {
      for (const auto& [key, value] : parameters.items()) line += fmt::format(" {}={}", Printable(key), ValueText(value));
    } else {
      line += " " + Printable(*e.parameters);
    }
  }
  if (!e.rejected.empty()) line += " rejected: " + Printable(e.rejected);
  return line;
}

template <class Body>
int WithLog(const CommonOptions& common, Body body) {
  std::string error;
  std::filesystem::path dir = ResolveDataDir(common.dataDir, error);
  if (dir.empty()) {
    PrintError(error);
    return kExitFailed;
  }
  sdk::EventLog log(EventLogFile(dir));
  if (!body(log, error)) {
    PrintError(error);
    return kExitFailed;
  }
  return kExitOk;
}

int List(const CommonOptions& common, const ListArgs& args) {
  sdk::EventFilter filter;
  if (!args.network.empty()) filter.network = args.network == "engine" ? sdk::Network::Engine : sdk::Network::Firebase;
  filter.namePrefix = args.name;
  filter.rejectedOnly = args.rejected;
  return WithLog(common, [&](sdk::EventLog& log, std::string& error) {
    return log.Read(filter, [](const sdk::LoggedEvent& e) { fmt::print("{}\n", EventLine(e)); }, error);
  });
}

int Clear(const CommonOptions& common) {
  return WithLog(common, [](sdk::EventLog& log, std::string& error) { return log.Clear(error); });
}

}  // namespace

void AddAnalyticsCommand(CLI::App& app, const CommonOptions& common, Action& action) {
  auto args = std::make_shared<ListArgs>();
  CLI::App* analytics = app.add_subcommand(
      "analytics", "The analytics events the game sent, as the local analytics services logged them (events.db)");
  analytics->require_subcommand(1);

  CLI::App* list = analytics->add_subcommand(
      "list", "Print the events, oldest first, one a line: 'TIME NETWORK NAME key=value ...'; a refused event ends "
              "with 'rejected: REASON'");
  list->add_option("--network", args->network, "Only this network's events")
      ->check(CLI::IsMember({"engine", "firebase"}));
  list->add_option("--name", args->name, "Only events whose name starts with PREFIX (exact text, case-sensitive)");
  list->add_flag("--rejected", args->rejected, "Only the events a network refused");
  list->callback([&, args] { action = [&common, args] { return List(common, *args); }; });

  CLI::App* clear = analytics->add_subcommand("clear", "Remove every logged event");
  clear->callback([&] { action = [&common] { return Clear(common); }; });
}

}  // namespace cli
