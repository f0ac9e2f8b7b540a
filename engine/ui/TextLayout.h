// TextLayout: rich-text parsing, line breaking and alignment for Text, independent of any
// font file so it can be checked with made-up metrics.
//
// Rich text: <color=#RRGGBB> or <color=#RRGGBBAA> ... </color> (nesting), <b>, </b>, <i>,
// </i>. Tags take no room and are never split by wrapping; an unknown or malformed tag is
// drawn as plain text.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"

namespace engine {

enum class TextAnchor {
  UpperLeft = 0, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};

struct TextRun {
  std::uint32_t codepoint;
  Color color;
  bool bold = false;
};

struct LaidGlyph {
  std::uint32_t codepoint;
  Color color;
  bool bold;
  float x;        // pen position from the rectangle's left edge
  float advance;
};

struct LaidLine {
  std::vector<LaidGlyph> glyphs;
  float width = 0;
  float top = 0;  // distance of the line box's top below the rectangle's top
  // The visible characters (no tags), UTF-8.
  std::string Text() const;
};

struct TextLayoutSettings {
  float width = 0;   // available width; wrapping breaks lines longer than this
  float height = 0;  // available height, for vertical alignment
  bool wrap = true;
  bool richText = true;
  TextAnchor alignment = TextAnchor::UpperLeft;
  Color color = Color::white();
  float lineHeight = 10;
  float lineSpacing = 1;
};

struct TextLayoutResult {
  std::vector<LaidLine> lines;
  float height = 0;          // lines * lineHeight * lineSpacing
  float preferredWidth = 0;  // widest line
  // x offset of each line (alignment), same order as lines.
  std::vector<float> lineX;
  // Top of the first line box below the rectangle's top (vertical alignment).
  float topOffset = 0;
};

// Advance of `codepoint` after `previous` (0 at the start of a line), in layout units.
using AdvanceFn = std::function<float(std::uint32_t codepoint, std::uint32_t previous, bool bold)>;

// Splits rich text into coloured code points; `base` colours text outside tags.
std::vector<TextRun> ParseRichText(std::string_view utf8, const Color& base, bool richText = true);
TextLayoutResult LayoutText(std::string_view utf8, const TextLayoutSettings& settings, const AdvanceFn& advance);
// Appends the UTF-8 bytes of `cp`.
void AppendUtf8(std::string& out, std::uint32_t cp);
// Decodes UTF-8 into code points (invalid bytes give U+FFFD).
std::vector<std::uint32_t> DecodeUtf8(std::string_view utf8);

}  // namespace engine
