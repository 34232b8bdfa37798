/*
 * Walks a headless game through its start scenes, menu, garage and levels, and audits the layout
 * of each state it stops at, without a banner and with the chosen banners in turn. The Walk class
 * sets up the engine and the process-wide services, moves the game by clicks, saved values and
 * scene starts, and lets Check gather findings into one result. The order of the walk matters,
 * since values saved for one part stay for the next. The layout command prints the findings and
 * fails when there is one.
 */
#include "app/layout_command.h"

#include <fmt/format.h>

#include <cstdio>
#include <functional>
#include <memory>

#include "ads/AdsManager_AdmobMediation.h"
#include "app/layout_audit.h"
#include "camera/ParkingViews.h"
#include "content/game_start.h"
#include "content/level_file.h"
#include "content/level_cars.h"
#include "level/GameManager.h"
#include "level/HudManager.h"
#include "level/ParkingAids.h"
#include "menu/MainMenuManager.h"
#include "platform/cross_promotion.h"
#include "platform/screen.h"
#include "runtime/engine.h"
#include "runtime/headless_runner.h"
#include "runtime/input_system.h"
#include "runtime/physics_world.h"
#include "runtime/ui_system.h"
#include "sdk/banner_backdrop.h"
#include "sdk/local_ad_network.h"
#include "settings/Settings.h"
#include "state/LevelRules.h"
#include "state/PrefKeys.h"
#include "state/RunState.h"

namespace cli {

namespace {

// Shared by the runner and by Seconds(), which must agree for a wait to last as long as it says.
constexpr float kFrameSeconds = 1.0f / 60.0f;

// A banner asked for as the game asks for it: the kind and the anchor.
struct BannerAsk {
  const char* label;
  BannerType kind;
  AdPosition anchor;
};
constexpr BannerAsk kSmallTop{"small banner at Top", BannerType::SmallBannerType, AdPosition::Top};
constexpr BannerAsk kSmallTopRight{"small banner at TopRight", BannerType::SmallBannerType, AdPosition::TopRight};
constexpr BannerAsk kLarge{"large banner at TopRight", BannerType::LargeBannerType, AdPosition::TopRight};

// Any other word gives all three banners, which is how "both" is served; the command line admits
// only the four words.
std::vector<BannerAsk> BannersFor(const std::string& ad) {
  if (ad == "none") return {};
  if (ad == "small") return {kSmallTop, kSmallTopRight};
  if (ad == "large") return {kLarge};
  return {kSmallTop, kSmallTopRight, kLarge};
}

// Returns the first match, active or not, which is what lets Show() open a hidden panel. In the
// callback true means go on and false means stop. Objects being destroyed are passed over, so one
// on its way out is not taken for its successor of the same name.
engine::GameObject* FindAny(std::string_view name) {
  engine::GameObject* found = nullptr;
  engine::detail::ForEachLoadedObject([&](engine::GameObject* o) {
    if (o->name() != name || o->isDestroying()) return true;
    found = o;
    return false;
  });
  return found;
}

// The game headless in this process, on a store of its own, with the local ad network in its
// scripted mode: banners load when the walk says so, and no full-screen ad ever loads, so none
// covers what is checked. No promotions either.
class Walk {
 public:
  explicit Walk(const LayoutArgs& args) : args_(args), banners_(BannersFor(args.ad)) {
    // Everything from here on is in place before the first scene starts. The network, the backdrop
    // holder, the screen size and the run state are shared by the whole process, so the destructor
    // has to undo them.
    ResetSharedRunState();
    content::SetAssetRoot(CURBSIDE_ASSET_DIR);
    engine::Screen::SetSize(args.width, args.height);
    engine_.AddSystem(&input_);
    ui_.Install();
    network_ = std::make_shared<sdk::LocalAdNetwork>(sdk::AdNetworkConfig{}, sdk::LocalAdNetwork::Timing::Scripted);
    ads::SetAdNetwork(network_);
    BannerHolder::Install(backdrop_);
  }
  ~Walk() {
    // The shared pointers to the backdrop and the network are withdrawn and the input system is
    // taken off the engine while the members still exist. The screen goes back to a fixed
    // 1280x720, not to the size it had before.
    BannerHolder::Install(nullptr);
    ads::SetAdNetwork(nullptr);
    network_.reset();
    engine_.RemoveSystem(&input_);
    ResetSharedRunState();
    engine::Screen::SetSize(1280, 720);
  }

  LayoutResult Run() {
    WalkStartScenes();
    WalkMenu();
    WalkGarage();
    WalkLevels();
    // Moves the result out, so a Walk is good for one Run.
    return std::move(result_);
  }

 private:
  // -- Moving the game ------------------------------------------------------------------------------

  void Frames(int n) {
    // May step more than n times: a frame in which the ad start-up event fires is followed by an
    // extra one, so that the game sees the answer.
    for (int i = 0; i < n; ++i) {
      runner_.Step();
      // The ads start as soon as the manager asks; banners answer when they are asked for.
      if (network_->Fire("sdk initialized")) runner_.Step();
    }
  }
  // The 0.5 rounds to the nearest frame. As a float, 1/60 is slightly too large, so 0.5 s comes to
  // 29.999998 frames, which plain truncation would make 29 instead of 30.
  void Seconds(double s) { Frames(int(s / kFrameSeconds + 0.5)); }
  void Scene(int buildIndex) {
    content::StartScene(buildIndex);
    Frames(3);
  }
  // Then the time its opening animation takes.
  void Click(std::string_view name) {
    // The result of the click is not looked at: if nothing could be pressed, the walk goes on with
    // the screen as it is.
    ui_.ClickByName(name);
    Seconds(0.5);
  }
  void Show(std::string_view name) {
    // Switches the panel on directly, without the play that would normally open it. A missing
    // panel is skipped, but the time still passes.
    if (engine::GameObject* o = FindAny(name)) o->SetActive(true);
    Seconds(0.5);
  }

  // -- Checking -------------------------------------------------------------------------------------

  // The screen as it stands, with no banner and with each banner asked for in turn. The large banner
  // comes only with a panel (the settings and quit panels ask for it and the others find it there).
  void Check(const std::string& state, bool panel = false) {
    // One screen gives several checks: with "both", a panel is audited 1 + 3 = 4 times and a state
    // without a panel 1 + 2 = 3 times. Without an ads manager it is audited once.
    ++result_.screens;
    AdsManager_AdmobMediation* ads = AdsManager_AdmobMediation::Instance();
    if (ads) ads->HideBanners();
    Frames(1);
    Audit(state, "no banner");
    for (const BannerAsk& b : banners_) {
      if (!ads) break;
      if (b.kind == BannerType::LargeBannerType && !panel) continue;
      ads->ShowBanner(b.kind, b.anchor);
      // The work is in the condition: it fires until no banner load is left waiting.
      while (network_->Fire("banner loaded")) {
      }
      // A view made at the kind's last anchor: ask again now that it has loaded.
      Frames(1);
      ads->ShowBanner(b.kind, b.anchor);
      Frames(1);
      Audit(state, b.label);
      ads->HideBanners();
    }
    // Lets the last hidden banner leave the layout before the walk moves on.
    if (ads) Frames(1);
  }
  void Audit(const std::string& state, const char* banner) {
    ++result_.checks;
    LayoutReport report = AuditLayout({float(args_.width), float(args_.height)});
    // AuditLayout drops repeats only within one audit, so a fault that shows under several banners
    // is listed once for each.
    for (const std::string& f : report.findings)
      result_.findings.push_back(fmt::format("{}x{} {} [{}]: {}", args_.width, args_.height, state, banner, f));
  }

  // -- The screens ----------------------------------------------------------------------------------

  void WalkStartScenes() {
    Scene(content::kSplashScene);
    Check("splash");
    Scene(content::kLoadingScene);
    Check("loading");
  }

  void Menu(bool firstRun) {
    // Saved before the scene starts, so the menu comes up with it. Starting the scene afresh also
    // closes whatever panel or page the previous check left open.
    engine::PlayerPrefs::SetInt(PrefKeys::Tutorial, firstRun ? 0 : 1);
    Scene(content::kMainMenuScene);
    Seconds(0.5);
  }

  void WalkMenu() {
    Menu(true);
    Check("menu, first run");
    Click("StartBtn");
    Check("mode page, first run");
    Menu(false);
    Check("menu");
    int count = 0;
    const ModeEntry* modes = LevelRules::Modes(count);
    for (int i = 0; i < count; ++i) {
      std::string mode(modes[i].name);
      Menu(false);
      Click("StartBtn");
      if (i == 0) Check("mode page");
      Click(mode);
      Check(fmt::format("{} page 1 (locked: as a new player finds it)", mode));
      // A mode with 20 levels or fewer has no second page to turn to.
      if (modes[i].levels > 20) {
        Click("Forward");
        Check(fmt::format("{} page 2", mode));
      }
    }
    // Every mode open and played a little: unlocked cards, pressable levels with stars.
    for (int i = 0; i < count; ++i) {
      // These values stay in the store for the rest of the walk, so the locked pages have to be
      // checked before this loop.
      engine::PlayerPrefs::SetInt(PrefKeys::ModeUnlocked(modes[i].name), 1);
      engine::PlayerPrefs::SetInt(PrefKeys::ModeLevels(modes[i].name), 12);
    }
    engine::PlayerPrefs::SetInt(PrefKeys::Coins, 5000);
    for (int i = 0; i < count; ++i) {
      std::string mode(modes[i].name);
      Menu(false);
      Click("StartBtn");
      if (i == 0) Check("mode page, every mode open");
      Click(mode);
      Check(fmt::format("{} page 1", mode));
    }
    Menu(false);
    Click("SettingsBtn");
    Check("menu settings", true);
    Menu(false);
    input_.QueueBack();
    Seconds(0.5);
    Check("quit panel", true);
    Menu(false);
    Show("DailyRewardPanel");
    Check("daily reward", true);
  }

  void WalkGarage() {
    Menu(false);
    Click("garrageBtn");
    Seconds(1);
    // The number in the label counts presses of the next button from the car shown first.
    for (int car = 0; car < 7; ++car) {
      Check(fmt::format("garage car {}", car));
      for (const char* tab : {"PaintsTab", "RimsTab", "DecalsTab", "SensorsTab"}) {
        // Tabs that are missing or hidden for this car are passed over; the null test has to come
        // first.
        if (!FindAny(tab) || !FindAny(tab)->activeInHierarchy()) continue;
        Click(tab);
        Check(fmt::format("garage car {} {}", car, tab));
      }
      Click("NextCarBtn");
      Seconds(0.5);
    }
  }

  struct LevelChoice {
    std::string mode;
    int level;
  };
  // Picks the first mode and level that lead to each level scene, trying levels 1 and 21 of every
  // mode. If both lead to the same scene, only level 1 is kept; a negative scene number is
  // skipped. The flags are indexed by scene, so SceneFor must not go beyond kLastLevelScene.
  static std::vector<LevelChoice> OneLevelPerScene() {
    std::vector<LevelChoice> out;
    std::vector<bool> seen(LevelRules::kLastLevelScene + 1, false);
    int count = 0;
    const ModeEntry* modes = LevelRules::Modes(count);
    for (int i = 0; i < count; ++i)
      for (int level : {1, 21}) {
        int scene = LevelRules::SceneFor(modes[i], level);
        if (scene < 0 || seen[size_t(scene)]) continue;
        seen[size_t(scene)] = true;
        out.push_back({std::string(modes[i].name), level});
      }
    return out;
  }

  void Level(const LevelChoice& c, bool flyover) {
    // The saved value means "already seen", so it is the reverse of the parameter: 0 asks for the
    // fly-over. It has to be written before the level starts.
    engine::PlayerPrefs::SetInt(PrefKeys::LevelFlyoverSeen(c.mode, c.level), flyover ? 0 : 1);
    content::StartLevel(c.mode, c.level, content::LevelCarTemplate(1));
    Frames(4);
  }

  void WalkLevels() {
    for (const LevelChoice& c : OneLevelPerScene()) {
      std::string at = fmt::format("{} {}", c.mode, c.level);
      Level(c, true);
      Check(at + " HUD, fly-over");
      // Gives the fly-over time to finish, so that the second check sees the plain HUD.
      Seconds(5);
      Check(at + " HUD");
      // The panels, one at a time over the HUD.
      for (const char* panel : {"PausePanel", "RevivePanel", "CompletePanel", "FailPanel", "SettingsPanel", "ReadyPanel",
                                "NoCoinPanel", "CongratsPanel"}) {
        // Starts the level again for each panel, so the one shown before is gone.
        Level(c, false);
        // Against an opponent the panels come once the search and the start's countdown are over.
        Seconds(c.mode == "MultiPlayerParking" ? 7 : 0.5);
        // Looked up only after the wait; a level without this panel is not checked for it.
        if (!FindAny(panel)) continue;
        Show(panel);
        Check(fmt::format("{} {}", at, panel), true);
      }
      Level(c, false);
      // The button is switched on before the panel is shown, so that both are in the layout when
      // it is checked.
      if (ParkingAids* aids = engine::FindObjectOfType<ParkingAids>())
        if (engine::GameObject* showMe = aids->showMeButton.get()) showMe->SetActive(true);
      Show("FailPanel");
      Check(at + " FailPanel with SHOW ME", true);
    }
    // The control layouts and views, on the first level.
    LevelChoice first{"ClassicMode", 1};
    struct Variant {
      const char* name;
      bool left, steering, large;
      int view;
      bool reverse;
    } variants[] = {
        {"wheel on the right", false, true, false, 0, false}, {"arrows on the left", true, false, false, 0, false},
        {"arrows on the right", false, false, false, 0, false}, {"large controls", true, true, true, 0, false},
        {"large arrows on the right", false, false, true, 0, false}, {"top view", true, true, false, 1, false},
        {"reverse, guide lines", true, true, false, 0, true},        {"rear view in reverse", true, true, false, 2, true},
    };
    for (const Variant& v : variants) {
      // The settings are written before Level() starts the scene, so the HUD comes up in the
      // chosen layout.
      Settings::isLeft = v.left;
      Settings::isRight = !v.left;
      Settings::isSteering = v.steering;
      engine::PlayerPrefs::SetInt(PrefKeys::LargeControls, v.large ? 1 : 0);
      engine::PlayerPrefs::SetInt(PrefKeys::CameraView, v.view);
      Level(first, false);
      Seconds(0.5);
      if (v.reverse) {
        // The gear is pressed once the level is running, then half a second passes for the view
        // and the guide lines to follow.
        HudManager::PressGear();
        Seconds(0.5);
      }
      Check(fmt::format("ClassicMode 1 HUD, {}", v.name));
    }
    // These are static and outlive the walk, so they are set back to the wheel on the left.
    Settings::isLeft = true;
    Settings::isRight = false;
    Settings::isSteering = true;
  }

  // Only a reference: the caller's arguments must outlive the walk.
  const LayoutArgs& args_;
  const std::vector<BannerAsk> banners_;
  // Declared before the physics world and the runner, which are built on it and must be destroyed
  // first.
  engine::Engine engine_;
  engine::PhysicsWorld physics_{engine_};
  engine::InputSystem input_;
  engine::UiSystem ui_;
  engine::HeadlessRunner runner_{engine_, kFrameSeconds};
  std::shared_ptr<sdk::LocalAdNetwork> network_;
  std::shared_ptr<sdk::BannerBackdrop> backdrop_ = std::make_shared<sdk::BannerBackdrop>();
  LayoutResult result_;
};

}  // namespace

LayoutResult CheckEveryLayout(const LayoutArgs& args) {
  Walk walk(args);
  return walk.Run();
}

void AddLayoutCommand(CLI::App& app, const CommonOptions&, Action& action) {
  // Shared by the option bindings and both lambdas, because the values are filled in by the parse
  // and read later, after this function has returned.
  auto args = std::make_shared<LayoutArgs>();
  CLI::App* layout = app.add_subcommand("layout", "Check that nothing covers a control or a text on any screen");
  layout->add_option("--width", args->width, "Window width in pixels")->check(CLI::Range(200, 8192));
  layout->add_option("--height", args->height, "Window height in pixels")->check(CLI::Range(200, 8192));
  layout->add_option("--ad", args->ad, "The banners shown in turn on each screen")
      ->check(CLI::IsMember({"none", "small", "large", "both"}));
  // The callback only stores the action; the walk itself runs when the caller invokes it.
  layout->callback([&action, args] {
    action = [args] {
      LayoutResult r = CheckEveryLayout(*args);
      for (const std::string& f : r.findings) fmt::print("{}\n", f);
      fmt::print("{} screens and states, {} layouts checked at {}x{}: {} findings\n", r.screens, r.checks, args->width,
                 args->height, r.findings.size());
      std::fflush(stdout);
      // A single finding is enough to make the command fail, so a script can rely on the exit
      // code.
      return r.findings.empty() ? kExitOk : kExitFailed;
    };
  });
}

}  // namespace cli
