// A small RGBA picture for the picture tool: anti-aliased discs, rings and rounded boxes,
// text in the game's font, pictures laid over each other, and PNG output. Straight (not
// premultiplied) alpha, top row first, as the engine's textures keep it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.h"

namespace pictures {

class Canvas {
 public:
  Canvas(int width, int height);
  // From RGBA8 pixels, top row first.
  static Canvas FromRgba8(int width, int height, const std::vector<std::uint8_t>& rgba);
  // The picture `factor` times smaller, each pixel the alpha-weighted mean of its block.
  Canvas Downsampled(int factor) const;

  int width() const { return w; }
  int height() const { return h; }
  const std::vector<float>& rgba() const { return px; }
  engine::Color Get(int x, int y) const;

  // Lays `c` over the pixel with `coverage` (0..1) of its alpha.
  void Blend(int x, int y, const engine::Color& c, float coverage);
  void Fill(const engine::Color& c);
  // Takes `coverage` (0..1) of the pixel's alpha away, as a cut-out through what is drawn.
  void Erase(int x, int y, float coverage);

  // Centre and radius in pixels; `top` to `bottom` shade the disc vertically.
  void Disc(float cx, float cy, float r, const engine::Color& top, const engine::Color& bottom);
  void Ring(float cx, float cy, float r, float thickness, const engine::Color& c);
  void RoundedBox(float x, float y, float width, float height, float radius, const engine::Color& c);
  // A closed polygon, filled with 4 x 4 samples per pixel.
  void Polygon(const std::vector<float>& xy, const engine::Color& c);
  // Text of the game's font (DejaVu), `pixelSize` tall, centred on (cx, cy). False when
  // the font is missing.
  bool Text(const std::string& utf8, float cx, float cy, float pixelSize, bool bold, const engine::Color& c);
  // `other` laid over this one with its top-left corner at (x, y).
  void Over(const Canvas& other, int x, int y);

  // RGBA8, rows top first.
  std::vector<std::uint8_t> Rgba8() const;
  // Rows top first; false (logged) when the file cannot be written.
  bool WritePng(const std::string& path) const;

 private:
  int w, h;
  std::vector<float> px;
};

}  // namespace pictures
