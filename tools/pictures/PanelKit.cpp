// The panel kit: one card, one title band, one button face (and its outline), one round
// button and one inset, all white so each screen tints them. Drawn at two pixels a canvas
// unit and sliced, so a card of any size keeps its corners and its shadow.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "tools/pictures/InterfaceSprites.h"
#include "tools/pictures/Shapes.h"

namespace pictures {

namespace {

using engine::Color;
using shapes::Board;
using shapes::Vector2;
namespace s = shapes;

constexpr float kPpu = 2;
constexpr float kCorner = 28;  // canvas units, for cards and bands
// The card's see-through rim that holds its shadow: its visible edge lies this far inside
// the rectangle. The title band keeps the same rim, so it lines up with the card's edge.
constexpr float kRimSide = 12, kRimTop = 8, kRimBottom = 18;
constexpr float kShadowDrop = 5, kShadowBlur = 11, kShadowAlpha = 0.3f;

// A board in canvas units with the origin at the picture's top-left corner and y down, as
// the layouts below are written.
Board Units(Canvas& c) { return Board(c, {0, 0}, kPpu); }
// A box given by its left, top, right and bottom edges (y down), corners rounded by `r`.
s::Shape Rect(float left, float top, float right, float bottom, float r) {
  return s::Box({(left + right) / 2, -(top + bottom) / 2}, {(right - left) / 2, (bottom - top) / 2}, r);
}

std::string Slicing(float left, float bottom, float right, float top) {
  char text[160];
  std::snprintf(text, sizeof text, "{\"border\": [%g, %g, %g, %g], \"pixelsPerUnit\": %g}\n", left * kPpu, bottom * kPpu,
                right * kPpu, top * kPpu, kPpu);
  return text;
}

InterfacePicture Card() {
  const float w = 2 * (kRimSide + kCorner) + 4, h = kRimTop + kRimBottom + 2 * kCorner + 4;
  Canvas c(static_cast<int>(w * kPpu), static_cast<int>(h * kPpu));
  Board b = Units(c);
  const s::Shape body = Rect(kRimSide, kRimTop, w - kRimSide, h - kRimBottom, kCorner);
  const s::Shape shadow = Rect(kRimSide, kRimTop + kShadowDrop, w - kRimSide, h - kRimBottom + kShadowDrop, kCorner);
  // A soft shadow: its alpha falls off as the square of the distance past the edge.
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) {
      const float d = shadow({(x + 0.5f) / kPpu, -(y + 0.5f) / kPpu});
      const float t = std::clamp(1 - (d + 2) / (kShadowBlur + 2), 0.0f, 1.0f);
      if (t > 0) c.Blend(x, y, Color(0, 0, 0, kShadowAlpha), t * t);
    }
  b.Paint(body, Color::white());
  return {"Pictures/Panel/Card", std::move(c),
          Slicing(kRimSide + kCorner, kRimBottom + kCorner, kRimSide + kCorner, kRimTop + kCorner)};
}

InterfacePicture TitleBand() {
  constexpr float kEdge = 4;  // a darker line along the band's foot
  const float w = 2 * (kRimSide + kCorner) + 4, h = kRimTop + kCorner + 4 + kEdge + 2;
  Canvas c(static_cast<int>(w * kPpu), static_cast<int>(h * kPpu));
  Board b = Units(c);
  // The foot runs past the picture, so only the top corners round.
  b.Paint(Rect(kRimSide, kRimTop, w - kRimSide, h + kCorner, kCorner), Color::white());
  b.Paint(Rect(kRimSide, h - kEdge, w - kRimSide, h, 0), Color(0.8f, 0.8f, 0.8f, 1));
  return {"Pictures/Panel/TitleBand", std::move(c), Slicing(kRimSide + kCorner, kEdge + 2, kRimSide + kCorner, kRimTop + kCorner)};
}

// A raised face on a darker lip, the lip `lip` units tall at the foot.
InterfacePicture Button() {
  constexpr float kRadius = 22, kLip = 5;
  const float w = 2 * kRadius + 4, h = 2 * kRadius + kLip + 4;
  Canvas c(static_cast<int>(w * kPpu), static_cast<int>(h * kPpu));
  Board b = Units(c);
  b.Paint(Rect(0, kLip, w, h, kRadius), Color(0.72f, 0.72f, 0.72f, 1));
  b.Paint(Rect(0, 0, w, h - kLip, kRadius), Color::white());
  return {"Pictures/Panel/Button", std::move(c), Slicing(kRadius, kRadius + kLip, kRadius, kRadius)};
}

// The outline that marks the chosen item: the button face's shape, hollow.
InterfacePicture Frame() {
  constexpr float kRadius = 22, kStroke = 6;
  const float w = 2 * kRadius + 4, h = 2 * kRadius + 4;
  Canvas c(static_cast<int>(w * kPpu), static_cast<int>(h * kPpu));
  Board b = Units(c);
  b.Paint(s::Subtract(Rect(0, 0, w, h, kRadius), Rect(kStroke, kStroke, w - kStroke, h - kStroke, kRadius - kStroke)),
          Color::white());
  return {"Pictures/Panel/Frame", std::move(c), Slicing(kRadius, kRadius, kRadius, kRadius)};
}

InterfacePicture Round() {
  constexpr float kSize = 96, kLip = 4;
  Canvas c(static_cast<int>(kSize * kPpu), static_cast<int>(kSize * kPpu));
  Board b = Units(c);
  const float r = (kSize - kLip) / 2;
  b.Paint(s::Circle({kSize / 2, -(r + kLip)}, r), Color(0.72f, 0.72f, 0.72f, 1));
  b.Paint(s::Circle({kSize / 2, -r}, r), Color::white());
  return {"Pictures/Panel/Round", std::move(c), ""};
}

// A sunken area (lists, previews, bars): a shade along its top edge.
InterfacePicture Inset() {
  constexpr float kRadius = 16, kShade = 3;
  const float w = 2 * kRadius + 4, h = 2 * kRadius + 4;
  Canvas c(static_cast<int>(w * kPpu), static_cast<int>(h * kPpu));
  Board b = Units(c);
  const s::Shape area = Rect(0, 0, w, h, kRadius);
  b.Paint(area, Color(0.8f, 0.8f, 0.8f, 1));
  b.Paint(s::Intersect(area, Rect(0, kShade, w, h + kRadius, kRadius)), Color::white());
  return {"Pictures/Panel/Inset", std::move(c), Slicing(kRadius, kRadius, kRadius, kRadius + kShade)};
}

}  // namespace

std::vector<InterfacePicture> PanelKit() {
  std::vector<InterfacePicture> out;
  out.push_back(Card());
  out.push_back(TitleBand());
  out.push_back(Button());
  out.push_back(Frame());
  out.push_back(Round());
  out.push_back(Inset());
  return out;
}

bool WriteInterfaceSprites(const std::string& resources) {
  bool ok = true;
  int count = 0;
  for (auto* set : {&Icons, &PanelKit})
    for (const InterfacePicture& p : (*set)()) {
      const std::string base = resources + "/" + p.path;
      ok &= p.picture.WritePng(base + ".png");
      if (!p.slicing.empty()) {
        std::ofstream side(base + ".sprite");
        side << p.slicing;
        if (!side) {
          std::fprintf(stderr, "picturegen: cannot write %s.sprite\n", base.c_str());
          ok = false;
        }
      }
      ++count;
    }
  if (ok) std::printf("picturegen: %d icons and panel sprites written under %s/Pictures\n", count, resources.c_str());
  return ok;
}

}  // namespace pictures
