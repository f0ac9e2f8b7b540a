/*
 * Parses JSON text and reads text files, turning each failure into nullopt and one message.
 * ParseJson and ParseOutsideJson share Parse, which checks size and nesting before the parser
 * runs; the first accepts comments under the fixed asset limits, the second refuses comments and
 * takes its limits from the caller. ReadJsonFile chains ReadTextFile and ParseJson, handing the
 * same `error` to both.
 */
#include "engine/core/detail/Json.h"

#include <cstdint>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

namespace engine {

namespace {
// When `error` is given the message goes only there, so the caller decides whether it is logged.
void Report(const std::string& line, std::string* error) {
  if (error)
    *error = line;
  else
    Log::Error(line);
}
}  // namespace

// Counts brackets without parsing, leaving out those inside strings and, if allowed, comments:
// {"a":[1,"[["]} gives 2.
int JsonNestingDepth(std::string_view text, bool comments, int stopAbove) {
  int depth = 0, deepest = 0;
  const size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    const char c = text[i];
    if (c == '"') {
      // A backslash takes the next character with it, so an escaped quote does not end the string.
      for (++i; i < n && text[i] != '"'; ++i)
        if (text[i] == '\\') ++i;
    } else if (c == '[' || c == '{') {
      // Stops at the first level above the limit. The result is then stopAbove + 1, not the full
      // depth, which is enough to refuse the text.
      if (++depth > deepest && (deepest = depth) > stopAbove) return deepest;
    } else if (c == ']' || c == '}') {
      // Never below zero, or stray closers would hide later openers: "]][[" gives 2, not 0.
      if (depth > 0) --depth;
    } else if (comments && c == '/' && i + 1 < n && text[i + 1] == '/') {
      while (i < n && text[i] != '\n') ++i;
    } else if (comments && c == '/' && i + 1 < n && text[i + 1] == '*') {
      size_t end = text.find("*/", i + 2);
      i = end == std::string_view::npos ? n : end + 1;
    }
  }
  return deepest;
}

namespace {

// The limits' refusal, or "" when `text` is within them.
std::string OverLimits(std::string_view text, bool comments, JsonLimits limits) {
  // Both limits are inclusive: a text of exactly maxBytes is accepted.
  if (text.size() > limits.maxBytes)
    return Str(text.size(), " bytes, more than the ", limits.maxBytes, " this document may hold");
  const int depth = JsonNestingDepth(text, comments, limits.maxDepth);
  if (depth > limits.maxDepth)
    return Str("nested more than ", limits.maxDepth, " levels deep (the most this document may nest)");
  return {};
}

std::optional<Json> Parse(std::string_view text, std::string_view file, std::string* error, bool comments,
                          JsonLimits limits) {
  if (std::string over = OverLimits(text, comments, limits); !over.empty()) {
    Report(Str(file, ": refused: ", over), error);
    return std::nullopt;
  }
  try {
    return Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/true, comments);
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
    // Cuts the parser's own prefix, up to the first colon and space, since the message already
    // gives the position.
    if (size_t colon = reason.find(": "); colon != std::string::npos) reason = reason.substr(colon + 2);
    Report(Str(file, ": malformed JSON at line ", line, ", column ", column, " (byte ", byte, "): ", reason), error);
  } catch (const std::exception& e) {
    // Other exceptions, such as a number out of range, carry no byte offset to turn into a line.
    Report(Str(file, ": malformed JSON: ", e.what()), error);
  }
  return std::nullopt;
}

}  // namespace

std::optional<Json> ParseJson(std::string_view text, std::string_view file, std::string* error) {
  return Parse(text, file, error, /*comments=*/true, kAssetJsonLimits);
}

std::optional<Json> ParseOutsideJson(std::string_view text, std::string_view source, std::string* error,
                                     JsonLimits limits) {
  return Parse(text, source, error, /*comments=*/false, limits);
}

std::optional<std::string> ReadTextFile(const std::string& path, std::string* error, size_t maxBytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Report(Str(path, ": file not found or unreadable; check the name and that it is under the assets folder"), error);
    return std::nullopt;
  }
  // The largest size_t stands for no limit and skips the seeks.
  if (maxBytes != static_cast<size_t>(-1)) {
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<std::uintmax_t>(size) > maxBytes) {
      Report(Str(path, ": refused: ", size, " bytes, more than the ", maxBytes, " this file may hold"), error);
      return std::nullopt;
    }
    in.seekg(0, std::ios::beg);
  }
  std::ostringstream text;
  text << in.rdbuf();
  // Tests the input stream only: an empty file sets a failure flag on `text`, yet is a valid
  // result.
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

// Each character is handled once, so an added "~" is not escaped again: "a/b~c" becomes "a~1b~0c".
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
