// RectTransform: the rectangle of an interface element, kept next to its Transform.
//
// Units are canvas units (screen pixels divided by the canvas scale factor), y up. The
// element's pivot sits at Transform::localPosition; the RectTransform writes that position
// from its anchors, so moving the Transform directly (a tween of localPosition) is taken
// back as a new anchoredPosition on the next read. World space of a screen canvas is
// screen pixels with the origin at the bottom-left, y up.
#pragma once

#include <cstdint>

#include "engine/core/Reflect.h"
#include "engine/core/Component.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class Transform;

class RectTransform : public Component {
 public:
  ENGINE_COMPONENT(RectTransform)
  void Reflect(FieldVisitor& v) override;
  enum class Axis { Horizontal = 0, Vertical = 1 };

  // A new object `name` under `parent` with a rectangle placed by anchors, anchored position,
  // size and pivot: how interfaces built in code make their nodes.
  static RectTransform* Create(const char* name, Transform* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pos,
                               Vector2 size, Vector2 pivot = {0.5f, 0.5f});

  const Vector2& anchorMin() const { return anchorMinValue; }
  void SetAnchorMin(Vector2 v);
  const Vector2& anchorMax() const { return anchorMaxValue; }
  void SetAnchorMax(Vector2 v);
  const Vector2& pivot() const { return pivotValue; }
  void SetPivot(Vector2 v);
  // Pivot relative to the anchor reference point (the anchors interpolated by the pivot).
  Vector2 anchoredPosition() const;
  void SetAnchoredPosition(Vector2 v);
  // Size minus the part the anchors give (parent size * (anchorMax - anchorMin)).
  const Vector2& sizeDelta() const { return sizeDeltaValue; }
  void SetSizeDelta(Vector2 v);
  // Lower-left corner relative to the lower-left anchor, upper-right relative to the upper-right.
  Vector2 offsetMin() const;
  void SetOffsetMin(Vector2 v);
  Vector2 offsetMax() const;
  void SetOffsetMax(Vector2 v);
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors min = max = v (keeps the anchored position).
  void SetAnchors(Vector2 min, Vector2 max) { SetAnchorMin(min); SetAnchorMax(max); }
  // Stretches over the whole parent with zero offsets.
  void StretchToParent();

  // The rectangle in local space: x, y relative to the pivot.
  Rect rect() const;
  Vector2 size() const { return rect().size(); }
  // Corners in world space (screen pixels for screen canvases): bottom-left, top-left,
  // top-right, bottom-right.
  void GetWorldCorners(Vector3 out[4]) const;
  void GetLocalCorners(Vector3 out[4]) const;
  // Axis-aligned bounds of the world corners.
  Rect WorldRect() const;

  // Screen point (bottom-left origin, y up) to a point in this rectangle's local space
  // (relative to the pivot). False when the transform cannot be inverted.
  bool ScreenPointToLocal(Vector2 screenPoint, Vector2& local) const;
  bool ContainsScreenPoint(Vector2 screenPoint) const;

  // The parent's RectTransform, or null. Kept until the hierarchy or any object's
  // components change.
  RectTransform* parentRect() const;
  // Writes the pivot position into the Transform, then does the same for the children
  // (their anchors depend on this size). The canvas calls it when sizes or the hierarchy
  // changed (see LayoutVersion).
  void ApplyLayout();

  RectTransform();
  ~RectTransform() override;
  // Grows whenever any rectangle's size may have changed (anchors, pivot, size, a canvas
  // resized, a rectangle added or removed). With Transform::HierarchyVersion it keys every
  // cached rect() and tells the canvas when a layout pass is due.
  static uint64_t SizeVersion();

 private:
  friend class Canvas;
  Vector2 AnchorReference() const;
  void AdoptExternalMove() const;
  void Apply();
  // A root canvas's rectangle: the screen divided by its scale, pivot in the middle.
  void DriveByCanvas(Vector2 size);
  void StopDrivingByCanvas();
  static void SizesChanged();

  Vector2 anchorMinValue{0.5f, 0.5f};
  Vector2 anchorMaxValue{0.5f, 0.5f};
  Vector2 pivotValue{0.5f, 0.5f};
  mutable Vector2 anchoredPos;
  Vector2 sizeDeltaValue{100.0f, 100.0f};
  // Set by a root canvas: its rect is the screen, not its parent's.
  bool drivenByCanvas = false;
  Vector2 canvasSize;
  mutable Vector2 lastWritten;
  // The anchor reference lastWritten was placed against: a move by someone else is taken
  // relative to it, even when a parent has been resized since.
  mutable Vector2 lastReference;
  mutable uint64_t lastReferenceHierarchy = 0;
  mutable bool written = false;
  // rect() as of SizeVersion / HierarchyVersion below.
  mutable Rect cachedRect;
  mutable uint64_t cachedSizeVersion = 0;
  mutable uint64_t cachedHierarchyVersion = 0;
  // parentRect() as of HierarchyVersion / GameObject::ComponentsVersion below.
  mutable RectTransform* cachedParent = nullptr;
  mutable uint64_t parentHierarchyVersion = 0;
  mutable uint64_t parentComponentsVersion = 0;
};

}  // namespace engine
