// FileBytes: a whole file read in one read (a byte-wise copy of megabytes costs a start-up).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// The file's bytes; nullopt when it cannot be opened or read, and then `opened` (when given)
// tells which of the two failed, for the caller's own message.
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path, bool* opened = nullptr);

}  // namespace engine
