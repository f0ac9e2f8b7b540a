// Log: the engine's one logger. Levels, a console sink, and a capture sink for tests.
// Lines are plain UTF-8; the utility library adds colour markup in the text itself
// (<color=#RRGGBB>...</color>). Captures keep the text as written; the console shows the
// markup as terminal colours when it writes to a terminal and drops it otherwise, so no
// tag reaches a file or a pipe. A text of several lines is written as several whole lines,
// each with its level.
#pragma once

#include <functional>  // Required for: std::function (sinks)
#include <sstream>     // Required for: Str()
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

struct LogLine {
  LogLevel level;
  std::string text;
};

// Concatenates any streamable values: Str("stage ", 3, " of ", name).
template <class... Args>
std::string Str(const Args&... args) {
  std::ostringstream out;
  (out << ... << args);
  return out.str();
}

class Log {
 public:
  static void Write(LogLevel level, std::string_view text);
  static void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }

  // Lines below this level are dropped by the console sink (captures see everything).
  static void SetConsoleLevel(LogLevel level);
  static LogLevel ConsoleLevel();
  // Console sink on or off (tests turn it off to keep output readable).
  static void SetConsoleEnabled(bool enabled);

  // What the console writes for one text: every line "[level] " and the line, ending in a
  // newline; colour markup as ANSI colours when `terminal`, else left out. A trailing newline
  // of the text adds no empty line.
  static std::string ConsoleText(LogLevel level, std::string_view text, bool terminal);
};

// Captures every line written while it lives. Captures nest; each sees every line.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& Lines() const { return lines; }
  // True when some captured line at or above `level` contains `needle`.
  bool Contains(std::string_view needle, LogLevel level = LogLevel::Debug) const;
  size_t Count(std::string_view needle) const;
  void Clear() { lines.clear(); }

 private:
  friend class Log;
  std::vector<LogLine> lines;
};

}  // namespace engine
