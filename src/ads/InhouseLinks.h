// A button that opens one of the maker's store pages. Only an https address whose host the
// promotion catalogue allows is opened; any other is refused with a log line.
#pragma once

#include <string>

#include "platform/engine.h"

class InhouseLinks : public engine::ComponentOf<InhouseLinks> {
 public:
  // Bound to the button. True when the page was opened.
  bool OpenUrl(const std::string& URL);
};
