// The objects around the game: analytics, the online services, the reminders and the toast that
// shows a notification arriving while the game runs.
#pragma once

#include "platform/engine.h"

namespace content {

// The splash scene's part: the analytics wrapper and the app-start counter on one surviving object,
// the online services' start, the toast canvas (surviving too) and the generic notification.
void BuildRunServices();

// The main menu's part: the reminders (replaced each time the menu starts), the menu's analytics
// hooks, the event buttons on the menu's side buttons and the thank-you note when the player quits.
// `overlay` is the menu's interface, built already.
void BuildMenuServices(engine::Transform& overlay);

}  // namespace content
