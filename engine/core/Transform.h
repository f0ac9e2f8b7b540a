// Transform: placement of a GameObject in its parent's space, and the hierarchy.
// World values are cached and recomputed when the object or an ancestor moves.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

enum class Space { World, Self };

class Transform final : public Component {
 public:
  Transform();
  ~Transform() override;

  // --- Local placement (relative to the parent).
  const Vector3& localPosition() const { return localPos; }
  void SetLocalPosition(const Vector3& value);
  const Quaternion& localRotation() const { return localRot; }
  void SetLocalRotation(const Quaternion& value);
  const Vector3& localScale() const { return localScl; }
  void SetLocalScale(const Vector3& value);
  Vector3 localEulerAngles() const { return localRot.eulerAngles(); }
  void SetLocalEulerAngles(const Vector3& euler) { SetLocalRotation(Quaternion::Euler(euler)); }

  // --- World placement.
  Vector3 position() const;
  void SetPosition(const Vector3& value);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& value);
  void SetPositionAndRotation(const Vector3& p, const Quaternion& r);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(const Vector3& euler) { SetRotation(Quaternion::Euler(euler)); }
  // Product of the scales up the chain (exact without rotated, non-uniform parents).
  Vector3 lossyScale() const;

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  void SetForward(const Vector3& direction);
  void SetUp(const Vector3& direction);

  const Matrix4x4& localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const;
  Vector3 TransformPoint(const Vector3& p) const;
  Vector3 InverseTransformPoint(const Vector3& p) const;
  Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }
  Vector3 TransformVector(const Vector3& v) const;
  Vector3 InverseTransformVector(const Vector3& v) const;

  void Translate(const Vector3& delta, Space relativeTo = Space::Self);
  void Rotate(const Vector3& euler, Space relativeTo = Space::Self);
  void Rotate(const Vector3& axis, float angle, Space relativeTo = Space::Self);
  void RotateAround(const Vector3& point, const Vector3& axis, float angle);
  void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::up());
  void LookAt(const Transform& target, const Vector3& worldUp = Vector3::up()) { LookAt(target.position(), worldUp); }

  // --- Hierarchy.
  Transform* parent() const { return parentTransform; }
  // Re-parents; with worldPositionStays the world placement is kept, else the local one.
  // A parent of null makes the object a root of its scene. Refuses cycles (logged).
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  Transform* root() const;
  int childCount() const { return static_cast<int>(children.size()); }
  // Null (and a logged error) for an index out of range.
  Transform* GetChild(int index) const;
  // A child by name or by a path of names ("Body/Wheel"); null when there is none.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform* other) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  void DetachChildren();
  const std::vector<Transform*>& Children() const { return children; }
  // Grows whenever any transform changes parent or place among its siblings: caches of what
  // depends on the hierarchy (an interface element's rectangle) compare it with the last seen.
  static uint64_t HierarchyVersion();

  // Grows every time this transform or one of its ancestors changes; systems that mirror
  // transforms (physics, rendering) compare it with the value they saw last.
  uint64_t changeVersion() const {
    uint64_t v = version;
    for (const Transform* p = parentTransform; p; p = p->parentTransform) v = p->version > v ? p->version : v;
    return v;
  }

  // --- Motion watch, for the one system that mirrors many transforms (physics): a watched
  // transform is listed once when it or an ancestor changes, until the list is drained, so
  // that a step costs what moved rather than what exists. Watch/Unwatch are counted.
  void Watch();
  void Unwatch();
  bool watched() const { return watchCount > 0; }
  // Hands over the watched transforms changed since the last drain (swapped into `out`,
  // whose old contents are dropped) and starts a new list.
  static void DrainMovedWatched(std::vector<Transform*>& out);

 private:
  friend class GameObject;
  friend class Engine;
  void MarkDirty();
  void MarkDirtyQuiet();
  static void HierarchyChanged();
  void UpdateWorld() const;
  void QueueWatched();
  void AddWatchedBelow(int delta);

  Vector3 localPos;
  Quaternion localRot = Quaternion::identity();
  Vector3 localScl = Vector3::one();
  Transform* parentTransform = nullptr;
  std::vector<Transform*> children;

  mutable bool dirty = true;
  // Every child is known to be dirty: marking need not visit them again. Cleared when a
  // child is cleaned (UpdateWorld), so a parent never has to look at its children for it.
  mutable bool childrenDirty = false;
  mutable Vector3 worldPos;
  mutable Quaternion worldRot = Quaternion::identity();
  mutable Vector3 worldScale = Vector3::one();
  mutable Matrix4x4 worldMatrix = Matrix4x4::identity();
  uint64_t version = 1;
  int watchCount = 0;    // Watch() calls on this transform
  int watchedBelow = 0;  // watchCount summed over this transform and its descendants
  bool queued = false;   // in the moved list since the last drain
};

}  // namespace engine
