#include "engine/core/NumberText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

template <class T>
T ReadBack(const char* text) {
  if constexpr (sizeof(T) == sizeof(float)) return std::strtof(text, nullptr);
  else return std::strtod(text, nullptr);
}

// The fewest significant digits that read back exactly, written in the shorter of the plain
// and the exponent forms (the plain one on a tie).
template <class T>
std::string Shortest(T value, int maxDigits) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  if (value == 0) return std::signbit(value) ? "-0" : "0";
  char scientific[64];
  int digits = 1;
  for (; digits < maxDigits; ++digits) {
    std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, static_cast<double>(value));
    if (ReadBack<T>(scientific) == value) break;
  }
  std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, static_cast<double>(value));
  const int exponent = std::atoi(std::strchr(scientific, 'e') + 1);
  char plain[400];
  const int decimals = std::max(0, digits - 1 - exponent);
  std::snprintf(plain, sizeof plain, "%.*f", decimals, static_cast<double>(value));
  std::string a(plain), b(scientific);
  return a.size() <= b.size() ? a : b;
}

}  // namespace

std::string ShortestText(double value) { return Shortest(value, 17); }
std::string ShortestText(float value) { return Shortest(value, 9); }

std::optional<double> ParseDouble(std::string_view text) {
  if (text.empty() || text.size() > 350) return std::nullopt;
  // Only digits, one leading '-', '.', and an exponent: strtod alone would also take spaces,
  // '+', hex and "inf".
  size_t i = text[0] == '-' ? 1 : 0;
  if (i == text.size() || !(std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.')) return std::nullopt;
  for (size_t k = i; k < text.size(); ++k) {
    const char c = text[k];
    const bool sign = (c == '-' || c == '+') && k > 0 && (text[k - 1] == 'e' || text[k - 1] == 'E');
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != 'e' && c != 'E' && !sign) return std::nullopt;
  }
  std::string copy(text);
  char* end = nullptr;
  const double value = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size()) return std::nullopt;
  return value;
}

}  // namespace engine
