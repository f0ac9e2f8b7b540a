#include "engine/core/detail/Json.h"

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

namespace engine {

namespace {
void Report(const std::string& line, std::string* error) {
  if (error)
    *error = line;
  else
    Log::Error(line);
}
}  // namespace

std::optional<Json> ParseJson(std::string_view text, std::string_view file, std::string* error) {
  try {
    return Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/true);
  } catch (const Json::parse_error& e) {
    // Count lines ourselves: the byte offset is the one number the parser always gives.
    size_t byte = e.byte > 0 ? e.byte - 1 : 0;
    if (byte > text.size()) byte = text.size();
    size_t line = 1, column = 1;
    for (size_t i = 0; i < byte; ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    std::string reason = e.what();
    if (size_t colon = reason.find(": "); colon != std::string::npos) reason = reason.substr(colon + 2);
    Report(Str(file, ": malformed JSON at line ", line, ", column ", column, " (byte ", byte, "): ", reason), error);
  } catch (const std::exception& e) {
    Report(Str(file, ": malformed JSON: ", e.what()), error);
  }
  return std::nullopt;
}

std::optional<std::string> ReadTextFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Report(Str(path, ": file not found or unreadable; check the name and that it is under the assets folder"), error);
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    Report(Str(path, ": read error"), error);
    return std::nullopt;
  }
  return text.str();
}

std::optional<Json> ReadJsonFile(const std::string& path, std::string* error) {
  auto text = ReadTextFile(path, error);
  if (!text) return std::nullopt;
  return ParseJson(*text, path, error);
}

std::string PointerStep(std::string_view key) {
  std::string out;
  for (char c : key) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

}  // namespace engine
