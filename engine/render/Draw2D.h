// DrawList2D: 2D geometry for the overlay (interface canvas), in screen pixels with the
// origin at the top-left and y down. The RenderSystem draws submitted lists on top of
// the 3D scene, in sortingOrder, each list in the order it was built.
//
// Textures are referenced, not owned: keep them alive until the frame is rendered.
// A null texture means plain colour.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace engine {

class Font;
class Texture;

struct Vertex2D {
  Vector2 position;
  Vector2 uv;
  Color color;
};

enum class TextAlignment { Left, Center, Right };

class DrawList2D {
 public:
  // One batch: consecutive triangles sharing a texture and clip rectangle.
  struct Command {
    const Texture* texture = nullptr;
    bool clipped = false;
    Rect clip;  // pixels; only meaningful when clipped
    std::uint32_t indexStart = 0;
    std::uint32_t indexCount = 0;
  };

  void Clear();
  bool empty() const { return indexList.empty(); }

  // Axis-aligned quad; uvRect in texture space with (0,0) at the image's top-left.
  void AddQuad(const Rect& rect, const Rect& uvRect, const Color& color, const Texture* texture = nullptr);
  void AddQuad(const Rect& rect, const Color& color) { AddQuad(rect, Rect(0, 0, 1, 1), color, nullptr); }
  // Any four corners (clockwise from top-left) with their uvs: rotated or skewed images.
  void AddQuad(const Vector2 corners[4], const Vector2 uvs[4], const Color& color, const Texture* texture = nullptr);
  // Indexed triangles (indices into `vertices`, three per triangle).
  void AddTriangles(std::span<const Vertex2D> vertices, std::span<const std::uint32_t> indices,
                    const Texture* texture = nullptr);
  // Unindexed triangle list (vertices.size() a multiple of 3).
  void AddTriangles(std::span<const Vertex2D> vertices, const Texture* texture = nullptr);

  // Text with the top of its first line box at `topLeft.y`; alignment is relative to
  // topLeft.x for Left, the centre for Center (topLeft.x is the centre), the right edge
  // for Right. Each line is aligned separately. scale multiplies the font's pixel size.
  void AddText(const Font& font, std::string_view utf8, Vector2 topLeft, const Color& color,
               TextAlignment alignment = TextAlignment::Left, float scale = 1.0f);

  // Clip rectangles nest: a pushed rect is intersected with the current one.
  void PushClipRect(const Rect& rect);
  void PopClipRect();
  bool hasClip() const { return !clipStack.empty(); }
  Rect currentClip() const { return clipStack.empty() ? Rect() : clipStack.back(); }

  const std::vector<Vertex2D>& vertices() const { return vertexList; }
  const std::vector<std::uint32_t>& indices() const { return indexList; }
  const std::vector<Command>& commands() const { return commandList; }

 private:
  Command& CommandFor(const Texture* texture);

  std::vector<Vertex2D> vertexList;
  std::vector<std::uint32_t> indexList;
  std::vector<Command> commandList;
  std::vector<Rect> clipStack;
};

}  // namespace engine
