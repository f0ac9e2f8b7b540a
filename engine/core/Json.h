// Json: text helpers of the engine's JSON files that need no document type. Parsing and the
// document type live in detail/Json.h, for the engine's .cpp files; the layers above read and
// write JSON through the reflection visitors (JsonUtility, Resources, Prefab).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Reads a whole file; nullopt (and a log line, or `error` when given) when it cannot be read or
// is larger than `maxBytes` (then nothing is read).
std::optional<std::string> ReadTextFile(const std::string& path, std::string* error = nullptr,
                                        size_t maxBytes = static_cast<size_t>(-1));

// A JSON pointer step: "/" and "~" are escaped as the pointer syntax wants.
std::string PointerStep(std::string_view key);

}  // namespace engine
