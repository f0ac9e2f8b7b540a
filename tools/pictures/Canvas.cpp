/*
 * Holds a picture as four floats per pixel and draws shapes, text and other pictures into it. The
 * shape methods visit the pixels, work out how much of each one the shape covers, and hand colour
 * and coverage to Blend, which clips to the picture and does the compositing. Drawing is
 * immediate, so later calls lie over earlier ones. Values stay floating point until Rgba8 rounds
 * them to bytes, which WritePng then saves.
 */
#include "tools/pictures/Canvas.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/render/Font.h"

namespace pictures {

using engine::Color;

// The picture starts as transparent black. Widening before the multiplication keeps the element
// count from overflowing int.
Canvas::Canvas(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height * 4, 0.0f) {}

Canvas Canvas::FromRgba8(int width, int height, const std::vector<std::uint8_t>& rgba) {
  Canvas c(width, height);
  // Stops at the shorter of the two buffers: surplus bytes are ignored, and missing ones leave
  // transparent black.
  for (size_t i = 0; i < c.px.size() && i < rgba.size(); ++i) c.px[i] = rgba[i] / 255.0f;
  return c;
}

Canvas Canvas::Downsampled(int factor) const {
  // Integer division drops an incomplete block at the right or bottom: 130 pixels at factor 4 give
  // 32, and the last two columns are not read.
  Canvas out(w / factor, h / factor);
  for (int y = 0; y < out.h; ++y)
    for (int x = 0; x < out.w; ++x) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int dy = 0; dy < factor; ++dy)
        for (int dx = 0; dx < factor; ++dx) {
          Color c = Get(x * factor + dx, y * factor + dy);
          // Weighting by alpha keeps the colour of transparent pixels out of the edges. One opaque
          // red pixel and three clear ones average to pure red at alpha 0.25, not to a dark red.
          r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
        }
      float* p = &out.px[(static_cast<size_t>(y) * out.w + x) * 4];
      if (a > 0) p[0] = r / a, p[1] = g / a, p[2] = b / a;
      p[3] = a / float(factor * factor);
    }
  return out;
}

// Has no bounds check, unlike Blend and Erase, so the caller must keep x and y inside the picture.
Color Canvas::Get(int x, int y) const {
  const float* p = &px[(static_cast<size_t>(y) * w + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Canvas::Blend(int x, int y, const Color& c, float coverage) {
  if (x < 0 || y < 0 || x >= w || y >= h) return;
  float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
  if (a <= 0) return;
  float* p = &px[(static_cast<size_t>(y) * w + x) * 4];
  // Source-over for straight alpha: colours are weighted by their alphas, then divided by the
  // resulting alpha. White at 0.5 over opaque black gives alpha 1 and grey 0.5.
  float outA = a + p[3] * (1 - a);
  const float src[3] = {c.r, c.g, c.b};
  for (int i = 0; i < 3; ++i) p[i] = outA > 0 ? (src[i] * a + p[i] * p[3] * (1 - a)) / outA : 0;
  p[3] = outA;
}

void Canvas::Erase(int x, int y, float coverage) {
  if (x < 0 || y < 0 || x >= w || y >= h) return;
  px[(static_cast<size_t>(y) * w + x) * 4 + 3] *= 1 - std::clamp(coverage, 0.0f, 1.0f);
}

void Canvas::Fill(const Color& c) {
  // Goes through Blend, so a translucent colour tints what is there instead of replacing it.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) Blend(x, y, c, 1);
}

namespace {
// Coverage of a pixel by a shape whose signed distance at the pixel centre is `d`
// (negative inside): a one-pixel ramp across the edge.
float Cover(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }
}  // namespace

void Canvas::Disc(float cx, float cy, float r, const Color& top, const Color& bottom) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) - r;
      if (d > 1) continue;
      // Runs from 0 at the top of the disc to 1 at its bottom, measured at pixel centres.
      float t = std::clamp((y + 0.5f - (cy - r)) / (2 * r), 0.0f, 1.0f);
      Blend(x, y, Color::Lerp(top, bottom, t), Cover(d));
    }
}

void Canvas::Ring(float cx, float cy, float r, float thickness, const Color& c) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float d = std::fabs(std::hypot(x + 0.5f - cx, y + 0.5f - cy) - r) - thickness / 2;
      if (d < 1) Blend(x, y, c, Cover(d));
    }
}

void Canvas::RoundedBox(float bx, float by, float bw, float bh, float radius, const Color& c) {
  const float hx = bw / 2, hy = bh / 2, cx = bx + hx, cy = by + hy;
  // A radius larger than half a side would turn the inner box inside out, so it is limited to the
  // shorter half.
  radius = std::min({radius, hx, hy});
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float qx = std::fabs(x + 0.5f - cx) - (hx - radius), qy = std::fabs(y + 0.5f - cy) - (hy - radius);
      float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
      // Signed distance to the box: `outside` measures beyond the inner box, the min term is
      // negative within it, and taking off the radius rounds the corners.
      float d = outside + std::min(std::max(qx, qy), 0.0f) - radius;
      if (d < 1) Blend(x, y, c, Cover(d));
    }
}

void Canvas::Polygon(const std::vector<float>& xy, const Color& c) {
  const size_t n = xy.size() / 2;
  if (n < 3) return;
  auto inside = [&](float sx, float sy) {
    bool in = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
      float xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
      // Even-odd rule: each edge crossed to the right of the sample flips the answer. The first
      // test also rules out horizontal edges, so the division never has a zero divisor.
      if ((yi > sy) != (yj > sy) && sx < (xj - xi) * (sy - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) hits += inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4);
      if (hits) Blend(x, y, c, hits / 16.0f);
    }
}

bool Canvas::Text(const std::string& utf8, float cx, float cy, float pixelSize, bool bold, const Color& c) {
  auto font = engine::Font::Default(pixelSize, bold);
  if (!font) return false;
  std::vector<engine::Font::GlyphQuad> quads;
  engine::Vector2 size = font->Measure(utf8);
  // Layout starts at a top-left corner, so half the measured size is taken off to centre the text.
  font->LayoutText(utf8, {cx - size.x / 2, cy - size.y / 2}, quads);
  const engine::Texture& atlas = font->atlas();
  for (const auto& q : quads) {
    int x0 = static_cast<int>(std::floor(q.rect.x)), y0 = static_cast<int>(std::floor(q.rect.y));
    int x1 = static_cast<int>(std::ceil(q.rect.x + q.rect.width)), y1 = static_cast<int>(std::ceil(q.rect.y + q.rect.height));
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        // Glyph quads map pixel for pixel onto the atlas at scale 1.
        float u = q.uv.x + (x + 0.5f - q.rect.x) / q.rect.width * q.uv.width;
        float v = q.uv.y + (y + 0.5f - q.rect.y) / q.rect.height * q.uv.height;
        int ax = std::clamp(static_cast<int>(u * atlas.width()), 0, atlas.width() - 1);
        int ay = std::clamp(static_cast<int>(v * atlas.height()), 0, atlas.height() - 1);
        Blend(x, y, c, atlas.GetPixel(ax, ay).a);
      }
  }
  return true;
}

void Canvas::Over(const Canvas& other, int ox, int oy) {
  for (int y = 0; y < other.h; ++y)
    for (int x = 0; x < other.w; ++x) {
      Color c = other.Get(x, y);
      // The pixel's alpha travels as coverage with the colour made opaque, so it is applied once
      // and not squared.
      if (c.a > 0) Blend(ox + x, oy + y, {c.r, c.g, c.b, 1}, c.a);
    }
}

std::vector<std::uint8_t> Canvas::Rgba8() const {
  std::vector<std::uint8_t> bytes(px.size());
  for (size_t i = 0; i < px.size(); ++i) bytes[i] = static_cast<std::uint8_t>(std::lround(std::clamp(px[i], 0.0f, 1.0f) * 255));
  return bytes;
}

bool Canvas::WritePng(const std::string& path) const {
  const std::vector<std::uint8_t> bytes = Rgba8();
  std::error_code ec;
  // The error code keeps this call from throwing; a folder that could not be made shows up as a
  // failed write below.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  if (!stbi_write_png(path.c_str(), w, h, 4, bytes.data(), w * 4)) {
    std::fprintf(stderr, "picturegen: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace pictures
