// The timed input scripts of headless runs.
#include <gtest/gtest.h>

#include "app/input_script.h"

using cli::InputCommand;
using cli::ParseInputScript;

TEST(InputScript, ReadsEveryCommandWithCommentsAndBlankLines) {
  auto r = ParseInputScript(
      "# drive in\n"
      "\n"
      "0 throttle 0.6\n"
      "0.5 steer -0.25   # a little left\n"
      "2 brake 1\n"
      "2 gear\n"
      "3.5 press PauseBtn\n"
      "4 hold GasBtn 1.5\n"
      "5 tap 345 62.5\n"
      "5 tap ResumeBtn\n");
  ASSERT_FALSE(r.error) << *r.error;
  // Ten lines less one comment and one blank leave 8 commands. This has to be an ASSERT, since the
  // checks below index up to 7.
  ASSERT_EQ(r.commands.size(), 8u);
  EXPECT_EQ(r.commands[0].kind, InputCommand::Kind::Throttle);
  EXPECT_FLOAT_EQ(r.commands[0].value, 0.6f);
  EXPECT_EQ(r.commands[0].line, 3);
  EXPECT_EQ(r.commands[1].kind, InputCommand::Kind::Steer);
  EXPECT_FLOAT_EQ(r.commands[1].value, -0.25f);
  EXPECT_EQ(r.commands[3].kind, InputCommand::Kind::Gear);
  EXPECT_EQ(r.commands[4].name, "PauseBtn");
  EXPECT_EQ(r.commands[5].kind, InputCommand::Kind::Hold);
  EXPECT_DOUBLE_EQ(r.commands[5].seconds, 1.5);
  EXPECT_DOUBLE_EQ(r.commands[5].time, 4);
  EXPECT_EQ(r.commands[6].kind, InputCommand::Kind::Tap);
  // An empty name is what tells a tap at a pixel from a tap on a named button, as both share the
  // kind Tap.
  EXPECT_TRUE(r.commands[6].name.empty());
  EXPECT_FLOAT_EQ(r.commands[6].x, 345);
  EXPECT_FLOAT_EQ(r.commands[6].y, 62.5f);
  EXPECT_EQ(r.commands[7].kind, InputCommand::Kind::Tap);
  EXPECT_EQ(r.commands[7].name, "ResumeBtn");
}

TEST(InputScript, MalformedLinesAreRefusedWithTheirNumber) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Several texts lack the final newline, so the last line must be parsed without one. With tap,
  // one word is a name and two words are a pixel, which is why '10 down' fails as a pixel.
  const Case cases[] = {
      {"0 throttle 1.5\n", "line 1: throttle value 1.5 lies outside 0..1"},
      {"# ok\n1 brake -0.1\n", "line 2: brake value -0.1 lies outside 0..1"},
      {"0 steer -1.01", "line 1: steer value -1.01 lies outside -1..1"},
      {"soon throttle 1", "line 1: 'soon' is not a time in seconds"},
      {"-1 gear", "line 1: '-1' is not a time in seconds"},
      {"0 gear now", "line 1: 'gear' takes 0 argument(s)"},
      {"0 fly 1", "line 1: unknown command 'fly'"},
      {"0 throttle", "line 1: 'throttle' takes 1 argument(s)"},
      {"0 hold GasBtn 0", "line 1: '0' is not a positive duration"},
      {"2 gear\n1 gear", "line 2: time 1 is before the previous line's 2"},
      {"0 throttle 1x", "line 1: '1x' is not a number"},
      {"3", "line 1: a time without a command"},
      {"0 tap", "line 1: 'tap' takes a name or X Y"},
      {"0 tap 1 2 3", "line 1: 'tap' takes a name or X Y"},
      {"0 tap 10 down", "line 1: 'tap 10 down' is not a pixel"},
      {"0 tap -5 10", "line 1: tap pixel -5 10 lies outside the window"},
  };
  for (const Case& c : cases) {
    auto r = ParseInputScript(c.text);
    ASSERT_TRUE(r.error) << c.text;
    EXPECT_EQ(*r.error, c.error) << c.text;
    // An error leaves no partial script: '2 gear' is valid on its own, yet it is dropped when the
    // line after it goes back in time.
    EXPECT_TRUE(r.commands.empty());
  }
}
