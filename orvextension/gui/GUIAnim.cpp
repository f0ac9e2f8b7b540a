/*
 * Plays a screen's graphic animations side by side toward one state and runs finish when the last
 * one reports back. A shared counter tells when that is, and a generation number makes callbacks
 * from an older PlayAnim count for nothing. The CanvasGroup takes animatingInteractable during the
 * run and is interactable again at its end, also when the animation is skipped. Collect does its
 * work once, and the public methods call it before they use the list or the group.
 */
#include "orvextension/gui/GUIAnim.h"

#include <algorithm>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace OrvExtension::Animation {

ENGINE_REGISTER_COMPONENT(GUIAnim)

void GUIAnim::Awake() { Collect(); }

void GUIAnim::Collect() {
  if (collected) return;
  collected = true;
  for (BaseGraphicAnim* a : gameObject()->GetComponentsInChildren<BaseGraphicAnim>(/*includeInactive=*/true)) {
    // Animations with ControlByGUIAnim off stay out of the list, so finish does not wait for them.
    if (!a->ControlByGUIAnim) continue;
    bool known = std::any_of(animList.begin(), animList.end(), [a](const auto& r) { return r.get() == a; });
    if (!known) animList.emplace_back(a);
  }
  groupRef = gameObject()->GetComponent<engine::CanvasGroup>();
  if (!groupRef.alive())
    engine::Log::Error(engine::Str("GUIAnim on '", gameObject()->name(),
                                   "': no CanvasGroup on the same object; add one so touches can be switched while "
                                   "the screen animates"));
}

const std::vector<engine::Ref<BaseGraphicAnim>>& GUIAnim::anims() {
  Collect();
  return animList;
}

engine::CanvasGroup* GUIAnim::group() {
  Collect();
  return groupRef.get();
}

void GUIAnim::PlayAnim(GraphicState state, std::function<void()> finish) {
  Collect();
  // Animations destroyed since creation drop out.
  std::erase_if(animList, [](const auto& r) { return !r.alive(); });
  // Raised before the kills below, so a callback that a kill may set off carries an old number and
  // is ignored.
  const unsigned call = ++generation;
  const bool skip = state == GraphicState::Visible ? skipOpenAnim : skipCloseAnim;

  if (animList.empty() || skip) {
    for (const auto& a : animList) {
      a->KillAnimation();
      a->SetState(state);
    }
    if (engine::CanvasGroup* g = groupRef.get()) g->interactable = true;
    if (finish) finish();
    return;
  }

  // With three animations the counter goes 3, 2, 1, 0, and only the step to 0 runs finish.
  auto remaining = std::make_shared<size_t>(animList.size());
  auto done = std::make_shared<std::function<void()>>(std::move(finish));
  engine::Ref<GUIAnim> self = this;
  if (engine::CanvasGroup* g = groupRef.get()) g->interactable = animatingInteractable;
  // A copy: a finish run synchronously may start another PlayAnim that edits the list.
  auto list = animList;
  for (const auto& a : list) {
    if (!a.alive()) continue;
    a->KillAnimation();
    a->PlayAnimation(state, [self, call, remaining, done] {
      if (!self.alive() || self->generation != call || *remaining == 0) return;
      if (--*remaining > 0) return;
      if (engine::CanvasGroup* g = self->groupRef.get()) g->interactable = true;
      // Taken out and cleared before the call, so it cannot run twice and its captures are
      // released once it returns.
      auto f = std::move(*done);
      *done = nullptr;
      if (f) f();
    });
  }
}

}  // namespace OrvExtension::Animation
