// Internal: the JSON library's document type and parsing that logs instead of throwing.
// Include only from .cpp files and other detail/ headers: public headers stay free of the
// JSON library (the reflection visitors, JsonUtility, Resources and Prefab are the public face).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Json.h"

namespace engine {

using Json = nlohmann::json;

// Bounds on a JSON text. The parser itself does not recurse, but copying, comparing, dumping
// and reading a document do, so a document nested deeply enough would overflow the stack.
struct JsonLimits {
  size_t maxBytes;
  int maxDepth;  // nesting of arrays and objects; a bare value is depth 0
};
// The shipped assets: far above what any of them holds (a few levels, tens of kilobytes).
inline constexpr JsonLimits kAssetJsonLimits{64u << 20, 256};
// Text from outside the shipped assets: the network, the data folder, the stored settings.
inline constexpr JsonLimits kOutsideJsonLimits{1u << 20, 64};

// Parses `text` of a shipped asset (comments allowed, kAssetJsonLimits). On malformed text logs
// "<file>: malformed JSON at line L, column C (byte B): ..." and answers nullopt; a text over the
// limits is refused the same way before it is parsed. `error`, when given, receives the line
// instead of it being logged (for worker threads: the engine logger is main-thread only).
std::optional<Json> ParseJson(std::string_view text, std::string_view file, std::string* error = nullptr);

// Parses text from outside the shipped assets: no comments, refused when over `limits`.
std::optional<Json> ParseOutsideJson(std::string_view text, std::string_view source, std::string* error = nullptr,
                                     JsonLimits limits = kOutsideJsonLimits);

// The deepest nesting of arrays and objects in `text`, counting only up to `stopAbove` + 1
// (the scan ends there). Brackets inside strings (and comments, when allowed) do not count.
int JsonNestingDepth(std::string_view text, bool comments, int stopAbove);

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
