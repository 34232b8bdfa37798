/*
 * Reads a catalogue of games to promote and shows them one at a time as a full-screen interstitial
 * over the stopped game. Load and Parse read the catalogue at once, while LoadWhenAsked leaves it
 * to the first call that needs it. A catalogue is taken whole or not at all, and after a failure
 * there is simply nothing to show. ShowInterstitialVexa builds the canvas, stops time and calls
 * the host, and Close reverses this using the time scale saved when showing. Store links are
 * checked against the catalogue's host list both on reading and on opening.
 */
#include "sdk/promotion_package.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/ui_build.h"
#include "runtime/png_writer.h"

using namespace engine;

namespace sdk {

namespace {

constexpr int kSortingOrder = 950;  // over the ad manager's loading cover
constexpr Color kPromotionCover{0.03f, 0.04f, 0.08f, 0.96f};
constexpr Color kCard{0.12f, 0.16f, 0.26f, 1};
constexpr Color kGet{0.20f, 0.76f, 0.38f, 1};

std::string Lower(std::string s) {
  // tolower is undefined for negative values other than EOF, and a plain char above 0x7F may be
  // negative, hence the cast.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Closes its promotion after a few seconds of real time when nobody is there to press close.
class PromotionView : public ComponentOf<PromotionView> {
 public:
  // Weak, so a view still on screen does not keep the package alive.
  std::weak_ptr<PromotionPackage> package;
  float shownFor = 0;
  void Update() override {
    // Showing a promotion sets the time scale to 0, so scaled time would stand still and the limit
    // would never be reached.
    shownFor += Time::unscaledDeltaTime();
    auto p = package.lock();
    if (p && p->closesByItself() && shownFor >= PromotionPackage::kHeadlessSeconds) p->Close();
  }
};

}  // namespace

// The host has to equal a listed one in full, ignoring case; a subdomain of a listed host does not
// match. The authority ends at the first slash, question mark or hash, so a listed name appearing
// later in the path or query does not count.
bool PromotionPackage::IsAllowedLink(const std::string& address, const std::vector<std::string>& hosts) {
  const std::string scheme = "https://";
  if (Lower(address.substr(0, scheme.size())) != scheme) return false;
  std::string rest = address.substr(scheme.size());
  std::string authority = rest.substr(0, rest.find_first_of("/?#"));
  // No user part ("https://allowed@elsewhere"), no port games, no control characters.
  if (authority.empty() || authority.find_first_of("@:\\ ") != std::string::npos) return false;
  // Looks at the whole address, not just the host. Without the cast, bytes above 0x7F could be
  // negative where char is signed and would be taken for control characters.
  if (std::ranges::any_of(address, [](char c) { return static_cast<unsigned char>(c) < 0x20; })) return false;
  std::string host = Lower(authority);
  return std::ranges::any_of(hosts, [&](const std::string& h) { return Lower(h) == host; });
}

std::shared_ptr<PromotionPackage> PromotionPackage::Load(const std::string& catalogueFile) {
  // The package must be owned by a shared_ptr, because ShowInterstitialVexa takes weak_from_this
  // for its view and buttons.
  auto package = std::make_shared<PromotionPackage>();
  package->ReadFile(catalogueFile);
  return package;
}

std::shared_ptr<PromotionPackage> PromotionPackage::Parse(const std::string& json, const std::string& folder) {
  auto package = std::make_shared<PromotionPackage>();
  package->ReadText(json, folder);
  return package;
}

std::shared_ptr<PromotionPackage> PromotionPackage::LoadWhenAsked(const std::string& catalogueFile) {
  auto package = std::make_shared<PromotionPackage>();
  package->catalogueToRead_ = catalogueFile;
  return package;
}

void PromotionPackage::ReadIfAsked() {
  // The file is read once: if it is missing or unusable, later calls do not try again. Packages
  // made by Load or Parse have no path stored here, so the call does nothing for them.
  std::call_once(read_, [this] {
    if (!catalogueToRead_.empty()) ReadFile(catalogueToRead_);
  });
}

void PromotionPackage::ReadFile(const std::string& catalogueFile) {
  FileText text = ReadRegularFile(catalogueFile);
  if (!text.text) {
    log::Error("promotions: cannot read '{}' ({}); no promotions this run", catalogueFile, text.reason);
    return;
  }
  // Icon paths in the catalogue are resolved against the folder the catalogue lies in.
  ReadText(*text.text, std::filesystem::path(catalogueFile).parent_path().string());
}

void PromotionPackage::ReadText(const std::string& json, const std::string& folder) {
  try {
    nlohmann::json root = nlohmann::json::parse(json);
    std::vector<std::string> hosts = root.at("allowed_hosts").get<std::vector<std::string>>();
    std::vector<Promotion> games;
    // One bad entry throws and rejects the whole catalogue. A missing key or a wrong type does the
    // same through at() and get().
    for (const auto& g : root.at("games")) {
      Promotion p{g.at("name").get<std::string>(), g.at("link").get<std::string>(), nullptr};
      if (p.name.empty()) throw std::runtime_error("a game without a name");
      if (!IsAllowedLink(p.link, hosts))
        throw std::runtime_error(fmt::format("the link of '{}' is not an https address of an allowed host", p.name));
      std::string icon = (std::filesystem::path(folder) / g.at("icon").get<std::string>()).string();
      auto image = std::make_shared<Image>();
      if (!ReadPng(icon, *image) || image->empty())
        throw std::runtime_error(fmt::format("the icon of '{}' ('{}') is not a readable PNG picture", p.name, icon));
      p.icon = std::move(image);
      games.push_back(std::move(p));
    }
    // Stored only after every game has passed, so a failure halfway leaves the members as they
    // were.
    games_ = std::move(games);
    allowedHosts_ = std::move(hosts);
  } catch (const std::exception& e) {
    log::Error("promotions: the catalogue cannot be used ({}); no promotions this run", e.what());
  }
}

bool PromotionPackage::IsInterstitualVexaLoaded() {
  ReadIfAsked();
  return !games_.empty();
}

std::vector<Vexa_Handler::Promotion> PromotionPackage::Promotions() {
  ReadIfAsked();
  return games_;
}

bool PromotionPackage::OpenStorePage(const std::string& address) {
  ReadIfAsked();
  // Checked again because the address comes from the caller and need not belong to a listed game.
  // Without a usable catalogue the host list is empty and every address is refused.
  if (!IsAllowedLink(address, allowedHosts_)) {
    log::Warning("promotions: '{}' is not opened: only https addresses of the catalogue's hosts are", address);
    return false;
  }
  device().OpenURL(address);
  return true;
}

bool PromotionPackage::IsShowing() const { return shown_.get() != nullptr; }

void PromotionPackage::ShowInterstitialVexa(float timeScaleAfter) {
  ReadIfAsked();
  // Returning before anything is changed matters while a promotion is open: the time scale saved
  // for Close is not overwritten.
  if (games_.empty() || IsShowing()) return;
  // Takes the games in turn: with three of them the positions run 0, 1, 2, 0. The counter moves
  // only when a promotion is really shown.
  const Promotion& game = games_[next_++ % games_.size()];
  timeScaleAfter_ = timeScaleAfter;
  if (PromotionHost* host = Vexa_Handler::Host()) host->ShowLoadingAdBG();
  Time::setTimeScale(0);  // the game stands still under the promotion

  Canvas* canvas = ui::CreateCanvas("Promotion", kSortingOrder);
  // Keeps the canvas through a scene change, so the promotion stays closable and the time scale
  // can be restored.
  DontDestroyOnLoad(canvas->gameObject());
  UiImage* cover = ui::CreateImage("Cover", canvas->transform(), ui::Place::Fill(), kPromotionCover);
  UiImage* card = ui::CreateImage("Card", cover->transform(), ui::Place::At({0.5f, 0.5f}, {0, 0}, {1100, 640}), kCard, 40);
  card->raycastTarget = false;
  UiImage* icon = ui::CreateImage("Icon", card->transform(), ui::Place::At({0, 0.5f}, {60, 0}, {360, 360}, {0, 0.5f}), {1, 1, 1, 1}, 48);
  icon->texture = game.icon;
  icon->raycastTarget = false;
  ui::CreateText("Name", card->transform(), ui::Place::At({1, 1}, {-60, -110}, {560, 100}, {1, 1}), game.name, 64,
                 {1, 1, 1, 1}, TextAnchor::MiddleLeft, true)
      ->raycastTarget = false;
  ui::CreateText("Note", card->transform(), ui::Place::At({1, 1}, {-60, -220}, {560, 80}, {1, 1}), "Another game of ours",
                 40, {0.75f, 0.8f, 0.9f, 1}, TextAnchor::MiddleLeft)
      ->raycastTarget = false;
  std::weak_ptr<PromotionPackage> weak = weak_from_this();
  Button* get = ui::CreateButton("PromotionGetBtn", card->transform(), ui::Place::At({1, 0}, {-60, 70}, {420, 130}, {1, 0}),
                                 "GET IT", {kGet, 30, {1, 1, 1, 1}, 52, true});
  // The link is copied into the handler, and the package is held weakly because the button belongs
  // to the canvas and may outlive it.
  get->onClick.AddListener([weak, link = game.link] {
    if (auto p = weak.lock()) p->OpenStorePage(link);
  });
  Button* close = ui::CreateButton("PromotionCloseBtn", cover->transform(), ui::Place::At({1, 1}, {-40, -40}, {120, 120}, {1, 1}),
                                   "\u2715", {{0.85f, 0.2f, 0.2f, 1}, 60, {1, 1, 1, 1}, 60, true});
  close->onClick.AddListener([weak] {
    if (auto p = weak.lock()) p->Close();
  });
  canvas->gameObject()->AddComponent<PromotionView>()->package = weak;
  shown_ = canvas->gameObject();
}

void PromotionPackage::Close() {
  GameObject* shown = shown_.get();
  if (!shown) return;
  Destroy(shown);
  // Clearing the handle makes a second Close, say from the button and the timer together, return
  // early instead of setting the time scale again.
  shown_ = {};
  Time::setTimeScale(timeScaleAfter_);
  if (PromotionHost* host = Vexa_Handler::Host()) {
    host->HideLoadingAdBG();
    // The host is looked up again when the delay ends, since it may have been removed or replaced
    // by then.
    host->ActionsPerformWithDelay([] {
      if (PromotionHost* h = Vexa_Handler::Host()) h->AfterLoadingBGBannerToShow();
    }, 0.1f);
  }
}

}  // namespace sdk
