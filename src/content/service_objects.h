// The objects around the game: analytics, the online services, the reminders and the toast that
// shows a notification arriving while the game runs.
#pragma once

#include "platform/engine.h"

namespace content {

// What lives for the whole run, made when it starts (by the splash scene, or by a level started
// without the menu): the analytics wrapper, the app-start counter and the online services' start on
// one surviving object, and the surviving toast canvas.
void BuildRunServices();

// The splash scene's generic notification. It must start before the menu's reminders: its second
// send clears every notification of the app.
void BuildGenericNotification();

// The main menu's part: the reminders (replaced each time the menu starts), the menu's analytics
// hooks, the event buttons on the menu's side buttons and the thank-you note when the player quits.
// `overlay` is the menu's interface, built already.
void BuildMenuServices(engine::Transform& overlay);

}  // namespace content
