// Reads a number that must be the whole text, in std::from_chars's form: no leading blanks or '+',
// decimal digits, for floating point an optional fraction and exponent (and inf/nan).
#pragma once

#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace cli {

namespace detail {

template <class T>
bool FromChars(std::string_view text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// For a library whose from_chars reads only integers (the browser build's libc++ 13): strtod, held
// to from_chars's form first (strtod also takes blanks, '+' and hexadecimal).
template <class T>
bool StrtodWhole(std::string_view text, T& out) {
  if (text.empty() || text.front() == '+' || text.front() == ' ' || text.front() == '\t') return false;
  std::string_view digits = text.front() == '-' ? text.substr(1) : text;
  if (digits.size() > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) return false;
  std::string copy(text);
  char* end = nullptr;
  double value = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size()) return false;
  out = T(value);
  return true;
}

}  // namespace detail

template <class T>
bool ParseWhole(std::string_view text, T& out) {
#if defined(__cpp_lib_to_chars)
  return detail::FromChars(text, out);
#else
  if constexpr (std::is_floating_point_v<T>)
    return detail::StrtodWhole(text, out);
  else
    return detail::FromChars(text, out);
#endif
}

}  // namespace cli
