/*
 * Gives a graphic a rectangle to draw into and finds the root canvas it is drawn by.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Graphic::Awake() {
  // An element without a rectangle has nothing to draw into; give it one.
  if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const {
  const uint64_t hierarchy = Transform::HierarchyVersion(), components = GameObject::ComponentsVersion();
  // Both versions must match before the raw pointer is reused. A null result is cached too, so a
  // graphic outside a canvas searches again only once a version moves.
  if (canvasHierarchyVersion != hierarchy || canvasComponentsVersion != components) {
    nearestCanvas = GetComponentInParent<Canvas>(true);
    canvasHierarchyVersion = hierarchy;
    canvasComponentsVersion = components;
  }
  return nearestCanvas ? nearestCanvas->rootCanvas() : nullptr;
}

}  // namespace engine
