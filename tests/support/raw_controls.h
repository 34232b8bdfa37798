// Finds what must never reach a terminal raw in a command's output: control bytes other than the
// line's own separators, C1 controls, bidirectional marks and overrides, line and paragraph
// separators, and bytes that are not UTF-8. Written apart from the game's escaping, so a test of
// a printing path does not check the escaping against itself.
#pragma once

#include <string>
#include <string_view>

namespace testing_support {

// The first raw control in `text`, described ("byte 0x1b at 12"); empty when there is none.
// Newlines pass, and tabs too when `tabsAllowed` (prefs list's field separator).
inline std::string FirstRawControl(std::string_view text, bool tabsAllowed = false) {
  auto at = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  for (size_t i = 0; i < text.size();) {
    unsigned char b = at(i);
    auto found = [&](const char* what) { return std::string(what) + " at " + std::to_string(i); };
    if (b < 0x80) {
      if ((b < 0x20 && b != '\n' && !(tabsAllowed && b == '\t')) || b == 0x7f)
        return found(("byte " + std::to_string(b)).c_str());
      ++i;
      continue;
    }
    size_t n = (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xe ? 3 : (b >> 3) == 0x1e ? 4 : 0;
    if (n == 0 || i + n > text.size()) return found("a byte that is not UTF-8");
    for (size_t k = 1; k < n; ++k)
      if ((at(i + k) >> 6) != 0x2) return found("a byte that is not UTF-8");
    if (n == 2 && b == 0xc2 && at(i + 1) <= 0x9f) return found("a C1 control");
    if (n == 3 && b == 0xe2 && at(i + 1) == 0x80 &&
        (at(i + 2) == 0x8e || at(i + 2) == 0x8f || (at(i + 2) >= 0xa8 && at(i + 2) <= 0xae)))
      return found("a bidirectional mark or separator");
    if (n == 3 && b == 0xe2 && at(i + 1) == 0x81 && at(i + 2) >= 0xa6 && at(i + 2) <= 0xa9)
      return found("a bidirectional isolate");
    i += n;
  }
  return {};
}

// A text that holds one of each: ESC with a title sequence, BEL, CR, backspace, DEL, U+009B,
// U+202E, U+2066, U+2028 and a byte that is not UTF-8.
inline const std::string kHostileText = "a\x1b]0;pwn\x07" "b\r\x08\x7f" "c\xc2\x9b" "2J\xe2\x80\xae" "d\xe2\x81\xa6\xe2\x80\xa8\xff" "e";

}  // namespace testing_support
