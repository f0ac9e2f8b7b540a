/*
 * Turns a marked-up string into positioned glyphs. ParseRichText strips the tags and gives each
 * code point its colour and weight; LayoutText then places the code points with the caller's
 * advance function, breaks lines, and finally computes the alignment offsets, which need the
 * finished line widths and count. Glyph x values stay relative to their line; the offsets are
 * returned separately in lineX.
 */
#include "engine/ui/TextLayout.h"

#include "engine/render/Font.h"

namespace engine {

std::string LaidLine::Text() const {
  std::string out;
  for (const LaidGlyph& g : glyphs) AppendUtf8(out, g.codepoint);
  return out;
}

// The lead byte tells the sequence length and each later byte carries six bits: U+20AC becomes E2
// 82 AC.
void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::vector<std::uint32_t> DecodeUtf8(std::string_view utf8) {
  std::vector<std::uint32_t> out;
  std::size_t pos = 0;
  while (pos < utf8.size()) out.push_back(Font::DecodeUtf8(utf8, pos));
  return out;
}

std::vector<TextRun> ParseRichText(std::string_view utf8, const Color& base, bool richText) {
  std::vector<TextRun> runs;
  // A stack, so closing a tag restores the enclosing colour. The base colour at the bottom is
  // never popped, which keeps colors.back() valid.
  std::vector<Color> colors{base};
  int bold = 0;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    if (richText && utf8[pos] == '<') {
      std::size_t close = utf8.find('>', pos);
      if (close != std::string_view::npos) {
        std::string_view tag = utf8.substr(pos + 1, close - pos - 1);
        bool known = true;
        if (tag.starts_with("color=")) {
          std::string_view value = tag.substr(6);
          // Strips quotes around the value, so "#FF0000" in quotes parses like the bare form.
          if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')) value = value.substr(1, value.size() - 2);
          Color c;
          if (Color::TryParseHtml(value, c))
            colors.push_back(c);
          else
            known = false;
        } else if (tag == "/color") {
          if (colors.size() > 1) colors.pop_back();
        } else if (tag == "b") {
          ++bold;
        } else if (tag == "/b") {
          bold = bold > 0 ? bold - 1 : 0;
        } else if (tag == "i" || tag == "/i") {
          // Italic has no face of its own; the tag is only swallowed.
        } else {
          known = false;
        }
        if (known) {
          pos = close + 1;
          continue;
        }
      }
    }
    // An unrecognised '<' is emitted alone and scanning resumes right after it. In "a < <b>c" the
    // first '<' is drawn and the <b> still takes effect.
    std::uint32_t cp = Font::DecodeUtf8(utf8, pos);
    runs.push_back({cp, colors.back(), bold > 0});
  }
  return runs;
}

TextLayoutResult LayoutText(std::string_view utf8, const TextLayoutSettings& s, const AdvanceFn& advance) {
  TextLayoutResult result;
  std::vector<TextRun> runs = ParseRichText(utf8, s.color, s.richText);
  const float step = s.lineHeight * s.lineSpacing;

  LaidLine line;
  std::uint32_t prev = 0;
  std::size_t lastBreak = SIZE_MAX;  // index in line.glyphs of the last space
  auto finish = [&]() {
    // Trailing spaces take no room when aligning.
    float w = 0;
    // Spaces inside the line still count, through the x of the glyph after them: with advances of
    // 10, "a b " is 30 wide.
    for (const LaidGlyph& g : line.glyphs)
      if (g.codepoint != ' ') w = g.x + g.advance;
    line.width = w;
    result.lines.push_back(std::move(line));
    line = LaidLine();
    prev = 0;
    lastBreak = SIZE_MAX;
  };

  for (const TextRun& run : runs) {
    if (run.codepoint == '\n') {
      finish();
      continue;
    }
    // Skipped so that "\r\n" makes one break.
    if (run.codepoint == '\r') continue;
    float adv = advance(run.codepoint, prev, run.bold);
    float x = line.glyphs.empty() ? 0 : line.glyphs.back().x + line.glyphs.back().advance;
    // A space never starts a new line; it may hang past the edge. Requiring a glyph on the line
    // lets one wider than the whole width still be placed.
    if (s.wrap && s.width > 0 && run.codepoint != ' ' && x + adv > s.width && !line.glyphs.empty()) {
      // With width 50 and advances of 10, "abc def" overflows at 'e': "abc " is finished, 'd'
      // moves to x 0 and 'e' follows at 10.
      if (lastBreak != SIZE_MAX) {
        // Move the word after the last space to a new line.
        std::vector<LaidGlyph> carry(line.glyphs.begin() + static_cast<std::ptrdiff_t>(lastBreak) + 1, line.glyphs.end());
        line.glyphs.resize(lastBreak + 1);
        finish();
        float px = 0;
        std::uint32_t p = 0;
        for (LaidGlyph g : carry) {
          // Measured again because the first carried glyph no longer follows a space.
          g.advance = advance(g.codepoint, p, g.bold);
          g.x = px;
          px += g.advance;
          p = g.codepoint;
          line.glyphs.push_back(g);
        }
        // finish() cleared prev, but the next glyph follows the carried word.
        prev = p;
      } else {
        // One word wider than the line: break inside it.
        finish();
      }
      // Both the preceding glyph and the pen position changed with the break.
      adv = advance(run.codepoint, prev, run.bold);
      x = line.glyphs.empty() ? 0 : line.glyphs.back().x + line.glyphs.back().advance;
    }
    line.glyphs.push_back({run.codepoint, run.color, run.bold, x, adv});
    if (run.codepoint == ' ') lastBreak = line.glyphs.size() - 1;
    prev = run.codepoint;
  }
  // Runs even for empty text, so there is at least one line and its height.
  finish();

  result.height = static_cast<float>(result.lines.size()) * step;
  // The anchors are numbered row by row: MiddleRight is 5, so column 2 and row 1.
  int column = static_cast<int>(s.alignment) % 3;
  int row = static_cast<int>(s.alignment) / 3;
  // Negative when the text is taller than the box: height 40 with 60 of text, centred, gives -10,
  // so it spills equally above and below.
  result.topOffset = row == 0 ? 0 : row == 1 ? (s.height - result.height) * 0.5f : s.height - result.height;
  for (std::size_t i = 0; i < result.lines.size(); ++i) {
    LaidLine& l = result.lines[i];
    l.top = result.topOffset + static_cast<float>(i) * step;
    result.preferredWidth = Mathf::Max(result.preferredWidth, l.width);
    float x = column == 0 ? 0 : column == 1 ? (s.width - l.width) * 0.5f : s.width - l.width;
    result.lineX.push_back(x);
  }
  return result;
}

}  // namespace engine
