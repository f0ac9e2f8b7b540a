/*
 * Converts colours between float channels, bytes and hex text. Parsing goes from digit pairs to
 * bytes to floats, while the text writers and Color32 share one clamp-and-round step, so their
 * bytes agree.
 */
#include "engine/math/Color.h"

#include <cmath>

namespace engine {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// lround takes halves away from zero, so 0.5 gives 127.5 and then 128, written as 80 in hex.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); }

void AppendHex(std::string& out, std::uint8_t v) {
  static constexpr char digits[] = "0123456789ABCDEF";
  out += digits[v >> 4];
  out += digits[v & 0xF];
}

}  // namespace

bool Color::TryParseHtml(std::string_view text, Color& out) {
  if (text.size() != 7 && text.size() != 9) return false;
  if (text[0] != '#') return false;
  std::uint8_t bytes[4] = {0, 0, 0, 255};
  // Seven characters give three passes and nine give four, so without an alpha pair bytes[3] keeps
  // its 255.
  for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
    int hi = HexDigit(text[1 + i * 2]);
    int lo = HexDigit(text[2 + i * 2]);
    if (hi < 0 || lo < 0) return false;
    bytes[i] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  out = Color32(bytes[0], bytes[1], bytes[2], bytes[3]).ToColor();
  return true;
}

std::string Color::ToHexRGB() const {
  std::string s;
  s.reserve(6);
  AppendHex(s, ToByte(r));
  AppendHex(s, ToByte(g));
  AppendHex(s, ToByte(b));
  return s;
}

std::string Color::ToHexRGBA() const {
  std::string s = ToHexRGB();
  AppendHex(s, ToByte(a));
  return s;
}

Color32 Color32::FromColor(const Color& c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

}  // namespace engine
