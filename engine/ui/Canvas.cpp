/*
 * Tracks the enabled canvases and fits root ones to the screen. FitToScreen works out the scale,
 * sizes the rectangle in canvas units and writes the transform, then UpdateLayout lays out the
 * children. The stored scale is refreshed only while a canvas is a root, so scaleFactor reads it
 * from the topmost enabled canvas.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Canvas)
ENGINE_REGISTER_COMPONENT(CanvasScaler)

namespace {
std::vector<Canvas*>& EnabledCanvases() {
  static std::vector<Canvas*> list;
  return list;
}
}  // namespace

const std::vector<Canvas*>& Canvas::ActiveCanvases() { return EnabledCanvases(); }

void Canvas::Awake() {
  if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
  UISystem::Ensure();
}

// A canvas switched on or off changes which canvases are roots, and so their sizes.
void Canvas::OnEnable() {
  auto& list = EnabledCanvases();
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
  RectTransform::SizesChanged();
  UpdateLayout();
}

void Canvas::OnDisable() {
  std::erase(EnabledCanvases(), this);
  RectTransform::SizesChanged();
}
// The list holds plain pointers it does not own, so a destroyed canvas must leave it; erasing one
// already gone does nothing.
void Canvas::OnDestroy() { std::erase(EnabledCanvases(), this); }

RectTransform* Canvas::rectTransform() const { return GetComponent<RectTransform>(); }

bool Canvas::isRootCanvas() const {
  for (Transform* t = transform()->parent(); t; t = t->parent())
    if (Canvas* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return false;
  return true;
}

// Climbs past enabled canvases and stops at the first override-sorted one. With A above B above C,
// C answers A, or B once B overrides sorting.
Canvas* Canvas::rootCanvas() const {
  const Canvas* found = this;
  for (Transform* t = transform(); t; t = t->parent()) {
    Canvas* c = t->gameObject()->GetComponent<Canvas>();
    if (!c || !c->enabled()) continue;
    found = c;
    if (c->overrideSorting && t != transform()->root()) return c;
  }
  return const_cast<Canvas*>(found);
}

void Canvas::UpdateLayout() {
  FitToScreen();
  if (RectTransform* rt = rectTransform()) rt->ApplyLayout();
}

void Canvas::FitToScreen() {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  if (isRootCanvas()) {
    Vector2 screen = UIScreenSize();
    auto* scaler = GetComponent<CanvasScaler>();
    scale = scaler && scaler->enabled() ? scaler->ComputeScale(screen) : 1.0f;
    // A constant scaleFactor of zero or less would otherwise reach the division below.
    if (scale <= 0) scale = 1.0f;
    // A 1080x1920 screen at scale 1.5 gives a 720x1280 rectangle.
    rt->DriveByCanvas(screen / scale);
    // World space below a screen canvas is screen pixels.
    // Only touched when they change: every write marks the whole tree moved.
    Transform* t = transform();
    const Vector3 position(screen.x * 0.5f, screen.y * 0.5f, 0);
    if (t->position() != position) t->SetPosition(position);
    if (t->rotation() != Quaternion::identity()) t->SetRotation(Quaternion::identity());
    // Dividing by the parent's scale cancels it: scale 1.5 under a parent scaled by 2 needs a
    // local 0.75.
    Vector3 parentScale = t->parent() ? t->parent()->lossyScale() : Vector3::one();
    const Vector3 localScale(scale / parentScale.x, scale / parentScale.y, 1.0f / parentScale.z);
    if (t->localScale() != localScale) t->SetLocalScale(localScale);
  } else {
    // Nested: laid out by its parent like any rectangle.
    rt->StopDrivingByCanvas();
  }
}

float Canvas::scaleFactor() const {
  // A nested canvas shares the scale of the topmost one.
  const Canvas* top = this;
  for (Transform* t = transform()->parent(); t; t = t->parent())
    if (Canvas* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) top = c;
  return top->scale;
}

float CanvasScaler::ComputeScale(Vector2 screen) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
  // The logarithms below need positive ratios.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
  float m = Mathf::Clamp01(matchWidthOrHeight);
  float logW = std::log2(screen.x / referenceResolution.x);
  float logH = std::log2(screen.y / referenceResolution.y);
  // Width ratio 2 and height ratio 1 at match 0.5 give 2^0.5, about 1.41, not 1.5.
  return std::exp2(Mathf::Lerp(logW, logH, m));
}

}  // namespace engine
