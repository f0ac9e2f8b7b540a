/*
 * Checks colour parsing, hex output, byte conversion and arithmetic. Text is parsed into float
 * channels, and these are compared as bytes and as hex strings.
 */
#include "engine/math/Color.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Six digits imply an alpha of 255, and lower case is read but upper case written. In the clamping
// check at the end, 0.5 * 255 = 127.5 rounds up to 128, which is 80 in hex.
TEST(Color, HexRoundTrip) {
  struct Case {
    const char* text;
    Color32 bytes;
    const char* rgb;
    const char* rgba;
  };
  const Case cases[] = {
      {"#FF8000", {255, 128, 0, 255}, "FF8000", "FF8000FF"},
      {"#00000000", {0, 0, 0, 0}, "000000", "00000000"},
      {"#1a2B3c4D", {0x1A, 0x2B, 0x3C, 0x4D}, "1A2B3C", "1A2B3C4D"},
      {"#FFFFFF", {255, 255, 255, 255}, "FFFFFF", "FFFFFFFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Color col;
    ASSERT_TRUE(Color::TryParseHtml(c.text, col));
    EXPECT_EQ(Color32::FromColor(col), c.bytes);
    EXPECT_EQ(col.ToHexRGB(), c.rgb);
    EXPECT_EQ(col.ToHexRGBA(), c.rgba);
    Color again;
    ASSERT_TRUE(Color::TryParseHtml(std::string("#") + col.ToHexRGBA(), again));
    EXPECT_EQ(again, col);
  }
  // Out-of-range channels clamp.
  EXPECT_EQ(Color(2.0f, -1.0f, 0.5f).ToHexRGB(), "FF0080");
}

TEST(Color, BadHexIsRejectedAndLeavesOutputAlone) {
  const char* bad[] = {"", "#", "FF0000", "#FF000", "#GG0000", "#FF0000F", "#FF0000FFF", " #FF0000", "#FF0000 ",
                       "#12345", "red", "#-10000", "#FF00 0"};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    // Cyan serves as a marker: a parser that wrote some channels before failing would change it.
    Color out = Color::cyan();
    EXPECT_FALSE(Color::TryParseHtml(text, out));
    EXPECT_EQ(out, Color::cyan());
  }
}

TEST(Color, Color32ConversionsRoundTripEveryByte) {
  for (int v = 0; v < 256; ++v) {
    auto b = static_cast<std::uint8_t>(v);
    // Each channel gets a different pattern, so swapped channels would show up as well as rounding
    // losses.
    Color32 c(b, static_cast<std::uint8_t>(255 - v), b, static_cast<std::uint8_t>(v / 2));
    ASSERT_EQ(Color32::FromColor(c.ToColor()), c) << v;
  }
}

TEST(Color, ArithmeticAndNamedColors) {
  EXPECT_EQ(Color().a, 1.0f);
  EXPECT_EQ(Color::clear().a, 0.0f);
  EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 0.5f), Color(0.5f, 0.5f, 0.5f, 1.0f));
  EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 4.0f), Color::white());
  // Arithmetic includes alpha and doesn't clamp: two opaque colours add up to an alpha of 2, and
  // subtracting one from another leaves 0.
  EXPECT_EQ(Color::red() + Color::green(), Color(1, 1, 0, 2));
  EXPECT_EQ(Color::white() * Color::gray(), Color::gray());
  EXPECT_EQ(Color::white() - Color::blue(), Color(1, 1, 0, 0));
  EXPECT_EQ(Color::white() * 0.5f, Color(0.5f, 0.5f, 0.5f, 0.5f));
}

}  // namespace
}  // namespace engine
