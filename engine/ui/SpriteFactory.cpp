/*
 * Draws sprites in code: each builder expresses its shape as a signed distance in pixels, negative
 * inside, and hands Rasterize a callback to run at every pixel centre. Coverage turns the distance
 * into alpha with a soft edge. Icon shapes live in a size-free [-1, 1] square, so Icon maps pixels
 * into it and scales the distance back. No state is kept between calls.
 */
#include "engine/ui/SpriteFactory.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace engine {

namespace {
using Sdf = std::function<float(Vector2)>;  // distance in pixels, < 0 inside

float Length(Vector2 v) { return v.magnitude(); }

// q is measured from the box shrunk by r; subtracting r grows it back with round corners. For half
// (5, 5), r 2 and p (6, 0), q is (3, -3) and the result is 3 - 2 = 1 pixel outside.
float RoundBox(Vector2 p, Vector2 half, float r) {
  Vector2 q(Mathf::Abs(p.x) - half.x + r, Mathf::Abs(p.y) - half.y + r);
  Vector2 outside(Mathf::Max(q.x, 0.0f), Mathf::Max(q.y, 0.0f));
  return Length(outside) + Mathf::Min(Mathf::Max(q.x, q.y), 0.0f) - r;
}

float Segment(Vector2 p, Vector2 a, Vector2 b, float halfWidth) {
  Vector2 pa = p - a, ba = b - a;
  // Clamping keeps the nearest point between a and b, which gives strokes round ends. a and b must
  // differ, or this divides by zero.
  float h = Mathf::Clamp01(Vector2::Dot(pa, ba) / Vector2::Dot(ba, ba));
  return Length(pa - ba * h) - halfWidth;
}

// Exact distance to a simple polygon (any winding), negative inside.
float Polygon(Vector2 p, const std::vector<Vector2>& v) {
  // Stays squared until the final square root. v must not be empty.
  float d = Vector2::Dot(p - v[0], p - v[0]);
  float s = 1.0f;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    Vector2 e = v[j] - v[i], w = p - v[i];
    Vector2 b = w - e * Mathf::Clamp01(Vector2::Dot(w, e) / Vector2::Dot(e, e));
    d = Mathf::Min(d, Vector2::Dot(b, b));
    // Each edge that spans p.y and lies on one side of p flips the sign. The half-open height
    // range keeps a vertex shared by two edges from counting twice.
    bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

// Returns nullptr when the texture or sprite cannot be made. The callback runs before this
// returns, so callers can capture locals by reference.
std::shared_ptr<Sprite> Rasterize(int w, int h, const std::function<Color(Vector2)>& shade, Vector4 border,
                                  const char* name) {
  std::vector<std::uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Pixel centres, y up from the bottom edge.
      Color c = shade(Vector2(x + 0.5f, h - y - 0.5f));
      Color32 b = Color32::FromColor(c);
      size_t i = (static_cast<size_t>(y) * w + x) * 4;
      px[i] = b.r;
      px[i + 1] = b.g;
      px[i + 2] = b.b;
      px[i + 3] = b.a;
    }
  auto tex = Texture::FromPixels(w, h, std::move(px));
  if (!tex) return nullptr;
  tex->SetWrapMode(TextureWrapMode::Clamp);
  tex->SetName(name);
  auto s = Sprite::Create(tex, {}, border);
  if (s) s->SetName(name);
  return s;
}

// Fades across one pixel centred on the outline: -0.5 gives 1, 0 gives 0.5, 0.5 gives 0.
float Coverage(float distancePx) { return Mathf::Clamp01(0.5f - distancePx); }

Color WithAlpha(const Color& c, float k) { return Color(c.r, c.g, c.b, c.a * k); }
}  // namespace

std::shared_ptr<Sprite> SpriteFactory::RoundedPanel(int radius, const Color& fill, int border, const Color& borderColor) {
  radius = std::max(radius, 1);
  // The two extra pixels are the stretchable middle: radius 8 gives 18 pixels, 8 for each sliced
  // side and 2 between.
  int size = radius * 2 + 2;
  Vector2 center(size * 0.5f, size * 0.5f);
  Vector2 half(size * 0.5f, size * 0.5f);
  auto shade = [&](Vector2 p) {
    float d = RoundBox(p - center, half, static_cast<float>(radius));
    float outer = Coverage(d);
    if (border <= 0) return WithAlpha(fill, outer);
    // Adding the width moves the outline inwards. With border 2, d = -1 gives inner 0 and
    // borderColor; d = -3 gives inner 1 and fill.
    float inner = Coverage(d + static_cast<float>(border));
    Color c = Color::Lerp(borderColor, fill, inner);
    return WithAlpha(c, outer);
  };
  float r = static_cast<float>(radius);
  return Rasterize(size, size, shade, Vector4(r, r, r, r), "RoundedPanel");
}

std::shared_ptr<Sprite> SpriteFactory::Circle(int diameter, const Color& color) {
  diameter = std::max(diameter, 2);
  float r = diameter * 0.5f;
  return Rasterize(diameter, diameter,
                   [&](Vector2 p) { return WithAlpha(color, Coverage(Length(p - Vector2(r, r)) - r)); }, {},
                   "Circle");
}

std::shared_ptr<Sprite> SpriteFactory::Ring(int diameter, float thickness, const Color& color) {
  diameter = std::max(diameter, 2);
  float r = diameter * 0.5f;
  // Centre line of the band: diameter 20 and thickness 4 give mid 8, so the band runs from radius
  // 6 to 10.
  float mid = r - thickness * 0.5f;
  return Rasterize(diameter, diameter,
                   [&](Vector2 p) {
                     return WithAlpha(color, Coverage(Mathf::Abs(Length(p - Vector2(r, r)) - mid) - thickness * 0.5f));
                   },
                   {}, "Ring");
}

float SpriteFactory::IconDistance(IconKind kind, Vector2 p) {
  // Mathf::Min joins shapes; Mathf::Max with a negated distance cuts one out.
  switch (kind) {
    case IconKind::Arrow:
      return Mathf::Min(Segment(p, {-0.65f, 0}, {0.2f, 0}, 0.12f),
                        Polygon(p, {{0.05f, 0.5f}, {0.7f, 0}, {0.05f, -0.5f}}));
    case IconKind::Check:
      return Mathf::Min(Segment(p, {-0.6f, 0.02f}, {-0.18f, -0.42f}, 0.13f),
                        Segment(p, {-0.18f, -0.42f}, {0.62f, 0.5f}, 0.13f));
    case IconKind::Cross:
      return Mathf::Min(Segment(p, {-0.5f, -0.5f}, {0.5f, 0.5f}, 0.13f),
                        Segment(p, {-0.5f, 0.5f}, {0.5f, -0.5f}, 0.13f));
    case IconKind::Play: return Polygon(p, {{-0.45f, 0.6f}, {0.65f, 0}, {-0.45f, -0.6f}});
    case IconKind::Pause:
      return Mathf::Min(RoundBox(p - Vector2(-0.27f, 0), {0.14f, 0.55f}, 0.04f),
                        RoundBox(p - Vector2(0.27f, 0), {0.14f, 0.55f}, 0.04f));
    case IconKind::Gear: {
      float body = Length(p) - 0.5f;
      float teeth = 1e9f;
      for (int i = 0; i < 8; ++i) {
        float a = i * Mathf::PI / 4;
        float c = std::cos(a), s = std::sin(a);
        Vector2 q(c * p.x + s * p.y, -s * p.x + c * p.y);  // rotated into the tooth's frame
        teeth = Mathf::Min(teeth, RoundBox(q - Vector2(0.6f, 0), {0.16f, 0.11f}, 0.03f));
      }
      float outer = Mathf::Min(body, teeth);
      return Mathf::Max(outer, -(Length(p) - 0.2f));
    }
    case IconKind::Star: {
      std::vector<Vector2> pts;
      for (int i = 0; i < 10; ++i) {
        // Starts at the top and steps 36 degrees, alternating tip and notch radii.
        float a = Mathf::PI * 0.5f + i * Mathf::PI / 5;
        float r = i % 2 == 0 ? 0.85f : 0.36f;
        pts.push_back({std::cos(a) * r, std::sin(a) * r - 0.05f});
      }
      return Polygon(p, pts);
    }
    case IconKind::Lock: {
      float body = RoundBox(p - Vector2(0, -0.28f), {0.5f, 0.38f}, 0.08f);
      Vector2 q = p - Vector2(0, 0.12f);
      float arc = Mathf::Abs(Length(q) - 0.3f) - 0.08f;
      // Below the ring's centre the arc gives way to two straight legs. They end at y = -0.1,
      // inside the body, whose top is at 0.1, so no gap shows.
      if (q.y < 0) arc = Mathf::Min(Segment(p, {-0.3f, 0.12f}, {-0.3f, -0.1f}, 0.08f),
                                     Segment(p, {0.3f, 0.12f}, {0.3f, -0.1f}, 0.08f));
      float keyhole = Length(p - Vector2(0, -0.25f)) - 0.09f;
      return Mathf::Max(Mathf::Min(body, arc), -keyhole);
    }
    case IconKind::Coin: {
      float disc = Length(p) - 0.85f;
      float groove = Mathf::Abs(Length(p) - 0.62f) - 0.05f;
      return Mathf::Max(disc, -groove);
    }
  }
  // A kind without a case is outside everywhere, so Icon draws it fully transparent.
  return 1.0f;
}

std::shared_ptr<Sprite> SpriteFactory::Icon(IconKind kind, int size, const Color& color) {
  size = std::max(size, 4);
  float half = size * 0.5f;
  return Rasterize(size, size,
                   [&](Vector2 px) {
                     Vector2 p = (px - Vector2(half, half)) / half;
                     // The distance must return to pixels for Coverage: at size 64, -0.5 becomes
                     // -16.
                     return WithAlpha(color, Coverage(IconDistance(kind, p) * half));
                   },
                   {}, "Icon");
}

}  // namespace engine
