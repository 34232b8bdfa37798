// The browser build's entry: the whole game from its splash in the page's canvas, started as
// `curbside run` starts it in a window. The page address may carry an input script (`?input=` and
// the script's text, in the format of `--input`), played on the page's real time: a software
// rasteriser draws a few frames a second, and fixed frames would slow the game down with it.
#include <emscripten.h>
#include <fmt/format.h>

#include <cstdio>
#include <memory>

#include "app/cli.h"
#include "app/game_host.h"
#include "app/game_script.h"
#include "app/input_script.h"
#include "content/game_start.h"
#include "platform/screen.h"
#include "platform/ui.h"
#include "runtime/browser_page.h"
#include "runtime/browser_runner.h"
#include "runtime/browser_store.h"
#include "state/PrefKeys.h"

namespace {

// Everything the page keeps while it is open: the browser owns the loop, so nothing here may end
// with main().
struct WebGame {
  std::unique_ptr<cli::GameHost> host;
  std::unique_ptr<cli::GameScript> script;
  std::unique_ptr<engine::browser::BrowserRunner> runner;
};

WebGame* g_game = nullptr;

// The script of the page address; none when there is none or it is malformed (said on the page).
std::vector<cli::InputCommand> PageScript() {
  std::optional<std::string> text = engine::browser::QueryValue("input");
  if (!text) return {};
  cli::InputScriptResult script = cli::ParseInputScript(*text);
  if (script.error) {
    engine::browser::ShowNotice(fmt::format("The input script of the address was not run: {}", *script.error));
    return {};
  }
  return std::move(script.commands);
}

}  // namespace

// For the page and its tests: the rectangle of the first active object of that name, in CSS
// pixels ("x y width height"); empty when there is none. Valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* curbside_object_rect(const char* name) {
  static std::string out;
  out.clear();
  engine::GameObject* object = engine::GameObject::Find(name);
  auto* rect = object ? object->GetComponent<engine::RectTransform>() : nullptr;
  if (rect) {
    engine::Rect r = rect->ScreenRect();
    float s = engine::Screen::pixelsPerPoint();
    out = fmt::format("{} {} {} {}", r.x / s, r.y / s, r.width / s, r.height / s);
  }
  return out.c_str();
}

// The mean time of the game's own work per frame, in milliseconds.
extern "C" EMSCRIPTEN_KEEPALIVE double curbside_mean_tick_ms() {
  return g_game && g_game->runner ? g_game->runner->meanTickMilliseconds() : 0;
}

int main() {
  g_game = new WebGame;
  WebGame& game = *g_game;
  cli::GameHostOptions options;
  options.headless = false;
  options.window.gles = true;  // WebGL 2
  // Straight to the canvas: WebGL cannot resolve a multisampled target into a canvas of another
  // format (the canvas has no alpha), and phones' browsers pay dearly for the extra pass.
  options.window.renderer.msaaSamples = 0;
  options.store = cli::SaveStore::Browser;
  options.dataDir = engine::browser::kSavesFolder;
  options.services = true;
  // The test ad network and the promotions, as in a window: full-screen ads wait for their close.
  options.ads = cli::AdOptions{};
  options.seed = cli::GameSeed(-1);  // from the clock, as run does without --seed
  options.watchSceneFailures = false;
  cli::GameHost::Started started = cli::GameHost::Start(options);
  if (started.fault == cli::GameHost::Fault::AdNetwork) return 1;  // said on the console
  if (!started.host) {
    engine::browser::ShowNotice("This browser cannot show the game: it offers no WebGL 2.");
    return 1;
  }
  game.host = std::move(started.host);
  cli::GameHost& host = *game.host;
  fmt::print("store {} coins={}\n", host.storePersistent() ? "persistent" : "in-memory",
             engine::PlayerPrefs::GetInt(PrefKeys::Coins));
  engine::SceneManager::AddSceneLoadedListener(cli::PrintSceneLoaded);
  LevelEvents::Subscribe(cli::PrintLevelEvent);
  // The moment the player first sees the menu, in milliseconds since the page began to load.
  host.window()->SetFrameDrawnListener([] {
    static bool reported = false;
    if (reported || engine::SceneManager::GetActiveScene().buildIndex != content::kMainMenuScene) return;
    reported = true;
    fmt::print("menu drawn at {:.0f} ms\n", emscripten_get_now());
    std::fflush(stdout);
  });
  content::StartGame();

  game.runner = std::make_unique<engine::browser::BrowserRunner>(host.engine());
  if (std::vector<cli::InputCommand> commands = PageScript(); !commands.empty()) {
    game.script = std::make_unique<cli::GameScript>(std::move(commands), *host.ui(), *host.input());
    game.runner->beforeFrame = [] { g_game->script->Apply(engine::Time::realtimeSinceStartup()); };
  }
  game.runner->onQuit = [] { engine::browser::ShowNotice("Thanks for playing. Reload the page to play again."); };
  game.runner->Start();
  return 0;
}
