/*
 * Computes a rectangle from anchors, pivot and size relative to the parent's rectangle, and writes
 * the resulting position into the Transform. Sizes are cached until the shared size counter or the
 * hierarchy version moves. Positions flow both ways: Apply writes them and remembers what it
 * wrote, and AdoptExternalMove takes over a Transform that differs from that. Setters that change
 * size or anchors bump the counter before ApplyLayout, which would otherwise work with stale
 * rectangles.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Matrix4x4.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(RectTransform)

namespace {
// Shared by all rectangles: a change to one outdates each cached rect, since any of them may
// depend on it through its parents.
uint64_t sizeCounter = 1;
}  // namespace

RectTransform* RectTransform::Create(const char* name, Transform* parent, Vector2 anchorMin, Vector2 anchorMax,
                                     Vector2 pos, Vector2 size, Vector2 pivot) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetParent(parent, false);
  auto* rt = go->AddComponent<RectTransform>();
  rt->SetAnchors(anchorMin, anchorMax);
  rt->SetPivot(pivot);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(pos);
  return rt;
}

uint64_t RectTransform::SizeVersion() { return sizeCounter; }
void RectTransform::SizesChanged() { ++sizeCounter; }

// A new or removed rectangle changes what its children measure against.
RectTransform::RectTransform() { SizesChanged(); }
RectTransform::~RectTransform() { SizesChanged(); }

void RectTransform::Reflect(FieldVisitor& v) {
  // Takes in moves made through the Transform, so the position written out is the current one.
  if (!v.IsReading()) AdoptExternalMove();
  v("anchorMin", anchorMinValue);
  v("anchorMax", anchorMaxValue);
  v("pivot", pivotValue);
  v("anchoredPosition", anchoredPos);
  v("sizeDelta", sizeDeltaValue);
  if (v.IsReading()) {
    SizesChanged();
    // Forgets the last written position, so the values just read win over where the Transform
    // stands.
    written = false;
    Apply();
  }
}

RectTransform* RectTransform::parentRect() const {
  const uint64_t hierarchy = Transform::HierarchyVersion(), components = GameObject::ComponentsVersion();
  if (parentHierarchyVersion != hierarchy || parentComponentsVersion != components) {
    // Only the direct parent counts. With a plain Transform in between there is no parent
    // rectangle, and sizes are measured against zero.
    Transform* p = transform() ? transform()->parent() : nullptr;
    cachedParent = p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
    parentHierarchyVersion = hierarchy;
    parentComponentsVersion = components;
  }
  return cachedParent;
}

Rect RectTransform::rect() const {
  if (cachedSizeVersion == sizeCounter && cachedHierarchyVersion == Transform::HierarchyVersion()) return cachedRect;
  Vector2 size;
  if (drivenByCanvas) {
    size = canvasSize;
  } else {
    Vector2 parentSize;
    if (RectTransform* p = parentRect()) parentSize = p->rect().size();
    // A 400 wide parent, anchors 0 and 1 and a sizeDelta of -20 give 380. With anchors together,
    // the size is sizeDelta alone.
    size = parentSize * (anchorMaxValue - anchorMinValue) + sizeDeltaValue;
  }
  // The local origin is the pivot: 380 wide with pivot 0.5 runs from -190 to 190.
  cachedRect = Rect(-size.x * pivotValue.x, -size.y * pivotValue.y, size.x, size.y);
  cachedSizeVersion = sizeCounter;
  cachedHierarchyVersion = Transform::HierarchyVersion();
  return cachedRect;
}

Vector2 RectTransform::AnchorReference() const {
  RectTransform* p = parentRect();
  if (!p) return {};
  Rect pr = p->rect();
  // The reference lies between the anchors at the pivot's share. In a parent running from -200 to
  // 200, anchors 0 and 1 with pivot 0.25 give -100.
  Vector2 anchor = anchorMinValue + (anchorMaxValue - anchorMinValue) * pivotValue;
  return pr.position() + pr.size() * anchor;
}

// Someone moved the Transform (a tween, game code): take that as the new anchored position.
void RectTransform::AdoptExternalMove() const {
  // Until Apply has written once there is nothing to compare with, and a canvas-driven rectangle
  // has no anchored position to keep up.
  if (!written || drivenByCanvas || !transform()) return;
  Vector3 lp = transform()->localPosition();
  if (lp.x != lastWritten.x || lp.y != lastWritten.y) {
    // After a change of parent the position is the new parent's: measure it against that.
    Vector2 reference = lastReferenceHierarchy == Transform::HierarchyVersion() ? lastReference : AnchorReference();
    anchoredPos = Vector2(lp.x, lp.y) - reference;
    lastWritten = Vector2(lp.x, lp.y);
  }
}

Vector2 RectTransform::anchoredPosition() const {
  AdoptExternalMove();
  return anchoredPos;
}

void RectTransform::Apply() {
  if (drivenByCanvas || !transform()) return;
  lastReference = AnchorReference();
  lastReferenceHierarchy = Transform::HierarchyVersion();
  Vector2 p = lastReference + anchoredPos;
  Vector3 lp = transform()->localPosition();
  // Writes only on a real difference, and keeps z, which the layout does not own.
  if (!written || lp.x != p.x || lp.y != p.y) transform()->SetLocalPosition(Vector3(p.x, p.y, lp.z));
  lastWritten = p;
  written = true;
}

void RectTransform::DriveByCanvas(Vector2 size) {
  const Vector2 centre(0.5f, 0.5f);
  // Leaves early when nothing differs, because SizesChanged would discard the cached size of each
  // rectangle.
  if (drivenByCanvas && canvasSize == size && pivotValue == centre && anchorMinValue == Vector2::zero() &&
      anchorMaxValue == Vector2::zero() && sizeDeltaValue == size)
    return;
  drivenByCanvas = true;
  canvasSize = size;
  pivotValue = centre;
  // Joined anchors and a matching sizeDelta keep these fields in agreement with the size rect()
  // returns.
  anchorMinValue = anchorMaxValue = Vector2::zero();
  sizeDeltaValue = size;
  SizesChanged();
}

void RectTransform::StopDrivingByCanvas() {
  if (!drivenByCanvas) return;
  drivenByCanvas = false;
  SizesChanged();
}

void RectTransform::ApplyLayout() {
  // Must come before Apply, which would overwrite an outside move with the old position.
  AdoptExternalMove();
  Apply();
  if (!transform()) return;
  // Children follow their parent, as their reference point comes from its rectangle. The walk does
  // not pass through a child without a RectTransform.
  for (Transform* child : transform()->Children())
    if (auto* rt = child->gameObject()->GetComponent<RectTransform>()) rt->ApplyLayout();
}

void RectTransform::SetAnchorMin(Vector2 v) {
  // An outside move is measured against the old layout, so it is taken in before the field
  // changes.
  AdoptExternalMove();
  anchorMinValue = v;
  SizesChanged();
  ApplyLayout();
}
void RectTransform::SetAnchorMax(Vector2 v) {
  AdoptExternalMove();
  anchorMaxValue = v;
  SizesChanged();
  ApplyLayout();
}
void RectTransform::SetPivot(Vector2 v) {
  AdoptExternalMove();
  pivotValue = v;
  SizesChanged();
  ApplyLayout();
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
  // Replaces any outside move, so none is adopted. Sizes stay the same and children move along
  // with the Transform, so neither the counter nor their layout is touched.
  anchoredPos = v;
  Apply();
}
void RectTransform::SetSizeDelta(Vector2 v) {
  AdoptExternalMove();
  sizeDeltaValue = v;
  SizesChanged();
  ApplyLayout();
}

// With anchored position 10, sizeDelta 100 and pivot 0.5, the offsets from the anchors are -40
// here and 60 for offsetMax.
Vector2 RectTransform::offsetMin() const { return anchoredPosition() - sizeDeltaValue * pivotValue; }
Vector2 RectTransform::offsetMax() const {
  return anchoredPosition() + sizeDeltaValue * (Vector2::one() - pivotValue);
}
void RectTransform::SetOffsetMin(Vector2 v) {
  // Calling offsetMin() also adopts an outside move, so it must run before the fields change.
  Vector2 d = v - offsetMin();
  sizeDeltaValue -= d;
  // Shifts the pivot so that the opposite edge stays put. Moving the minimum from -40 to 0 in the
  // example above gives size 60 and position 30, and the maximum is still 60.
  anchoredPos += d * (Vector2::one() - pivotValue);
  SizesChanged();
  ApplyLayout();
}
void RectTransform::SetOffsetMax(Vector2 v) {
  Vector2 d = v - offsetMax();
  sizeDeltaValue += d;
  anchoredPos += d * pivotValue;
  SizesChanged();
  ApplyLayout();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  AdoptExternalMove();
  int i = static_cast<int>(axis);
  Vector2 parentSize;
  if (RectTransform* p = parentRect()) parentSize = p->rect().size();
  // Takes off what the anchors already span: 300 wanted in a 400 wide parent with anchors 0 and 1
  // stores -100.
  sizeDeltaValue[i] = size - parentSize[i] * (anchorMaxValue[i] - anchorMinValue[i]);
  SizesChanged();
  ApplyLayout();
}

void RectTransform::StretchToParent() {
  anchorMinValue = Vector2::zero();
  anchorMaxValue = Vector2::one();
  sizeDeltaValue = Vector2::zero();
  anchoredPos = Vector2::zero();
  SizesChanged();
  ApplyLayout();
}

void RectTransform::GetLocalCorners(Vector3 out[4]) const {
  Rect r = rect();
  // Corners go bottom-left, top-left, top-right, bottom-right.
  out[0] = Vector3(r.xMin(), r.yMin(), 0);
  out[1] = Vector3(r.xMin(), r.yMax(), 0);
  out[2] = Vector3(r.xMax(), r.yMax(), 0);
  out[3] = Vector3(r.xMax(), r.yMin(), 0);
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
  GetLocalCorners(out);
  if (!transform()) return;
  for (int i = 0; i < 4; ++i) out[i] = transform()->TransformPoint(out[i]);
}

// The upright box around the four corners, larger than the element when it is turned: a 100x100
// square at 45 degrees gives about 141 each way.
Rect RectTransform::WorldRect() const {
  Vector3 c[4];
  GetWorldCorners(c);
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (int i = 1; i < 4; ++i) {
    x0 = Mathf::Min(x0, c[i].x);
    x1 = Mathf::Max(x1, c[i].x);
    y0 = Mathf::Min(y0, c[i].y);
    y1 = Mathf::Max(y1, c[i].y);
  }
  return Rect::MinMaxRect(x0, y0, x1, y1);
}

bool RectTransform::ScreenPointToLocal(Vector2 screenPoint, Vector2& local) const {
  if (!transform()) return false;
  Matrix4x4 m = transform()->worldToLocalMatrix();
  // A zero matrix would send each point to the same place, so no local point can be given.
  if (m == Matrix4x4::zero()) return false;
  // Screen canvases lie in the z = 0 plane; elements only turn about z, so z drops out.
  Vector3 p = m.MultiplyPoint(Vector3(screenPoint.x, screenPoint.y, 0));
  local = Vector2(p.x, p.y);
  return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
  Vector2 local;
  if (!ScreenPointToLocal(screenPoint, local)) return false;
  Rect r = rect();
  // Tested in local space, so turned or scaled elements are matched by their real shape. Edges
  // count as inside, so a point on a shared border belongs to both neighbours.
  return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

}  // namespace engine
