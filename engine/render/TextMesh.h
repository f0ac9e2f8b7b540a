// TextMesh: a text label in the world, drawn with DejaVu Sans. fontSize is the height of
// one line in metres. Billboard labels turn to face the camera; world-space ones lie in
// their Transform's XY plane, readable from the side their forward points away from.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/math/Color.h"
#include "engine/render/Draw2D.h"

namespace engine {

class TextMesh : public Component {
 public:
  ENGINE_COMPONENT(TextMesh)
  ~TextMesh() override;
  void Reflect(FieldVisitor& v) override {
    v("text", label);
    v("color", textColor);
    v("fontSize", size);
    v("alignment", align);
    v("billboard", faceCamera);
    v("bold", isBold);
  }

  static const std::vector<TextMesh*>& allTexts();

  const std::string& text() const { return label; }
  void SetText(std::string t) { label = std::move(t); }
  Color color() const { return textColor; }
  void SetColor(const Color& c) { textColor = c; }
  float fontSize() const { return size; }
  void SetFontSize(float s) { size = s; }
  TextAlignment alignment() const { return align; }
  void SetAlignment(TextAlignment a) { align = a; }
  bool billboard() const { return faceCamera; }
  void SetBillboard(bool b) { faceCamera = b; }
  bool bold() const { return isBold; }
  void SetBold(bool b) { isBold = b; }
  // Size of the text in metres (width, height), measured headless.
  Vector2 preferredSize() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::string label;
  Color textColor = Color::white();
  float size = 0.5f;
  TextAlignment align = TextAlignment::Center;
  bool faceCamera = true;
  bool isBold = true;
};

}  // namespace engine
