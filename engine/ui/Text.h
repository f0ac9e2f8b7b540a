// Text: a string drawn with a TrueType font in the element's rectangle: nine alignments,
// wrapping at spaces, "\n" line breaks, rich-text colour tags and optional best fit.
#pragma once

#include "engine/core/Reflect.h"
#include <cstdint>
#include <memory>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace engine {

class Font;

class Text : public Graphic {
 public:
  ENGINE_COMPONENT(Text)
  void Reflect(FieldVisitor& v) override {
    ReflectGraphic(v);
    v("text", value);
    v("font", font);
    v("bold", bold);
    v("fontSize", fontSize);
    v("alignment", alignment);
    v("wrap", wrap);
    v("richText", richText);
    v("lineSpacing", lineSpacing);
    v("bestFit", bestFit);
    v("bestFitMinSize", bestFitMinSize);
    v("bestFitMaxSize", bestFitMaxSize);
  }

  const std::string& text() const { return value; }
  void SetText(std::string v) { value = std::move(v); }

  // Path of a TTF file; empty means the engine's default sans face.
  std::string font;
  bool bold = false;
  int fontSize = 32;  // canvas units
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;  // false lets long lines run past the rectangle
  bool richText = true;
  float lineSpacing = 1.0f;
  // Shrinks (never grows beyond fontSize... up to bestFitMaxSize) until the text fits.
  bool bestFit = false;
  int bestFitMinSize = 10;
  int bestFitMaxSize = 40;

  // Layout in canvas units for the current rectangle (what PopulateMesh draws). Layout and
  // mesh are kept and made again only when something they depend on changes.
  TextLayoutResult Layout() const;
  // The font size used after best fit.
  int ResolvedFontSize() const;
  float preferredWidth() const { return Layout().preferredWidth; }
  float preferredHeight() const { return Layout().height; }

  void PopulateMesh(UIMesh& mesh) override;
  const Texture* mainTexture() const override;

 private:
  // The face at the pixel size the text is drawn with on screen, and its pixels per unit.
  std::shared_ptr<Font> FontFor(int size, float& pixelsPerUnit) const;
  TextLayoutResult LayoutAt(int size) const;
  int FitFontSize() const;
  void BuildMesh(UIMesh& mesh) const;

  // Everything the layout and the mesh are made from.
  struct Inputs {
    std::string text, font;
    bool bold = false, wrap = true, richText = true, bestFit = false;
    int fontSize = 0, bestFitMinSize = 0, bestFitMaxSize = 0;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1, pixelsPerUnit = 1;
    Color color;
    Rect rect;
  };
  // Brings the kept layout up to date with the current inputs; false without a rectangle.
  bool Refresh() const;

  std::string value;
  mutable std::shared_ptr<Font> lastFont;
  mutable Inputs kept;
  mutable bool keptValid = false;
  mutable int keptSize = 0;
  mutable TextLayoutResult keptLayout;
  mutable UIMesh keptMesh;
  mutable bool keptMeshValid = false;
  mutable std::uint64_t keptMeshGrowths = 0;  // Font::AtlasGrowths() its uvs were made at
};

}  // namespace engine
