/*
 * Sends each log text to the live captures and then, if the console is on and the level high
 * enough, to stdout or stderr. One LogState holds the console settings and the list of captures,
 * which LogCapture objects join when constructed and leave when destroyed. ConsoleText adds the
 * level prefixes and turns colour markup into terminal sequences or drops it; captures receive the
 * text untouched.
 */
#include "engine/core/Log.h"

#include <unistd.h>  // Required for: isatty (colours only on a terminal)

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {

struct LogState {
  LogLevel consoleLevel = LogLevel::Info;
  bool consoleEnabled = true;
  // Not owned: each capture removes its own pointer in its destructor.
  std::vector<LogCapture*> captures;
  int terminal[2] = {-1, -1};  // stdout, stderr: unknown, 0 or 1
};

// Built on first use, so logging also works while other static objects are being constructed.
LogState& State() {
  static LogState state;
  return state;
}

const char* LevelTag(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int HexValue(char a, char b) {
  // Setting bit 0x20 folds upper case to lower, so "1F" and "1f" both give 31. Both characters
  // must have passed IsHex.
  auto v = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  return v(a) * 16 + v(b);
}

// "<color=#RRGGBB>" or "<color=#RRGGBBAA>" at `at`: its length, or 0.
size_t OpenTagAt(std::string_view text, size_t at) {
  constexpr std::string_view head = "<color=#";
  if (text.compare(at, head.size(), head) != 0) return 0;
  size_t digits = 0;
  while (at + head.size() + digits < text.size() && IsHex(text[at + head.size() + digits])) ++digits;
  size_t end = at + head.size() + digits;
  // Anything but six or eight digits and a closing bracket is no tag and stays visible as text.
  // "<color=#FF8000>" has 8 + 6 characters before the bracket, so the length is 15.
  if ((digits != 6 && digits != 8) || end >= text.size() || text[end] != '>') return 0;
  return end + 1 - at;
}

constexpr std::string_view kCloseTag = "</color>";

// Terminal colours follow the convention of NO_COLOR (any value turns them off) and TERM=dumb.
bool ColoursWanted() {
  const char* none = std::getenv("NO_COLOR");
  const char* term = std::getenv("TERM");
  // An empty NO_COLOR counts as unset, and a missing TERM leaves colours on.
  return !(none && *none) && !(term && std::string_view(term) == "dumb");
}

}  // namespace

std::string Log::ConsoleText(LogLevel level, std::string_view text, bool terminal) {
  std::string out;
  std::vector<std::string> colours;  // open tags, innermost last, as ANSI sequences
  const std::string prefix = Str("[", LevelTag(level), "] ");
  auto startLine = [&] {
    out += prefix;
    // endLine resets the colour, so a tag still open is applied again after the prefix, which
    // itself stays uncoloured.
    if (terminal && !colours.empty()) out += colours.back();
  };
  auto endLine = [&] {
    if (terminal && !colours.empty()) out += "\x1b[0m";
    out += '\n';
  };
  startLine();
  for (size_t i = 0; i < text.size();) {
    if (size_t open = OpenTagAt(text, i)) {
      // Skips the 8 characters of "<color=#". FF8000 becomes 255;128;0; an alpha pair is accepted
      // but not used.
      const size_t hex = i + 8;
      colours.push_back(Str("\x1b[38;2;", HexValue(text[hex], text[hex + 1]), ";", HexValue(text[hex + 2], text[hex + 3]),
                            ";", HexValue(text[hex + 4], text[hex + 5]), "m"));
      if (terminal) out += colours.back();
      i += open;
    } else if (text.compare(i, kCloseTag.size(), kCloseTag) == 0) {
      if (!colours.empty()) colours.pop_back();
      // Closing an inner tag returns to the colour around it; closing the last one resets. A stray
      // closing tag is dropped from the text.
      if (terminal) out += colours.empty() ? std::string("\x1b[0m") : colours.back();
      i += kCloseTag.size();
    } else if (text[i] == '\n') {
      ++i;
      endLine();
      // A text that ends in a newline ends there.
      if (i < text.size()) startLine();
      else return out;
    } else {
      out += text[i++];
    }
  }
  // Reached when the text has no final newline; an empty text therefore still prints one line with
  // its prefix.
  endLine();
  return out;
}

void Log::Write(LogLevel level, std::string_view text) {
  LogState& state = State();
  // Comes before the console checks, so captures also get lines the console drops.
  for (LogCapture* capture : state.captures) capture->lines.push_back({level, std::string(text)});
  if (state.consoleEnabled && level >= state.consoleLevel) {
    const bool toErr = level >= LogLevel::Warning;
    FILE* out = toErr ? stderr : stdout;
    int& terminal = state.terminal[toErr ? 1 : 0];
    // Decided once per stream at its first printed line; later changes to the environment have no
    // effect.
    if (terminal < 0) terminal = isatty(fileno(out)) && ColoursWanted() ? 1 : 0;
    const std::string lines = ConsoleText(level, text, terminal == 1);
    std::fwrite(lines.data(), 1, lines.size(), out);
    std::fflush(out);
  }
}

void Log::SetConsoleLevel(LogLevel level) { State().consoleLevel = level; }
LogLevel Log::ConsoleLevel() { return State().consoleLevel; }
void Log::SetConsoleEnabled(bool enabled) { State().consoleEnabled = enabled; }

LogCapture::LogCapture() { State().captures.push_back(this); }

LogCapture::~LogCapture() {
  auto& captures = State().captures;
  // Removes by address, so captures may end in any order.
  captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
}

bool LogCapture::Contains(std::string_view needle, LogLevel level) const {
  return std::any_of(lines.begin(), lines.end(), [&](const LogLine& line) {
    return line.level >= level && line.text.find(needle) != std::string::npos;
  });
}

// Counts lines, not occurrences: a line holding `needle` twice adds one.
size_t LogCapture::Count(std::string_view needle) const {
  return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const LogLine& line) {
    return line.text.find(needle) != std::string::npos;
  }));
}

}  // namespace engine
