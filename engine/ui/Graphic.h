// Graphic: an interface element that draws (Image, Text). Draw order is sibling order
// under the canvas; raycastTarget graphics take touches, the topmost first.
#pragma once

#include "engine/core/Reflect.h"

#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/ui/UIMesh.h"

namespace engine {

class Canvas;
class RectTransform;
class Texture;

class Graphic : public Component {
 public:
  const Color& color() const { return colorValue; }
  void SetColor(const Color& c) { colorValue = c; }
  // Multiplies color; Selectable transitions fade it so the authored colour stays.
  const Color& tintColor() const { return tint; }
  void SetTintColor(const Color& c) { tint = c; }
  bool raycastTarget = true;

  RectTransform* rectTransform() const;
  Canvas* canvas() const;

  // Fills `mesh` with this graphic's triangles in local space, colour already applied
  // (tint and group alpha are applied by the canvas). Called when the canvas draws.
  virtual void PopulateMesh(UIMesh& mesh) = 0;
  // The texture the triangles sample; null for plain colour.
  virtual const Texture* mainTexture() const { return nullptr; }

  void Awake() override;

 protected:
  void ReflectGraphic(FieldVisitor& v) {
    v("color", colorValue);
    v("raycastTarget", raycastTarget);
  }
  Color colorValue = Color::white();
  Color tint = Color::white();

 private:
  // The nearest canvas at or above, as of the versions below (its root is asked each time:
  // that follows which canvases are enabled).
  mutable Canvas* nearestCanvas = nullptr;
  mutable uint64_t canvasHierarchyVersion = 0;
  mutable uint64_t canvasComponentsVersion = 0;
};

}  // namespace engine
