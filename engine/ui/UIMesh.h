// UIMesh: the triangles one graphic draws, in its RectTransform's local space (canvas
// units, y up). uvs are texture coordinates with (0,0) at the image's top-left.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace engine {

struct UIVertex {
  Vector2 position;
  Vector2 uv;
  Color color;
};

struct UIMesh {
  std::vector<UIVertex> vertices;
  std::vector<std::uint32_t> indices;

  void Clear() { vertices.clear(); indices.clear(); }
  bool empty() const { return indices.empty(); }
  std::uint32_t AddVertex(Vector2 p, Vector2 uv, const Color& c) {
    vertices.push_back({p, uv, c});
    return static_cast<std::uint32_t>(vertices.size() - 1);
  }
  void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
  }
  // Axis-aligned quad; uv.y of `uv` grows downwards (uv.yMin() maps to the top edge).
  void AddRect(const Rect& r, const Rect& uv, const Color& c) {
    std::uint32_t i0 = AddVertex({r.xMin(), r.yMin()}, {uv.xMin(), uv.yMax()}, c);
    std::uint32_t i1 = AddVertex({r.xMin(), r.yMax()}, {uv.xMin(), uv.yMin()}, c);
    std::uint32_t i2 = AddVertex({r.xMax(), r.yMax()}, {uv.xMax(), uv.yMin()}, c);
    std::uint32_t i3 = AddVertex({r.xMax(), r.yMin()}, {uv.xMax(), uv.yMax()}, c);
    AddTriangle(i0, i1, i2);
    AddTriangle(i2, i3, i0);
  }
  // Total unsigned area of the triangles (local units squared).
  float Area() const {
    float sum = 0;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
      Vector2 a = vertices[indices[i]].position, b = vertices[indices[i + 1]].position,
              c = vertices[indices[i + 2]].position;
      float cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
      sum += Mathf::Abs(cross) * 0.5f;
    }
    return sum;
  }
};

}  // namespace engine
