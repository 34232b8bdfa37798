// The Android quit plug-in as the game sees it: one shared object whose AN_Exit ends the app. On the
// desktop the installed plug-in asks the running engine for a clean quit (the window closes and the
// process ends normally); tests install their own.
#pragma once

#include <memory>

class AN_QuitHelper {
 public:
  virtual ~AN_QuitHelper() = default;
  // The installed plug-in (the desktop one until another is installed); may be null.
  static AN_QuitHelper* Instance();
  // Installs a plug-in; null installs none, as on a platform without it.
  static void Install(std::shared_ptr<AN_QuitHelper> helper);
  // The desktop plug-in.
  static std::shared_ptr<AN_QuitHelper> Desktop();

  // Ends the app. A plug-in may throw; callers swallow its errors.
  virtual void AN_Exit() = 0;
};
