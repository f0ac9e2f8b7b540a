// Json: text helpers of the engine's JSON files that need no document type. Parsing and the
// document type live in detail/Json.h, for the engine's .cpp files; the layers above read and
// write JSON through the reflection visitors (JsonUtility, Resources, Prefab).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Reads a whole file; nullopt (and a log line, or `error` when given) when it cannot be read.
std::optional<std::string> ReadTextFile(const std::string& path, std::string* error = nullptr);

// A JSON pointer step: "/" and "~" are escaped as the pointer syntax wants.
std::string PointerStep(std::string_view key);

}  // namespace engine
