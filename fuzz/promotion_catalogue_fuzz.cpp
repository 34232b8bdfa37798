// The cross-promotion catalogue: whatever the text, the package either has its games, each with a
// name, an https link and a picture, or none (and one error line when the text is refused);
// nothing escapes.
#include <cctype>

#include "fuzz/fuzz_driver.h"
#include "platform/log.h"
#include "sdk/promotion_package.h"

namespace {

int g_errors = 0;

void Run(std::string_view text) {
  g_errors = 0;
  auto package = sdk::PromotionPackage::Parse(std::string(text), CURBSIDE_ASSET_DIR "/promotions");
  fuzz::Check(package != nullptr, "a package always");
  std::vector<Vexa_Handler::Promotion> games = package->Promotions();
  fuzz::Check(g_errors <= 1 && (g_errors == 0 || games.empty()), "games, or none and at most one error line");
  for (const Vexa_Handler::Promotion& g : games) {
    std::string scheme = g.link.substr(0, 8);  // schemes are case-insensitive: "Https://" is https
    for (char& c : scheme) c = char(std::tolower(static_cast<unsigned char>(c)));
    fuzz::Check(!g.name.empty() && scheme == "https://", "a game has a name and an https link: " + g.link);
    fuzz::Check(g.icon && !g.icon->empty(), "a game has its picture");
  }
}

}  // namespace

int main(int argc, char** argv) {
  engine::log::SetSink([](engine::LogLevel level, std::string_view) { g_errors += level == engine::LogLevel::Error; });
  fuzz::Target target;
  target.name = "promotion_catalogue";
  target.seeds = {fuzz::ReadSeed(CURBSIDE_ASSET_DIR "/promotions/catalogue.json"), R"({"allowed_hosts": [], "games": []})"};
  target.dictionary = {"\"https://games.curbside.example/x\"", "\"http://games.curbside.example/x\"",
                       "\"https://games.curbside.example.evil/x\"", "\"https://user@games.curbside.example/\"",
                       "\"https://GAMES.CURBSIDE.EXAMPLE:443/x\"", "\"harbour_tug.png\"", "\"../levels/scene_03.json\"",
                       "\"\"", "null", "[]", "{}", "1e999", "\"\\u0000\"", "\"allowed_hosts\"", "\"games\"", "\"icon\"",
                       "\"link\"", "\"name\""};
  target.maxBytes = 16 << 10;
  target.run = Run;
  return fuzz::Main(argc, argv, std::move(target));
}
