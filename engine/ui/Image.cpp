/*
 * Turns a sprite, or a plain colour, and a rectangle into triangles. PopulateMesh takes the local
 * rectangle and the sprite's uv rectangle, may narrow the former to the sprite's aspect, and
 * passes both to the builder for the current type. Rectangle y runs up while uv y runs down, so
 * the builders pair the bottom edge with the larger uv y.
 */
#include "engine/ui/Image.h"

#include <cmath>

#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Image)

const Texture* Image::mainTexture() const { return spriteValue ? spriteValue->texture() : nullptr; }

void Image::SetNativeSize() {
  if (!spriteValue) return;
  if (RectTransform* rt = rectTransform()) {
    // Joins the anchors first: sizeDelta is added to the span between them, so a 64 wide sprite
    // with anchors 0 and 1 in a 400 wide parent would come out 464 wide.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta(spriteValue->size());
  }
}

void Image::PopulateMesh(UIMesh& mesh) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  Rect r = rt->rect();
  Rect uv = spriteValue ? spriteValue->uvRect() : Rect(0, 0, 1, 1);
  Color c = colorValue;
  // Sliced is left out because its borders keep their own size while the middle stretches.
  if (preserveAspect && spriteValue && type != Type::Sliced) {
    Vector2 s = spriteValue->rect().size();
    if (s.x > 0 && s.y > 0 && r.width > 0 && r.height > 0) {
      // A 200x100 sprite in a 100x100 rectangle has aspect 2 against 1, so the height drops to 50.
      // The centre is taken before the resize and restored after it.
      float spriteAspect = s.x / s.y, rectAspect = r.width / r.height;
      Vector2 center = r.center();
      if (spriteAspect > rectAspect)
        r.height = r.width / spriteAspect;
      else
        r.width = r.height * spriteAspect;
      r.SetCenter(center);
    }
  }
  switch (type) {
    case Type::Simple: AddSimple(mesh, r, uv, c); break;
    case Type::Sliced: AddSliced(mesh, r, uv, c); break;
    case Type::Filled: AddFilled(mesh, r, uv, c); break;
  }
}

void Image::AddSimple(UIMesh& mesh, const Rect& r, const Rect& uv, const Color& c) const {
  if (r.width <= 0 || r.height <= 0) return;
  mesh.AddRect(r, uv, c);
}

void Image::AddSliced(UIMesh& mesh, const Rect& r, const Rect& uv, const Color& c) const {
  if (!spriteValue || spriteValue->border() == Vector4()) {
    AddSimple(mesh, r, uv, c);
    return;
  }
  const Vector4 b = spriteValue->border();  // left, bottom, right, top in pixels
  const Rect px = spriteValue->rect();
  const float ppu = spriteValue->pixelsPerUnit();
  // Borders become local units here, while the uvs below use the raw pixels. A border shrunk on
  // screen therefore still shows its whole strip of the sprite.
  float l = b.x / ppu, bo = b.y / ppu, ri = b.z / ppu, t = b.w / ppu;
  // A rectangle smaller than its borders shrinks them in proportion.
  if (l + ri > r.width && l + ri > 0) {
    // Borders of 30 and 10 in a width of 20 give k = 0.5, so they become 15 and 5 and the middle
    // column has no width left.
    float k = r.width / (l + ri);
    l *= k;
    ri *= k;
  }
  if (bo + t > r.height && bo + t > 0) {
    float k = r.height / (bo + t);
    bo *= k;
    t *= k;
  }
  const float xs[4] = {r.xMin(), r.xMin() + l, r.xMax() - ri, r.xMax()};
  const float ys[4] = {r.yMin(), r.yMin() + bo, r.yMax() - t, r.yMax()};
  // uv y runs downward: the bottom edge of the sprite is uv.yMax().
  const float us[4] = {uv.xMin(), uv.xMin() + b.x / px.width * uv.width, uv.xMax() - b.z / px.width * uv.width,
                       uv.xMax()};
  const float vs[4] = {uv.yMax(), uv.yMax() - b.y / px.height * uv.height, uv.yMin() + b.w / px.height * uv.height,
                       uv.yMin()};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) {
      // Columns or rows without extent are skipped, such as the side of a sprite that has no
      // border there.
      if (xs[x + 1] - xs[x] <= 0 || ys[y + 1] - ys[y] <= 0) continue;
      std::uint32_t i0 = mesh.AddVertex({xs[x], ys[y]}, {us[x], vs[y]}, c);
      std::uint32_t i1 = mesh.AddVertex({xs[x], ys[y + 1]}, {us[x], vs[y + 1]}, c);
      std::uint32_t i2 = mesh.AddVertex({xs[x + 1], ys[y + 1]}, {us[x + 1], vs[y + 1]}, c);
      std::uint32_t i3 = mesh.AddVertex({xs[x + 1], ys[y]}, {us[x + 1], vs[y]}, c);
      mesh.AddTriangle(i0, i1, i2);
      mesh.AddTriangle(i2, i3, i0);
    }
}

void Image::AddFilled(UIMesh& mesh, const Rect& r, const Rect& uv, const Color& c) const {
  if (fill <= 0.0f || r.width <= 0 || r.height <= 0) return;
  if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
    Rect part = r, partUv = uv;
    if (fillMethod == FillMethod::Horizontal) {
      // Rectangle and uv shrink together, so the image is cropped, not squeezed. With fill 0.25
      // from the right, a 200 wide rectangle keeps its last 50 units and the last quarter of the
      // uv.
      part.width = r.width * fill;
      partUv.width = uv.width * fill;
      if (fillOrigin == Right) {
        part.x = r.xMax() - part.width;
        partUv.x = uv.xMax() - partUv.width;
      }
    } else {
      part.height = r.height * fill;
      partUv.height = uv.height * fill;
      // uv y runs downward: filling from the bottom keeps the uv's lower (larger) end.
      if (fillOrigin == Top)
        part.y = r.yMax() - part.height;
      else
        partUv.y = uv.yMax() - partUv.height;
    }
    mesh.AddRect(part, partUv, c);
    return;
  }
  // Radial: a fan from the centre over the rectangle mapped to the square [-1,1]^2, so a
  // quarter of the fill covers exactly one quarter of the image whatever its aspect.
  static const float kStart[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
  // The origin is a plain int that can hold other values, so it is clamped before it indexes the
  // table.
  const float start = kStart[Mathf::Clamp(fillOrigin, 0, 3)] * Mathf::Deg2Rad;
  const float sweep = fill * 2.0f * Mathf::PI * (fillClockwise ? -1.0f : 1.0f);
  // Dividing by the larger component pushes a point of the unit circle out to the square's edge:
  // 45 degrees gives (1, 1). The divisor cannot be zero, as sine and cosine never vanish together.
  auto onSquare = [](float a) {
    float dx = std::cos(a), dy = std::sin(a);
    float m = Mathf::Max(Mathf::Abs(dx), Mathf::Abs(dy));
    return Vector2(dx / m, dy / m);
  };
  std::vector<float> angles{start};
  // Corners of the square lie at odd multiples of 45 degrees; each one crossed is a fan point.
  const float quarter = Mathf::PI * 0.5f;
  const float step = fillClockwise ? -quarter : quarter;
  // Snaps to a corner below the start: 0 degrees gives -45. The loops then move it to the first
  // corner on the side the sweep goes to.
  float corner = std::floor((start - quarter * 0.5f) / quarter) * quarter + quarter * 0.5f;
  if (!fillClockwise) {
    while (corner <= start + 1e-6f) corner += quarter;
  } else {
    while (corner >= start - 1e-6f) corner -= quarter;
    corner += 0;  // first corner below start
  }
  // The small margin keeps out a corner that coincides with the end, which is added separately.
  // Fill 0.25 clockwise from the top gives 90, 45 and 0 degrees, hence two triangles.
  for (float a = corner; fillClockwise ? a > start + sweep + 1e-6f : a < start + sweep - 1e-6f; a += step)
    angles.push_back(a);
  angles.push_back(start + sweep);

  auto toLocal = [&](Vector2 sq) {
    Vector2 t = (sq + Vector2::one()) * 0.5f;  // 0..1 across the rect, y up
    Vector2 p(r.xMin() + t.x * r.width, r.yMin() + t.y * r.height);
    Vector2 u(uv.xMin() + t.x * uv.width, uv.yMax() - t.y * uv.height);
    return std::pair{p, u};
  };
  auto [cp, cu] = toLocal(Vector2::zero());
  std::uint32_t center = mesh.AddVertex(cp, cu, c);
  std::uint32_t prev = 0;
  for (size_t i = 0; i < angles.size(); ++i) {
    auto [p, u] = toLocal(onSquare(angles[i]));
    std::uint32_t idx = mesh.AddVertex(p, u, c);
    // The first edge point only opens the fan; each later one closes a triangle with the centre
    // and the point before it.
    if (i > 0) mesh.AddTriangle(center, prev, idx);
    prev = idx;
  }
}

}  // namespace engine
