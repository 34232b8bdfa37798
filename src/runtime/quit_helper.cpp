// The desktop quit plug-in: a clean quit of the running engine, which its runner sees at the end of
// the frame (the window closes, the process returns normally).
#include "platform/log.h"
#include "platform/quit_plugin.h"
#include "runtime/engine.h"

namespace {

class DesktopQuitHelper : public AN_QuitHelper {
 public:
  void AN_Exit() override {
    if (engine::Engine* running = engine::Engine::Current()) {
      engine::log::Info("quit requested by the game");
      running->RequestQuit();
    }
  }
};

std::shared_ptr<AN_QuitHelper>& Installed() {
  static std::shared_ptr<AN_QuitHelper> helper = AN_QuitHelper::Desktop();
  return helper;
}

}  // namespace

AN_QuitHelper* AN_QuitHelper::Instance() { return Installed().get(); }
void AN_QuitHelper::Install(std::shared_ptr<AN_QuitHelper> helper) { Installed() = std::move(helper); }
std::shared_ptr<AN_QuitHelper> AN_QuitHelper::Desktop() { return std::make_shared<DesktopQuitHelper>(); }
