// Json: the engine's JSON document type, and parsing that logs instead of throwing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

using Json = nlohmann::json;

// Parses `text` (comments allowed). On malformed text logs "<file>: malformed JSON at line L,
// column C (byte B): ..." and answers nullopt. `error`, when given, receives the line instead
// of it being logged (for worker threads: the engine logger is main-thread only).
std::optional<Json> ParseJson(std::string_view text, std::string_view file, std::string* error = nullptr);

// Reads a whole file; nullopt (and a log line or `error`) when it cannot be read.
std::optional<std::string> ReadTextFile(const std::string& path, std::string* error = nullptr);

// Reads and parses; the two failures above.
std::optional<Json> ReadJsonFile(const std::string& path, std::string* error = nullptr);

// A JSON pointer step: "/" and "~" are escaped as the pointer syntax wants.
std::string PointerStep(std::string_view key);

}  // namespace engine
