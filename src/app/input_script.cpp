/*
 * Turns script text into a time-ordered list of commands, or into one error that names the line.
 * ParseInputScript cuts the text into lines, strips comments, splits the rest at white space and
 * has ParseLine check the words and fill in a command; it then checks the order of times itself.
 * The first bad line ends the parse and discards the commands read so far, so a caller gets a
 * whole script or none.
 */
#include "app/input_script.h"

#include <fmt/format.h>

#include <cmath>
#include <sstream>

#include "app/number_text.h"
#include "platform/files.h"

namespace cli {

namespace {

// Infinity and NaN are refused here because the range checks below would let NaN through: it is
// neither below the low bound nor above the high one.
bool ReadNumber(const std::string& token, double& out) { return ParseWhole(token, out) && std::isfinite(out); }

std::vector<std::string> Tokens(std::string_view line) {
  std::vector<std::string> tokens;
  std::istringstream in{std::string(line)};
  for (std::string t; in >> t;) tokens.push_back(t);
  return tokens;
}

// The command of one line, or the reason it is malformed.
std::optional<std::string> ParseLine(const std::vector<std::string>& t, InputCommand& c) {
  // Reads t[0] unchecked: the caller skips lines without tokens.
  if (!ReadNumber(t[0], c.time) || c.time < 0) return fmt::format("'{}' is not a time in seconds", t[0]);
  if (t.size() < 2) return std::string("a time without a command");
  const std::string& verb = t[1];
  // The count includes the time and the verb, hence the 2 taken off in the message: expect(4) for
  // hold reports 2 arguments.
  auto expect = [&](size_t count) -> std::optional<std::string> {
    if (t.size() != count) return fmt::format("'{}' takes {} argument(s)", verb, count - 2);
    return std::nullopt;
  };
  if (verb == "throttle" || verb == "brake" || verb == "steer") {
    if (auto e = expect(3)) return e;
    double v;
    if (!ReadNumber(t[2], v)) return fmt::format("'{}' is not a number", t[2]);
    double low = verb == "steer" ? -1 : 0;
    if (v < low || v > 1) return fmt::format("{} value {} lies outside {}..1", verb, t[2], low);
    c.kind = verb == "throttle" ? InputCommand::Kind::Throttle
             : verb == "brake"  ? InputCommand::Kind::Brake
                                : InputCommand::Kind::Steer;
    c.value = float(v);
    return std::nullopt;
  }
  if (verb == "gear" || verb == "back" || verb == "autoplay") {
    if (auto e = expect(2)) return e;
    c.kind = verb == "gear" ? InputCommand::Kind::Gear : verb == "back" ? InputCommand::Kind::Back : InputCommand::Kind::Autoplay;
    return std::nullopt;
  }
  if (verb == "press") {
    if (auto e = expect(3)) return e;
    c.kind = InputCommand::Kind::Press;
    c.name = t[2];
    return std::nullopt;
  }
  if (verb == "tap") {
    if (t.size() != 3 && t.size() != 4) return fmt::format("'tap' takes a name or X Y");
    c.kind = InputCommand::Kind::Tap;
    // The number of words alone decides the form, so "1 tap 5" taps an object named 5.
    if (t.size() == 3) {
      c.name = t[2];
      return std::nullopt;
    }
    double x, y;
    if (!ReadNumber(t[2], x) || !ReadNumber(t[3], y)) return fmt::format("'tap {} {}' is not a pixel", t[2], t[3]);
    if (x < 0 || y < 0 || x > 1e5 || y > 1e5) return fmt::format("tap pixel {} {} lies outside the window", t[2], t[3]);
    c.x = float(x);
    c.y = float(y);
    return std::nullopt;
  }
  if (verb == "hold") {
    if (auto e = expect(4)) return e;
    if (!ReadNumber(t[3], c.seconds) || c.seconds <= 0) return fmt::format("'{}' is not a positive duration", t[3]);
    c.kind = InputCommand::Kind::Hold;
    c.name = t[2];
    return std::nullopt;
  }
  return fmt::format("unknown command '{}'", verb);
}

}  // namespace

InputScriptResult ParseInputScript(std::string_view text) {
  InputScriptResult result;
  int number = 0;
  double last = 0;
  size_t pos = 0;
  // With <= the text after the last newline is read too, even when empty: "0 gear" plus a newline
  // has size 7, so a second, empty line starts at 7 and is skipped, and pos = 8 ends the loop.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++number;
    // Cuts at the first '#' wherever it stands, so an object name in a script cannot contain one,
    // nor a space, since names are single tokens.
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    std::vector<std::string> tokens = Tokens(line);
    if (tokens.empty()) continue;
    InputCommand c;
    c.line = number;
    if (auto reason = ParseLine(tokens, c)) {
      result.commands.clear();
      result.error = fmt::format("line {}: {}", number, *reason);
      return result;
    }
    // Equal times pass, and such commands keep the order of their lines.
    if (c.time < last) {
      result.commands.clear();
      result.error = fmt::format("line {}: time {} is before the previous line's {}", number, tokens[0], last);
      return result;
    }
    last = c.time;
    result.commands.push_back(std::move(c));
  }
  return result;
}

InputScriptResult LoadInputScript(const std::string& path) {
  engine::FileText file = engine::ReadRegularFile(path, kMaxInputScriptBytes);
  if (!file.text) return {{}, fmt::format("{}: {}", path, file.reason)};
  InputScriptResult script = ParseInputScript(*file.text);
  // Puts the path in front of the parser's own text, giving "PATH: line N: reason".
  if (script.error) script.error = fmt::format("{}: {}", path, *script.error);
  return script;
}

}  // namespace cli
