// NumberText: numbers to and from text the same way on every toolchain: the shortest text
// that reads back as the same value ("0.01", "1.5", "2", "1e+20"), and strict parsing of a
// whole decimal number (no spaces, no sign '+', no hex). What std::to_chars and
// std::from_chars do for floating point, for standard libraries that lack them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

std::string ShortestText(double value);
std::string ShortestText(float value);
// The number `text` spells, when all of it is one decimal number.
std::optional<double> ParseDouble(std::string_view text);

}  // namespace engine
