// The console's form of a log text: colour markup as terminal colours or left out, one
// whole line per line of text.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {

TEST(LogConsole, MarkupBecomesTerminalColoursOrIsLeftOut) {
  struct Case {
    std::string text, plain, terminal;
  };
  const std::string magenta = "\x1b[38;2;255;0;255m", green = "\x1b[38;2;0;255;0m", reset = "\x1b[0m";
  for (const Case& c : {
           Case{"plain", "[info] plain\n", "[info] plain\n"},
           Case{"<color=#FF00FF>[Ad Manager] InitAds</color>", "[info] [Ad Manager] InitAds\n",
                "[info] " + magenta + "[Ad Manager] InitAds" + reset + "\n"},
           // Eight digits (with alpha) are a tag too; a nested colour gives the outer one back.
           Case{"a<color=#ff00ffcc>b<color=#00FF00>c</color>d</color>e", "[info] abcde\n",
                "[info] a" + magenta + "b" + green + "c" + magenta + "d" + reset + "e\n"},
           // What only looks like a tag is text.
           Case{"<color=#12>x</b> <color=red>", "[info] <color=#12>x</b> <color=red>\n",
                "[info] <color=#12>x</b> <color=red>\n"},
           // Several lines: each whole, with its level; a colour open across the break is
           // closed at the end of the line and opened again on the next.
           Case{"id: a\ntype: b\n", "[info] id: a\n[info] type: b\n", "[info] id: a\n[info] type: b\n"},
           Case{"<color=#00FF00>one\ntwo</color>", "[info] one\n[info] two\n",
                "[info] " + green + "one" + reset + "\n[info] " + green + "two" + reset + "\n"},
       }) {
    EXPECT_EQ(Log::ConsoleText(LogLevel::Info, c.text, false), c.plain) << c.text;
    EXPECT_EQ(Log::ConsoleText(LogLevel::Info, c.text, true), c.terminal) << c.text;
  }
  EXPECT_EQ(Log::ConsoleText(LogLevel::Error, "<color=#FF0000>bad</color>", false), "[error] bad\n");
}

TEST(LogConsole, CapturesKeepTheTextAsWritten) {
  LogCapture log;
  Log::SetConsoleEnabled(false);
  Log::Info("<color=#FF00FF>tagged</color>");
  Log::SetConsoleEnabled(true);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].text, "<color=#FF00FF>tagged</color>");
}

}  // namespace
}  // namespace engine
