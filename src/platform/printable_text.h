// The one rule for a value any command prints (listings, errors, echoes, the log on stderr): the
// text stays readable and can neither move the terminal's cursor, retitle its window, ring it,
// reorder the line nor break it. Backslash is the escape: "\\" for itself, "\n" and "\t",
// "\xNN" for the other control bytes and for bytes that are not UTF-8, "\uNNNN" for the C1
// controls (U+0080..U+009F: U+009B starts a sequence on some terminals), the bidirectional marks,
// embeddings, overrides and isolates (U+200E, U+200F, U+202A..U+202E, U+2066..U+2069) and the
// line and paragraph separators (U+2028, U+2029). Everything else passes as it is.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace engine {

namespace printable_detail {

// The code point of a well-formed UTF-8 sequence at the start of `s` and its length; length 0 when
// the bytes there are not one (stray continuation, overlong form, surrogate, beyond U+10FFFF, cut).
inline size_t DecodeUtf8(std::string_view s, char32_t& cp) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char b0 = byte(0);
  size_t n = b0 < 0x80 ? 1 : (b0 & 0xe0) == 0xc0 ? 2 : (b0 & 0xf0) == 0xe0 ? 3 : (b0 & 0xf8) == 0xf0 ? 4 : 0;
  if (n == 0 || n > s.size()) return 0;
  cp = n == 1 ? b0 : n == 2 ? (b0 & 0x1f) : n == 3 ? (b0 & 0x0f) : (b0 & 0x07);
  for (size_t i = 1; i < n; ++i) {
    if ((byte(i) & 0xc0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i) & 0x3f);
  }
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[n] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0;
  return n;
}

inline bool IsHiddenFormat(char32_t cp) {
  return (cp >= 0x80 && cp <= 0x9f) || cp == 0x200e || cp == 0x200f || (cp >= 0x202a && cp <= 0x202e) ||
         (cp >= 0x2066 && cp <= 0x2069) || cp == 0x2028 || cp == 0x2029;
}

}  // namespace printable_detail

inline std::string PrintableText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  char escape[12];
  while (!text.empty()) {
    char32_t cp = 0;
    size_t n = printable_detail::DecodeUtf8(text, cp);
    if (n == 0) {
      std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(text[0]));
      out += escape;
      n = 1;
    } else if (cp == '\\') {
      out += "\\\\";
    } else if (cp == '\n') {
      out += "\\n";
    } else if (cp == '\t') {
      out += "\\t";
    } else if (cp < 0x20 || cp == 0x7f) {
      std::snprintf(escape, sizeof escape, "\\x%02x", unsigned(cp));
      out += escape;
    } else if (printable_detail::IsHiddenFormat(cp)) {
      std::snprintf(escape, sizeof escape, "\\u%04x", unsigned(cp));
      out += escape;
    } else {
      out.append(text.substr(0, n));
    }
    text.remove_prefix(n);
  }
  return out;
}

}  // namespace engine
