// Internal: the JSON library's document type and parsing that logs instead of throwing.
// Include only from .cpp files and other detail/ headers: public headers stay free of the
// JSON library (the reflection visitors, JsonUtility, Resources and Prefab are the public face).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Json.h"

namespace engine {

using Json = nlohmann::json;

// Parses `text` (comments allowed). On malformed text logs "<file>: malformed JSON at line L,
// column C (byte B): ..." and answers nullopt. `error`, when given, receives the line instead
// of it being logged (for worker threads: the engine logger is main-thread only).
std::optional<Json> ParseJson(std::string_view text, std::string_view file, std::string* error = nullptr);

// Reads and parses; the failures of ReadTextFile and ParseJson.
std::optional<Json> ReadJsonFile(const std::string& path, std::string* error = nullptr);

namespace detail {

// A parsed document held by an asset (an object template keeps its form this way), so that
// the asset's public header needs only the forward declaration.
struct JsonDocument {
  Json json;
};

}  // namespace detail

}  // namespace engine
