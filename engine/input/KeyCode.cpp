/*
 * Converts between KeyCode values and their text names through one table built from
 * ENGINE_KEY_LIST, whose order is also the enum's order.
 */
#include "engine/input/KeyCode.h"

#include <array>
#include <cctype>
#include <string>

namespace engine {
namespace {

constexpr std::array<std::string_view, static_cast<size_t>(KeyCode::Count)> kNames = {
    "",
#define ENGINE_KEY_NAME(name, text) text,
    ENGINE_KEY_LIST(ENGINE_KEY_NAME)
#undef ENGINE_KEY_NAME
};

}  // namespace

KeyCode KeyCodeFromName(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "enter") lower = "return";
  if (lower.empty()) return KeyCode::None;
  // Starts past the empty slot that stands for None.
  for (size_t i = 1; i < kNames.size(); ++i)
    if (kNames[i] == lower) return static_cast<KeyCode>(i);
  return KeyCode::None;
}

std::string_view KeyName(KeyCode key) {
  // A negative value turns into a huge size_t, so one comparison rejects both ends.
  auto i = static_cast<size_t>(key);
  return i < kNames.size() ? kNames[i] : std::string_view{};
}

}  // namespace engine
