// UIFollowPoint<T>: put on a world object to keep an interface follower T (a
// TransformFollowerUI) over it. The follower comes from the pool on first use, under the
// TransformFollowerManager's parent; it shows and hides with the point and is destroyed
// with it.
#pragma once

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Reflect.h"
#include "orvextension/PoolObjects.h"
#include "orvextension/gui/TransformFollowerManager.h"
#include "orvextension/gui/TransformFollowerUI.h"

namespace OrvExtension::GUI {

template <class T>
class UIFollowPoint : public engine::Component {
  static_assert(std::is_base_of_v<TransformFollowerUI, T>, "UIFollowPoint<T>: T must be a TransformFollowerUI");

 public:
  void Reflect(engine::FieldVisitor& v) override {
    v("followerPrefab", followerPrefab);
    v("followerTemplate", followerTemplate);
  }

  // The follower's template: a template file, or else a live follower.
  std::shared_ptr<engine::Prefab> followerPrefab;
  engine::Ref<T> followerTemplate;

  // The follower, taken from the pool on first use; null (logged) without a manager or template.
  T* Follower() {
    if (T* existing = follower.get()) return existing;
    TransformFollowerManager* manager = TransformFollowerManager::Ins();
    if (!manager) {
      engine::Log::Error(engine::Str("[UIFollowPoint] ", gameObject()->name(),
                                     ": no TransformFollowerManager in the scene; add one to the interface"));
      return nullptr;
    }
    engine::Transform* under = manager->worldFollowerParent.get() ? manager->worldFollowerParent->transform() : nullptr;
    T* spawned = nullptr;
    if (followerPrefab)
      spawned = PoolObjects::Ins()->Spawn<T>(followerPrefab, under);
    else if (T* source = followerTemplate.get())
      spawned = PoolObjects::Ins()->Spawn<T>(static_cast<RecylableObject*>(source), under);
    else
      engine::Log::Error(engine::Str("[UIFollowPoint] ", gameObject()->name(),
                                     ": no follower template; set followerPrefab or followerTemplate"));
    if (!spawned) return nullptr;
    spawned->SetTarget(transform());
    follower = spawned;
    return spawned;
  }
  bool HasFollower() const { return follower.alive(); }

  void OnEnable() override {
    if (T* shown = Follower()) shown->gameObject()->SetActive(true);
  }
  void OnDisable() override {
    if (T* shown = follower.get()) shown->gameObject()->SetActive(false);
  }
  void OnDestroy() override {
    if (T* shown = follower.get()) engine::Destroy(shown->gameObject());
  }

 private:
  engine::Ref<T> follower;
};

}  // namespace OrvExtension::GUI
