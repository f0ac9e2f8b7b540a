/*
 * Folds the enabled groups from an object upwards into one result: alphas multiply, so 0.5 under
 * 0.5 gives 0.25, and one false flag wins.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(CanvasGroup)
ENGINE_REGISTER_COMPONENT(RectMask2D)

CanvasGroup::Effective CanvasGroup::For(const GameObject* object) {
  Effective e;
  for (const Transform* t = object ? object->transform() : nullptr; t; t = t->parent()) {
    const GameObject* go = t->gameObject();
    bool stop = false;
    for (CanvasGroup* g : go->GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      e.alpha *= g->alpha;
      e.interactable = e.interactable && g->interactable;
      e.blocksRaycasts = e.blocksRaycasts && g->blocksRaycasts;
      if (g->ignoreParentGroups) stop = true;
    }
    // Tested after the inner loop, so the object's other groups still count whatever their order.
    if (stop) break;
    // A root canvas bounds its tree.
    if (const Canvas* c = go->GetComponent<Canvas>(); c && c->isRootCanvas()) break;
  }
  return e;
}

}  // namespace engine
