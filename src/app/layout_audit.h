// The layout check of one screen as it stands: the rectangles of the controls a player can touch
// and of the texts drawn, and what is wrong with them. A control (an interactable button or slider)
// is faulted when anything not its own is drawn over it (a banner, a text, another control, a card);
// a text when it runs past its box or off the screen, overlaps another text, or lies under an ad.
// What a full-screen cover (a panel's dimming layer, a full-screen ad) hides is not on offer and is
// not checked.
#pragma once

#include <string>
#include <vector>

#include "platform/math.h"

namespace cli {

struct LayoutReport {
  int controls = 0;  // controls a player can touch
  int texts = 0;     // texts drawn and not hidden
  std::vector<std::string> findings;  // one line each: "ResumeBtn covered by TestBanner"
};

// The interface of the loaded scenes laid out for a screen of that size (drawable pixels).
LayoutReport AuditLayout(engine::Vec2 screenSize);

}  // namespace cli
