// The icons: bold shapes with strokes of about a tenth of the picture, so they stay readable
// at the 40-60 canvas pixels the screens show them at on a phone.
#include <cmath>
#include <functional>
#include <numbers>

#include "tools/pictures/InterfaceSprites.h"
#include "tools/pictures/Shapes.h"

namespace pictures {

namespace {

using engine::Color;
using shapes::Board;
using shapes::Shape;
using shapes::Vector2;
namespace s = shapes;

// Side of an icon in pixels. The NoAds icon also uses it for its scratch canvas, whose pixels must
// line up with those of the icon.
constexpr int kSize = 128;
constexpr float kPad = 10;
// White takes on a tint's colour unchanged when the two are multiplied.
const Color kInk = Color::white();
// A second shade of the ink: after tinting it reads as the darker part of a coloured icon.
const Color kShade(0.80f, 0.80f, 0.80f, 1);

// A slash from bottom left to top right, cut clear of what lies under it.
void Slash(Board& b) {
  // The cut is wider than the stroke painted next, 0.21 against 0.1 to each side, which leaves a
  // clear band of 0.11 along both edges. The cut has to come first, or it would remove the stroke
  // as well.
  b.Cut(s::Segment({-0.86f, -0.86f}, {0.86f, 0.86f}, 0.21f));
  b.Paint(s::Segment({-0.8f, -0.8f}, {0.8f, 0.8f}, 0.1f), kInk);
}

Shape Gear() {
  std::vector<Shape> parts{s::Circle({0, 0}, 0.64f)};
  for (int i = 0; i < 8; ++i) {
    const float a = i * 45.0f;
    // `d` points outwards along the tooth and `n` is `d` turned by a quarter, so one set of
    // numbers describes all eight teeth, 45 degrees apart.
    const Vector2 d = s::OnArc({0, 0}, 1, a), n(-d.y, d.x);
    // A tooth starts at radius 0.5, inside the 0.64 disc, so no gap opens at its root. It narrows
    // from a half width of 0.16 to 0.1, and growing it by 0.05 rounds its corners.
    parts.push_back(s::Grow(s::Polygon({d * 0.5f + n * 0.16f, d * 0.86f + n * 0.1f, d * 0.86f - n * 0.1f, d * 0.5f - n * 0.16f}), 0.05f));
  }
  return s::Subtract(s::Union(parts), s::Circle({0, 0}, 0.27f));
}

Shape Note() {
  // The stems end flush with the right edges of the heads: -0.42 + 0.25 and -0.255 + 0.085 both
  // give -0.17, and the second pair both give 0.75. The beam's corners use the outer stem edges
  // too, so moving a head means moving its stem and the beam.
  return s::Union({
      s::Circle({-0.42f, -0.56f}, 0.25f),
      s::Circle({0.5f, -0.42f}, 0.25f),
      s::Segment({-0.255f, -0.56f}, {-0.255f, 0.56f}, 0.085f),
      s::Segment({0.665f, -0.42f}, {0.665f, 0.72f}, 0.085f),
      s::Polygon({{-0.34f, 0.42f}, {0.75f, 0.6f}, {0.75f, 0.86f}, {-0.34f, 0.68f}}),
  });
}

Shape Speaker() {
  return s::Grow(s::Polygon({{-0.8f, -0.24f}, {-0.44f, -0.24f}, {-0.04f, -0.64f}, {-0.04f, 0.64f}, {-0.44f, 0.24f},
                             {-0.8f, 0.24f}}),
                 0.05f);
}

Shape Phone() {
  // Screen and button are holes, so what lies behind the icon shows through them.
  return s::Subtract(s::Union({s::Box({0, 0}, {0.34f, 0.64f}, 0.12f)}),
                     s::Union({s::Box({0, 0.05f}, {0.22f, 0.42f}, 0.03f), s::Circle({0, -0.53f}, 0.055f)}));
}

void Buzz(Board& b) {
  for (float side : {-1.0f, 1.0f}) {
    std::vector<Vector2> zig;
    // Odd points lie further out, giving x of 0.58, 0.76, 0.58, 0.76, 0.58 while y falls from 0.36
    // to -0.36. `side` mirrors the line to the other edge of the phone.
    for (int i = 0; i < 5; ++i) zig.push_back({side * (i % 2 ? 0.76f : 0.58f), 0.36f - i * 0.18f});
    b.Paint(s::Stroke(zig, 0.055f), kInk);
  }
}

// The five-pointed star, points rounded.
Shape StarShape(float scale) {
  std::vector<Vector2> pts;
  // Tips and notches alternate every 36 degrees, starting at the top: radius 0.9 at 90 degrees,
  // 0.4 at 126, 0.9 at 162. The centre is not scaled, so stars of different scale stay concentric.
  for (int i = 0; i < 10; ++i) pts.push_back(s::OnArc({0, -0.06f}, (i % 2 ? 0.4f : 0.9f) * scale, 90.0f + i * 36.0f));
  return s::Grow(s::Polygon(pts), 0.06f * scale);
}

void Star(Board& b, const Color& face, const Color& rim) {
  // The full star goes down first and the smaller one over it, leaving the rim colour visible
  // around the face.
  b.Paint(StarShape(1), rim);
  b.Paint(StarShape(0.78f), face);
}

// `to` is the tip of the head. The two points must differ, because the direction is found by
// dividing by their distance.
Shape Arrow(Vector2 from, Vector2 to, float halfWidth, float headLength, float headHalfWidth) {
  const Vector2 d = to - from;
  const float len = std::sqrt(d.x * d.x + d.y * d.y);
  const Vector2 dir = d / len;
  // The shaft stops 0.6 of the head's length before the tip, so its end is hidden inside the head
  // and does not blunt the point. With a tip at 0.9 and a head of 0.62 it ends at about 0.53.
  return s::Union({s::Segment(from, to - dir * (headLength * 0.6f), halfWidth), s::ArrowHead(to, dir, headLength, headHalfWidth)});
}

using Draw = std::function<void(Board&)>;
// The name becomes the last part of the picture's path, so it has to be unique in the list; the
// function paints the icon on an empty board.
struct IconDef {
  const char* name;
  Draw draw;
};

std::vector<IconDef> Definitions() {
  return {
      {"Settings", [](Board& b) { b.Paint(Gear(), kInk); }},
      {"Shop",
       [](Board& b) {
         b.Paint(s::Grow(s::Polygon({{-0.64f, -0.78f}, {0.64f, -0.78f}, {0.56f, 0.22f}, {-0.56f, 0.22f}}), 0.08f), kInk);
         b.Cut(s::Union({s::Circle({-0.32f, 0.02f}, 0.085f), s::Circle({0.32f, 0.02f}, 0.085f)}));
         b.Paint(s::Arc({0, 0.22f}, 0.32f, 0.085f, 0, 180), kInk);
         // Angles run anticlockwise from the right, so 200 to 340 passes through the bottom and
         // the arc curves like a smile.
         b.Cut(s::Arc({0, -0.22f}, 0.26f, 0.06f, 200, 340));
       }},
      {"Eye",
       [](Board& b) {
         // The overlap of two large circles makes the lens: it reaches 1.24 - 0.72 = 0.52 up and
         // down and about 1.01 to each side.
         const Shape lens = s::Intersect(s::Circle({0, -0.72f}, 1.24f), s::Circle({0, 0.72f}, 1.24f));
         // Taking a shrunken copy out of the lens leaves an outline about 0.13 thick.
         b.Paint(s::Subtract(lens, s::Grow(lens, -0.13f)), kInk);
         b.Paint(s::Subtract(s::Circle({0, 0}, 0.3f), s::Circle({0.11f, 0.1f}, 0.09f)), kInk);
       }},
      {"NoAds",
       [](Board& b) {
         // "AD" in a ring, struck through.
         b.Paint(s::Ring({0, 0}, 0.9f, 0.085f), kInk);
         const Vector2 c = b.ToPixels({0, 0});
         Canvas text(kSize, kSize);
         // The text is drawn on a separate canvas of the icon's size so that it can be painted as
         // a shape. Pixel rows count downwards, so subtracting from y moves it up.
         text.Text("AD", c.x, c.y - 0.1f * b.Scale(), 0.98f * b.Scale(), true, kInk);
         b.Paint(
             [&](Vector2 u) {
               const Vector2 p = b.ToPixels(u);
               const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
               if (x < 0 || y < 0 || x >= kSize || y >= kSize) return 1.0f;
               // Turns coverage back into a signed distance: alpha 1 gives half a pixel inside,
               // alpha 0 half a pixel outside. Dividing by the scale converts pixels to board
               // units.
               return (0.5f - text.Get(x, y).a) / b.Scale();  // the glyphs' own coverage
             },
             kInk);
         // Cut after the ring and letters are painted, so the gap runs through both. The ends lie
         // about 0.905 from the centre, on the middle of the ring's stroke.
         b.Cut(s::Segment({-0.64f, 0.64f}, {0.64f, -0.64f}, 0.16f));
         b.Paint(s::Segment({-0.64f, 0.64f}, {0.64f, -0.64f}, 0.075f), kInk);
       }},
      {"Slow",
       [](Board& b) {
         // A snail: a shell with a spiral groove on a long foot, head and feelers raised.
         const Vector2 centre(-0.08f, 0.12f);
         const Shape shell = s::Circle(centre, 0.6f);
         const Shape foot = s::Union({s::Segment({-0.82f, -0.6f}, {0.52f, -0.6f}, 0.13f),
                                      s::Segment({0.52f, -0.6f}, {0.66f, -0.12f}, 0.13f)});
         // The foot is trimmed by a shell grown by 0.09, which leaves a clear line between foot
         // and shell where they would otherwise merge.
         b.Paint(s::Subtract(foot, s::Grow(shell, 0.09f)), kInk);
         std::vector<Vector2> spiral;
         for (int i = 0; i <= 80; ++i) {
           const float t = i / 80.0f;
           // The radius grows from 0.06 to 0.46 over 660 degrees, a little under two clockwise
           // turns. With the groove's half width of 0.06 it reaches 0.52, so the shell's edge at
           // 0.6 stays whole.
           spiral.push_back(s::OnArc(centre, 0.06f + 0.4f * t, 90.0f - t * 660.0f));
         }
         b.Paint(s::Subtract(shell, s::Stroke(spiral, 0.06f)), kInk);
         b.Paint(s::Union({s::Segment({0.62f, -0.08f}, {0.5f, 0.3f}, 0.04f), s::Segment({0.72f, -0.08f}, {0.86f, 0.26f}, 0.04f),
                           s::Circle({0.5f, 0.32f}, 0.075f), s::Circle({0.87f, 0.28f}, 0.075f)}),
                 kInk);
       }},
      {"Jump",
       [](Board& b) {
         b.Paint(Arrow({0, -0.42f}, {0, 0.9f}, 0.16f, 0.62f, 0.56f), kInk);
         // The bar's top is at -0.65 and the arrow's rounded tail ends at -0.58, which keeps the
         // two apart.
         b.Paint(s::Box({0, -0.76f}, {0.72f, 0.11f}, 0.11f), kInk);
       }},
      {"Up", [](Board& b) { b.Paint(s::Stroke({{-0.62f, -0.28f}, {0, 0.34f}, {0.62f, -0.28f}}, 0.17f), kInk); }},
      {"Down", [](Board& b) { b.Paint(s::Stroke({{-0.62f, 0.28f}, {0, -0.34f}, {0.62f, 0.28f}}, 0.17f), kInk); }},
      {"Close",
       [](Board& b) {
         b.Paint(s::Union({s::Segment({-0.56f, -0.56f}, {0.56f, 0.56f}, 0.16f), s::Segment({-0.56f, 0.56f}, {0.56f, -0.56f}, 0.16f)}),
                 kInk);
       }},
      {"Music", [](Board& b) { b.Paint(Note(), kInk); }},
      {"MusicOff",
       [](Board& b) {
         b.Paint(Note(), kInk);
         Slash(b);
       }},
      {"Sound",
       [](Board& b) {
         b.Paint(Speaker(), kInk);
         b.Paint(s::Union({s::Arc({0.02f, 0}, 0.36f, 0.08f, -48, 48), s::Arc({0.02f, 0}, 0.66f, 0.08f, -52, 52)}), kInk);
       }},
      {"SoundOff",
       [](Board& b) {
         b.Paint(Speaker(), kInk);
         b.Paint(s::Union({s::Segment({0.3f, -0.3f}, {0.82f, 0.3f}, 0.09f), s::Segment({0.3f, 0.3f}, {0.82f, -0.3f}, 0.09f)}), kInk);
       }},
      {"Vibration",
       [](Board& b) {
         b.Paint(Phone(), kInk);
         Buzz(b);
       }},
      {"VibrationOff",
       [](Board& b) {
         b.Paint(Phone(), kInk);
         Buzz(b);
         Slash(b);
       }},
      {"Video",
       [](Board& b) {
         b.Paint(s::Box({-0.2f, 0}, {0.56f, 0.44f}, 0.14f), kInk);
         b.Paint(s::Grow(s::Polygon({{0.4f, 0}, {0.84f, 0.34f}, {0.84f, -0.34f}}), 0.05f), kInk);
         b.Cut(s::Grow(s::Polygon({{-0.36f, -0.22f}, {-0.36f, 0.22f}, {0.0f, 0}}), 0.03f));
       }},
      {"Coin",
       [](Board& b) {
         b.Paint(s::Circle({0, 0}, 0.92f), kInk);
         // The darker disc leaves a rim 0.22 wide in the lighter ink.
         b.Paint(s::Circle({0, 0}, 0.7f), kShade);
         b.Paint(s::Box({0, 0}, {0.13f, 0.42f}, 0.13f), kInk);
       }},
      {"StarOn", [](Board& b) { Star(b, Color(1.0f, 0.8f, 0.16f, 1), Color(0.9f, 0.6f, 0.05f, 1)); }},
      {"StarOff", [](Board& b) { Star(b, Color(0.62f, 0.64f, 0.7f, 1), Color(0.5f, 0.52f, 0.58f, 1)); }},
      {"Replay",
       [](Board& b) {
         const Vector2 c(0, -0.04f);
         const float r = 0.6f;
         // The arc covers 290 degrees and leaves a gap from 40 to 110 degrees for the arrow head.
         b.Paint(s::Arc(c, r, 0.14f, 110, 400), kInk);
         // The head carries the arc on into its gap, clockwise.
         const Vector2 end = s::OnArc(c, r, 110), tangent = s::OnArc({0, 0}, 1, 20);
         b.Paint(s::ArrowHead(end + tangent * 0.34f, tangent, 0.6f, 0.38f), kInk);
       }},
      {"Heart",
       [](Board& b) {
         // The two circles cross on the middle line at about y 0.10 and 0.46. The triangle's top
         // edge at 0.17 lies between, so no hole opens under the notch.
         const Shape heart = s::Union({s::Circle({-0.38f, 0.28f}, 0.42f), s::Circle({0.38f, 0.28f}, 0.42f),
                                       s::Polygon({{-0.77f, 0.17f}, {0.77f, 0.17f}, {0, -0.8f}})});
         b.Paint(heart, kInk);
         b.Cut(s::Union({s::Box({0, 0.08f}, {0.28f, 0.085f}, 0.04f), s::Box({0, 0.08f}, {0.085f, 0.28f}, 0.04f)}));
       }},
      {"Skip",
       [](Board& b) {
         b.Paint(s::Union({s::Grow(s::Polygon({{-0.8f, -0.56f}, {-0.8f, 0.56f}, {-0.12f, 0}}), 0.05f),
                           s::Grow(s::Polygon({{-0.12f, -0.56f}, {-0.12f, 0.56f}, {0.56f, 0}}), 0.05f),
                           s::Box({0.74f, 0}, {0.1f, 0.6f}, 0.06f)}),
                 kInk);
       }},
      {"Next", [](Board& b) { b.Paint(Arrow({-0.76f, 0}, {0.84f, 0}, 0.15f, 0.66f, 0.56f), kInk); }},
      {"Check", [](Board& b) { b.Paint(s::Stroke({{-0.66f, 0.02f}, {-0.2f, -0.46f}, {0.7f, 0.5f}}, 0.16f), kInk); }},
      {"Dice",
       [](Board& b) {
         b.Paint(s::Box({0, 0}, {0.8f, 0.8f}, 0.24f), kInk);
         b.Cut(s::Union({s::Circle({0, 0}, 0.14f), s::Circle({-0.4f, -0.4f}, 0.14f), s::Circle({0.4f, 0.4f}, 0.14f),
                         s::Circle({-0.4f, 0.4f}, 0.14f), s::Circle({0.4f, -0.4f}, 0.14f)}));
       }},
      {"Restore",
       [](Board& b) {
         b.Paint(s::Stroke({{-0.74f, -0.12f}, {-0.74f, -0.74f}, {0.74f, -0.74f}, {0.74f, -0.12f}}, 0.11f), kInk);
         b.Paint(Arrow({0, 0.86f}, {0, -0.46f}, 0.13f, 0.5f, 0.42f), kInk);
       }},
      {"Lock",
       [](Board& b) {
         // The shackle's legs run down to -0.1, below the body's top edge at 0.08, so no seam
         // shows between them.
         b.Paint(s::Union({s::Arc({0, 0.22f}, 0.36f, 0.11f, 0, 180), s::Segment({-0.36f, 0.22f}, {-0.36f, -0.1f}, 0.11f),
                           s::Segment({0.36f, 0.22f}, {0.36f, -0.1f}, 0.11f)}),
                 kInk);
         b.Paint(s::Box({0, -0.38f}, {0.62f, 0.46f}, 0.14f), kInk);
         b.Cut(s::Union({s::Circle({0, -0.3f}, 0.13f), s::Box({0, -0.5f}, {0.06f, 0.18f}, 0.05f)}));
       }},
      {"Swipe",
       [](Board& b) {
         // A finger on the screen under a left-right arrow: drag to look around.
         b.Paint(s::Union({Arrow({0, 0.74f}, {0.88f, 0.74f}, 0.065f, 0.3f, 0.2f), Arrow({0, 0.74f}, {-0.88f, 0.74f}, 0.065f, 0.3f, 0.2f)}),
                 kInk);
         const Shape hand = s::Union({s::Segment({-0.06f, 0.34f}, {-0.06f, -0.2f}, 0.13f), s::Box({0.14f, -0.5f}, {0.36f, 0.36f}, 0.2f),
                                      s::Segment({0.2f, -0.1f}, {0.2f, -0.28f}, 0.12f), s::Segment({0.42f, -0.16f}, {0.42f, -0.3f}, 0.12f),
                                      s::Segment({-0.3f, -0.44f}, {-0.12f, -0.66f}, 0.11f)});
         b.Paint(hand, kInk);
         b.Cut(s::Union({s::Segment({0.08f, -0.06f}, {0.08f, -0.32f}, 0.025f), s::Segment({0.31f, -0.12f}, {0.31f, -0.36f}, 0.025f)}));
       }},
      {"Skin",
       [](Board& b) {
         // A shirt.
         b.Paint(s::Grow(s::Polygon({{-0.32f, 0.72f}, {-0.84f, 0.42f}, {-0.62f, 0.02f}, {-0.46f, 0.1f}, {-0.46f, -0.78f}, {0.46f, -0.78f},
                                     {0.46f, 0.1f}, {0.62f, 0.02f}, {0.84f, 0.42f}, {0.32f, 0.72f}}),
                         0.05f),
                 kInk);
         b.Cut(s::Arc({0, 0.78f}, 0.24f, 0.07f, 190, 350));
       }},
      {"Bike",
       [](Board& b) {
         // Named joints are shared by the tubes so that the frame stays connected. The joint at
         // (0.36, 0.22) is written out three times below and has to be changed in all of them.
         const Vector2 back(-0.52f, -0.3f), front(0.52f, -0.3f), seat(-0.16f, 0.3f), crank(0.02f, -0.3f), head(0.3f, 0.42f);
         b.Paint(s::Union({s::Ring(back, 0.34f, 0.08f), s::Ring(front, 0.34f, 0.08f),
                           s::Stroke({back, seat, crank, back}, 0.065f), s::Stroke({seat, {0.36f, 0.22f}, crank}, 0.065f),
                           s::Segment({0.36f, 0.22f}, front, 0.065f), s::Segment({0.36f, 0.22f}, head, 0.065f),
                           s::Segment({0.2f, 0.46f}, {0.46f, 0.46f}, 0.07f), s::Segment({-0.3f, 0.36f}, {-0.02f, 0.36f}, 0.075f)}),
                 kInk);
       }},
  };
}

}  // namespace

std::vector<InterfacePicture> Icons() {
  std::vector<InterfacePicture> out;
  for (const IconDef& def : Definitions()) {
    // A fresh canvas for each icon means a cut can only remove what that icon has painted.
    Canvas c(kSize, kSize);
    Board b = Board::Fit(c, kPad);
    def.draw(b);
    // The canvas is moved out after the drawing is done; the board must not be used past this
    // point.
    out.push_back({std::string("Pictures/Icons/") + def.name, std::move(c), ""});
  }
  return out;
}

}  // namespace pictures
