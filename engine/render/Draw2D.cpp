/*
 * Builds one vertex array and one index array for 2D quads, triangles and text, and cuts them into
 * commands, each a run of indices with one texture and one clip state. An add call gets its batch
 * from CommandFor first, then appends vertices and indices and raises that batch's indexCount to
 * match. Indices are absolute positions in the shared vertex array, so they hold whichever batch
 * they fall in. Text is laid out by the font and comes back as ordinary quads.
 */
#include "engine/render/Draw2D.h"

#include <algorithm>

#include "engine/render/Font.h"

namespace engine {

void DrawList2D::Clear() {
  vertexList.clear();
  indexList.clear();
  commandList.clear();
  clipStack.clear();
}

// Only the last batch can be extended, which keeps the drawing order: textures A, B, A give three
// commands, not two. The reference points into commandList, so use it before anything adds another
// command.
DrawList2D::Command& DrawList2D::CommandFor(const Texture* texture) {
  bool clipped = !clipStack.empty();
  Rect clip = currentClip();
  if (!commandList.empty()) {
    Command& last = commandList.back();
    if (last.texture == texture && last.clipped == clipped && (!clipped || last.clip == clip)) return last;
  }
  Command c;
  c.texture = texture;
  c.clipped = clipped;
  c.clip = clip;
  // Starts at the current end of the index list, so callers must get their command before they
  // append indices.
  c.indexStart = static_cast<std::uint32_t>(indexList.size());
  commandList.push_back(c);
  return commandList.back();
}

void DrawList2D::AddQuad(const Rect& rect, const Rect& uvRect, const Color& color, const Texture* texture) {
  Vector2 corners[4] = {{rect.x, rect.y}, {rect.x + rect.width, rect.y},
                        {rect.x + rect.width, rect.y + rect.height}, {rect.x, rect.y + rect.height}};
  Vector2 uvs[4] = {{uvRect.x, uvRect.y}, {uvRect.x + uvRect.width, uvRect.y},
                    {uvRect.x + uvRect.width, uvRect.y + uvRect.height}, {uvRect.x, uvRect.y + uvRect.height}};
  AddQuad(corners, uvs, color, texture);
}

void DrawList2D::AddQuad(const Vector2 corners[4], const Vector2 uvs[4], const Color& color, const Texture* texture) {
  Command& cmd = CommandFor(texture);
  auto base = static_cast<std::uint32_t>(vertexList.size());
  for (int i = 0; i < 4; ++i) vertexList.push_back({corners[i], uvs[i], color});
  // Both triangles share the diagonal from corner 0 to corner 2: with base 8 they are 8, 9, 10 and
  // 8, 10, 11.
  indexList.insert(indexList.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  cmd.indexCount += 6;
}

void DrawList2D::AddTriangles(std::span<const Vertex2D> vertices, std::span<const std::uint32_t> indices,
                              const Texture* texture) {
  if (indices.size() < 3) return;
  Command& cmd = CommandFor(texture);
  auto base = static_cast<std::uint32_t>(vertexList.size());
  vertexList.insert(vertexList.end(), vertices.begin(), vertices.end());
  // Leftover indices that make no whole triangle are ignored: 8 indices give 6 usable ones.
  size_t usable = indices.size() - indices.size() % 3;
  for (size_t i = 0; i < usable; i += 3) {
    // A triangle pointing outside the given vertices is dropped rather than read past the end.
    if (indices[i] >= vertices.size() || indices[i + 1] >= vertices.size() || indices[i + 2] >= vertices.size())
      continue;
    indexList.insert(indexList.end(), {base + indices[i], base + indices[i + 1], base + indices[i + 2]});
    cmd.indexCount += 3;
  }
}

void DrawList2D::AddTriangles(std::span<const Vertex2D> vertices, const Texture* texture) {
  size_t usable = vertices.size() - vertices.size() % 3;
  if (usable == 0) return;
  Command& cmd = CommandFor(texture);
  auto base = static_cast<std::uint32_t>(vertexList.size());
  vertexList.insert(vertexList.end(), vertices.begin(), vertices.begin() + usable);
  for (std::uint32_t i = 0; i < usable; ++i) indexList.push_back(base + i);
  cmd.indexCount += static_cast<std::uint32_t>(usable);
}

void DrawList2D::AddText(const Font& font, std::string_view utf8, Vector2 topLeft, const Color& color,
                         TextAlignment alignment, float scale) {
  std::vector<Font::GlyphQuad> quads;
  float lineStep = font.lineHeight() * scale;
  size_t start = 0;
  int line = 0;
  // With <=, an empty last line still gets its pass; start then becomes size + 1 and ends the
  // loop.
  while (start <= utf8.size()) {
    size_t end = utf8.find('\n', start);
    if (end == std::string_view::npos) end = utf8.size();
    std::string_view text = utf8.substr(start, end - start);
    float x = topLeft.x;
    if (alignment != TextAlignment::Left) {
      float width = font.MeasureWidth(text) * scale;
      x -= alignment == TextAlignment::Center ? width * 0.5f : width;
    }
    quads.clear();
    font.LayoutText(text, {x, topLeft.y + lineStep * line}, quads, scale);
    // Layout may have grown the atlas, so look the texture up afterwards.
    const Texture* atlas = &font.atlas();
    for (const Font::GlyphQuad& q : quads) AddQuad(q.rect, q.uv, color, atlas);
    start = end + 1;
    ++line;
  }
}

void DrawList2D::PushClipRect(const Rect& rect) {
  Rect r = Rect::MinMaxRect(rect.xMin(), rect.yMin(), rect.xMax(), rect.yMax());
  if (!clipStack.empty()) {
    const Rect& c = clipStack.back();
    float x0 = std::max(r.xMin(), c.xMin()), y0 = std::max(r.yMin(), c.yMin());
    float x1 = std::min(r.xMax(), c.xMax()), y1 = std::min(r.yMax(), c.yMax());
    // Rectangles that don't overlap collapse to zero size instead of a negative one: x ranges 0 to
    // 100 and 150 to 200 give 150 to 150.
    r = Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
  }
  // The stored rectangle already includes its parents, so the top entry alone is the full clip and
  // a pop restores the previous one without recomputing.
  clipStack.push_back(r);
}

void DrawList2D::PopClipRect() {
  if (!clipStack.empty()) clipStack.pop_back();
}

}  // namespace engine
