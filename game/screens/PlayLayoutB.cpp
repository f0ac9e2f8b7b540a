/*
 * Holds the behaviour of small components that share no state with one another. CustomLayoutUI
 * picks its parent once, on the first enable, from a remote value. The other two with behaviour
 * look up the UI components they need on enable and use them each frame, doing nothing while one
 * is missing.
 */
#include "game/screens/PlayLayoutB.h"

#include "api/remoteconfig/RemoteValuesService.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/math/Vector3.h"

namespace game {

ENGINE_REGISTER_COMPONENT(CustomLayoutUI)
ENGINE_REGISTER_COMPONENT(ImageFillFollow)
ENGINE_REGISTER_COMPONENT(ToggleAlphaGroup)
ENGINE_REGISTER_COMPONENT(SetLastSibling)

void CustomLayoutUI::OnEnable() {
  if (enabledOnce) return;
  enabledOnce = true;
  // Comparing the two flags picks the side. With isRootLeft true, swap off gives false == true and
  // so the left anchor, and swap on gives the right one; with isRootLeft false the results are
  // reversed.
  engine::Transform* anchor = OrvExtension::Service<API::RemoteConfig::IRemoteValues>().App().SwapPlayLayout == isRootLeft ? rightAnchor.get() : leftAnchor.get();
  if (!anchor) {
    engine::Log::Warning(engine::Str("CustomLayoutUI on '", gameObject()->name(),
                                     "' misses an anchor; it stays where it was authored. Set leftAnchor and rightAnchor"));
    return;
  }
  transform()->SetParent(anchor, false);
  // The element is centred on its new parent, so the anchor alone decides where it sits.
  transform()->SetLocalPosition(engine::Vector3::zero());
  if (auto* rt = gameObject()->GetComponent<engine::RectTransform>()) rt->SetAnchoredPosition({0, 0});
}

void ImageFillFollow::OnEnable() {
  if (!rect.alive()) rect = gameObject()->GetComponent<engine::RectTransform>();
  if (!imageRect.alive())
    if (engine::Image* image = followImage.get()) imageRect = image->gameObject()->GetComponent<engine::RectTransform>();
}

void ImageFillFollow::Update() {
  engine::RectTransform* self = rect.get();
  engine::RectTransform* bar = imageRect.get();
  engine::Image* image = followImage.get();
  if (!self || !bar || !image) return;
  const float width = bar->rect().width;
  // The bar's centre is x 0, so half the width is taken off. A bar 200 wide filled to 0.75 gives
  // 150 - 100 = 50, and an empty one gives -100, its left end.
  self->SetAnchoredPosition({width * image->fillAmount() - width * 0.5f, 0});
}

void ToggleAlphaGroup::OnEnable() {
  if (!canvasGroup.alive()) canvasGroup = gameObject()->GetComponent<engine::CanvasGroup>();
}

void ToggleAlphaGroup::Update() {
  engine::CanvasGroup* group = canvasGroup.get();
  if (!group || !engine::Input::GetKey(engine::KeyCode::U)) return;
  if (engine::Input::GetKeyDown(engine::KeyCode::Alpha1)) group->alpha = 0;
  if (engine::Input::GetKeyDown(engine::KeyCode::Alpha2)) group->alpha = 1;
}

}  // namespace game
