#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine {
namespace {

struct LogState {
  LogLevel consoleLevel = LogLevel::Info;
  bool consoleEnabled = true;
  std::vector<LogCapture*> captures;
};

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

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
  LogState& state = State();
  for (LogCapture* capture : state.captures) capture->lines.push_back({level, std::string(text)});
  if (state.consoleEnabled && level >= state.consoleLevel) {
    FILE* out = level >= LogLevel::Warning ? stderr : stdout;
    std::fprintf(out, "[%s] %.*s\n", LevelTag(level), static_cast<int>(text.size()), text.data());
    std::fflush(out);
  }
}

void Log::SetConsoleLevel(LogLevel level) { State().consoleLevel = level; }
LogLevel Log::ConsoleLevel() { return State().consoleLevel; }
void Log::SetConsoleEnabled(bool enabled) { State().consoleEnabled = enabled; }

LogCapture::LogCapture() { State().captures.push_back(this); }

LogCapture::~LogCapture() {
  auto& captures = State().captures;
  captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
}

bool LogCapture::Contains(std::string_view needle, LogLevel level) const {
  return std::any_of(lines.begin(), lines.end(), [&](const LogLine& line) {
    return line.level >= level && line.text.find(needle) != std::string::npos;
  });
}

size_t LogCapture::Count(std::string_view needle) const {
  return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const LogLine& line) {
    return line.text.find(needle) != std::string::npos;
  }));
}

}  // namespace engine
