/*
 * Keeps a tree of local poses and works out world poses lazily. Setters store a local value and
 * mark the subtree dirty; world getters go through UpdateWorld, which refreshes the ancestors
 * first and caches the result. World-space setters convert to local through the parent and end in
 * the local setters. Watched transforms are also queued on change until DrainMovedWatched hands
 * them over. The change and hierarchy counters, and that queue, are shared by all transforms and
 * have no locking here.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {
uint64_t changeCounter = 1;
uint64_t hierarchyCounter = 1;
// Watched transforms changed since the last drain (each listed once: Transform::queued).
std::vector<Transform*> movedWatched;

// The scene's own root list, with const removed so that callers can reorder it in place; null
// without a game object or scene.
std::vector<GameObject*>* SiblingRoots(const Transform* t) {
  Scene* scene = t->gameObject() ? t->gameObject()->scene() : nullptr;
  return scene ? const_cast<std::vector<GameObject*>*>(&scene->GetRootGameObjects()) : nullptr;
}
}  // namespace

Transform::Transform() = default;

Transform::~Transform() {
  // Its watcher hears of the destruction first and unwatches; the list must not keep it.
  if (queued) std::erase(movedWatched, this);
}

// A dirty node has dirty descendants (a clean node's ancestors are clean), so marking
// stops at a node that is already dirty. Watched descendants are listed apart from that:
// a dirty one may have been drained already and must be listed again.
void Transform::MarkDirty() {
  // Only this node takes a new version; its descendants are marked dirty but keep theirs.
  version = ++changeCounter;
  if (watchedBelow > 0) QueueWatched();
  MarkDirtyQuiet();
}

// Visits just the branches where watchedBelow is above 0, so a large unwatched subtree costs one
// check per child.
void Transform::QueueWatched() {
  if (watchCount > 0 && !queued) {
    queued = true;
    movedWatched.push_back(this);
  }
  for (Transform* child : children)
    if (child->watchedBelow > 0) child->QueueWatched();
}

// watchedBelow is the sum of watchCount over a node and all its descendants, so each change must
// be added on the whole path up to the root.
void Transform::AddWatchedBelow(int delta) {
  for (Transform* t = this; t; t = t->parentTransform) t->watchedBelow += delta;
}

void Transform::Watch() {
  ++watchCount;
  AddWatchedBelow(1);
}

void Transform::Unwatch() {
  // An Unwatch without a matching Watch does nothing, which keeps the counts from going negative.
  if (watchCount == 0) return;
  --watchCount;
  AddWatchedBelow(-1);
  // When the last watcher leaves, a change not yet drained is dropped with it.
  if (watchCount == 0 && queued) {
    queued = false;
    std::erase(movedWatched, this);
  }
}

void Transform::DrainMovedWatched(std::vector<Transform*>& out) {
  out.clear();
  // The caller's old buffer becomes the new empty queue, so its capacity is reused. Clearing the
  // queued flags lets the same transforms be listed again on their next change.
  out.swap(movedWatched);
  for (Transform* t : out) t->queued = false;
}

// A part set every frame whose children nobody reads (a wheel's rim pieces) costs no visit
// of them: they stay dirty and childrenDirty says so.
void Transform::MarkDirtyQuiet() {
  if (dirty) return;
  dirty = true;
  if (childrenDirty) return;
  for (Transform* child : children) child->MarkDirtyQuiet();
  childrenDirty = true;
}

// Recurses up to the nearest clean ancestor, then computes downwards. With a parent at (10,0,0),
// unrotated and scaled by 2, a local position of (1,0,0) gives (12,0,0). World scale is a plain
// per-axis product and takes no account of rotation.
void Transform::UpdateWorld() const {
  if (!dirty) return;
  Matrix4x4 local = Matrix4x4::TRS(localPos, localRot, localScl);
  if (parentTransform) {
    parentTransform->UpdateWorld();
    worldMatrix = parentTransform->worldMatrix * local;
    worldPos = parentTransform->worldMatrix.MultiplyPoint3x4(localPos);
    worldRot = (parentTransform->worldRot * localRot).normalized();
    worldScale = Vector3::Scale(parentTransform->worldScale, localScl);
  } else {
    worldMatrix = local;
    worldPos = localPos;
    worldRot = localRot;
    worldScale = localScl;
  }
  dirty = false;
  // This child is clean now. If the parent still claimed that all its children were dirty, its
  // next MarkDirtyQuiet would stop early and leave this node with a stale world pose.
  if (parentTransform) parentTransform->childrenDirty = false;
}

// Setting what is already there changes nothing: no dirty subtree, no new version (many
// parts set the same value every frame: a bone at rest, a hidden part, a wheel standing).
namespace {
bool Same(const Quaternion& a, const Quaternion& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
}  // namespace

void Transform::SetLocalPosition(const Vector3& value) {
  if (value == localPos) return;
  localPos = value;
  MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& value) {
  // Normalized before the comparison, so a scaled copy of the present rotation counts as no
  // change.
  Quaternion q = value.normalized();
  if (Same(q, localRot)) return;
  localRot = q;
  MarkDirty();
}
void Transform::SetLocalScale(const Vector3& value) {
  if (value == localScl) return;
  localScl = value;
  MarkDirty();
}

Vector3 Transform::position() const {
  UpdateWorld();
  return worldPos;
}
Quaternion Transform::rotation() const {
  UpdateWorld();
  return worldRot;
}
Vector3 Transform::lossyScale() const {
  UpdateWorld();
  return worldScale;
}
const Matrix4x4& Transform::localToWorldMatrix() const {
  UpdateWorld();
  return worldMatrix;
}
Matrix4x4 Transform::worldToLocalMatrix() const { return Matrix4x4::Inverse(localToWorldMatrix()); }

void Transform::SetPosition(const Vector3& value) {
  // The parent's inverse matrix turns the world point into a local one; a root's local and world
  // positions are the same.
  SetLocalPosition(parentTransform ? parentTransform->InverseTransformPoint(value) : value);
}
void Transform::SetRotation(const Quaternion& value) {
  // World rotation is parent * local, so local is inverse(parent) * world.
  SetLocalRotation(parentTransform ? Quaternion::Inverse(parentTransform->rotation()) * value : value);
}
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& r) {
  SetPosition(p);
  SetRotation(r);
}
void Transform::SetForward(const Vector3& direction) { SetRotation(Quaternion::LookRotation(direction, up())); }
void Transform::SetUp(const Vector3& direction) {
  // Built from the world up axis alone, so the present heading is not kept.
  SetRotation(Quaternion::FromToRotation(Vector3::up(), direction));
}

Vector3 Transform::TransformPoint(const Vector3& p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
Vector3 Transform::InverseTransformPoint(const Vector3& p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
Vector3 Transform::TransformVector(const Vector3& v) const { return localToWorldMatrix().MultiplyVector(v); }
Vector3 Transform::InverseTransformVector(const Vector3& v) const { return worldToLocalMatrix().MultiplyVector(v); }

void Transform::Translate(const Vector3& delta, Space relativeTo) {
  if (relativeTo == Space::World)
    SetPosition(position() + delta);
  else
    SetPosition(position() + TransformDirection(delta));
}

void Transform::Rotate(const Vector3& euler, Space relativeTo) {
  Quaternion q = Quaternion::Euler(euler);
  if (relativeTo == Space::Self)
    SetLocalRotation(localRot * q);
  else
    SetRotation(q * rotation());
}

void Transform::Rotate(const Vector3& axis, float angle, Space relativeTo) {
  if (relativeTo == Space::Self)
    SetRotation(rotation() * Quaternion::AngleAxis(angle, axis));
  else
    SetRotation(Quaternion::AngleAxis(angle, axis) * rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle) {
  Quaternion q = Quaternion::AngleAxis(angle, axis);
  // The offset from the point is turned and added back: turning (3,0,0) by 180 degrees about the y
  // axis through (1,0,0) turns the offset (2,0,0) into (-2,0,0) and gives (-1,0,0).
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
  Vector3 dir = worldPosition - position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
  if (dir.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(dir, worldUp));
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parentTransform) t = t->parentTransform;
  return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) {
    Log::Error(Str("Transform: child index ", index, " out of range on '", gameObject()->name(), "' (", childCount(),
                   " children)"));
    return nullptr;
  }
  return children[static_cast<size_t>(index)];
}

// Walks down one name per slash: "a/b" looks for child "a", then for "b" among its children. The
// first match on each level is final; a second sibling "a" is not tried if the first has no "b".
// An empty path or a missing name gives null.
Transform* Transform::Find(std::string_view path) const {
  if (path.empty()) return nullptr;
  const Transform* current = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    const Transform* next = nullptr;
    for (Transform* child : current->children)
      if (child->gameObject()->name() == part) {
        next = child;
        break;
      }
    if (!next) return nullptr;
    current = next;
  }
  return const_cast<Transform*>(current);
}

// A transform counts as a child of itself, which is why SetParent also refuses to parent a node to
// itself.
bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parentTransform)
    if (t == other) return true;
  return false;
}

int Transform::GetSiblingIndex() const {
  if (parentTransform) {
    auto& list = parentTransform->children;
    return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
  }
  if (auto* roots = SiblingRoots(this))
    return static_cast<int>(std::find(roots->begin(), roots->end(), gameObject()) - roots->begin());
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  ++hierarchyCounter;
  auto move = [index](auto& list, auto item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    list.erase(it);
    // The index counts places after the removal: moving A to 2 in [A, B, C] leaves [B, C] and
    // gives [B, C, A]. Indices out of range go to the nearest end.
    int clamped = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + clamped, item);
  };
  if (parentTransform)
    move(parentTransform->children, this);
  else if (auto* roots = SiblingRoots(this))
    move(*roots, gameObject());
}

// An index far beyond any list, clamped to the end.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

void Transform::DetachChildren() {
  // SetParent erases from children, so the loop must run over a copy.
  auto copy = children;
  for (Transform* child : copy) child->SetParent(nullptr, true);
}

uint64_t Transform::HierarchyVersion() { return hierarchyCounter; }
void Transform::HierarchyChanged() { ++hierarchyCounter; }

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parentTransform) return;
  GameObject* go = gameObject();
  if (newParent && newParent->IsChildOf(this)) {
    Log::Error(Str("Transform: cannot parent '", go->name(), "' under its own child '", newParent->gameObject()->name(),
                   "'"));
    return;
  }
  ++hierarchyCounter;
  // The world pose and active state must be read before the links change, as they depend on the
  // old parent.
  Vector3 worldP = position();
  Quaternion worldR = rotation();
  Vector3 worldS = lossyScale();
  bool wasActive = go->activeInHierarchy();

  if (parentTransform) {
    std::erase(parentTransform->children, this);
    // This subtree's whole watch count leaves the old ancestors here and joins the new ones below,
    // so that MarkDirty on either side still finds the watched nodes.
    if (watchedBelow > 0) parentTransform->AddWatchedBelow(-watchedBelow);
  } else if (auto* roots = SiblingRoots(this)) {
    std::erase(*roots, go);
  }
  parentTransform = newParent;
  if (newParent && watchedBelow > 0) newParent->AddWatchedBelow(watchedBelow);
  if (newParent) {
    newParent->children.push_back(this);
    Scene* scene = newParent->gameObject()->scene();
    // The whole subtree takes the new parent's scene. An explicit stack is used in place of
    // recursion.
    std::vector<Transform*> stack{this};
    while (!stack.empty()) {
      Transform* t = stack.back();
      stack.pop_back();
      t->gameObject()->ownerScene = scene;
      stack.insert(stack.end(), t->children.begin(), t->children.end());
    }
  } else if (auto* roots = SiblingRoots(this)) {
    roots->push_back(go);
  }

  if (worldPositionStays) {
    if (newParent) {
      // Solves for the local pose that gives the saved world pose under the new parent. Scale is
      // divided per axis: world 6 under parent 2 becomes 3, and under a parent scale of 0 the
      // world value is kept as it is.
      localPos = newParent->InverseTransformPoint(worldP);
      localRot = (Quaternion::Inverse(newParent->rotation()) * worldR).normalized();
      Vector3 ps = newParent->lossyScale();
      auto safeDiv = [](float a, float b) { return b != 0 ? a / b : a; };
      localScl = {safeDiv(worldS.x, ps.x), safeDiv(worldS.y, ps.y), safeDiv(worldS.z, ps.z)};
    } else {
      localPos = worldP;
      localRot = worldR;
      localScl = worldS;
    }
  }
  // Needed even when the local values stay the same, because the world pose now hangs on another
  // parent.
  MarkDirty();

  // Runs last, when links, scene and pose are already in place. The engine is told only if the
  // effective active state flipped, such as when an active object moves under an inactive parent.
  bool nowActive = go->activeSelf() && (!newParent || newParent->gameObject()->activeInHierarchy());
  if (Engine* engine = Engine::Current(); engine && nowActive != wasActive) {
    if (nowActive)
      engine->ActivateTree(go);
    else
      engine->DeactivateTree(go);
  }
}

}  // namespace engine
