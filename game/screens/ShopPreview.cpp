/*
 * Dresses a rider rig with the previewed entry and films it into a texture that a RawImage shows.
 * Preview puts on an entry of its own kind, while Update watches the other list and puts on its
 * item in use, then holds the rig in a steady riding pose. previewingData and companionID remember
 * what was put on, so unchanged items are not applied again. ShopPreviewView owns the texture and
 * switches camera and image together; ShopPreview finds it among its children.
 */
#include "game/screens/ShopPreview.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/data/DataManagerB.h"

namespace game {

ENGINE_REGISTER_COMPONENT(ShopPreviewBike)
ENGINE_REGISTER_COMPONENT(ShopPreviewSkin)
ENGINE_REGISTER_COMPONENT(ShopTabB)
ENGINE_REGISTER_COMPONENT(ShopPreviewView)

void ShopPreviewView::OnEnable() {
  engine::Camera* cam = camera.get();
  engine::RawImage* raw = image.get();
  if (!cam || !raw) {
    // An unlinked preview camera would draw over the player's view.
    if (cam) cam->SetEnabled(false);
    engine::Log::Error(engine::Str("ShopPreviewView on '", gameObject()->name(),
                                   "': camera or image is not set; link both in the screen template"));
    return;
  }
  // The texture is made on the first enable and kept for later ones, so changing textureWidth or
  // textureHeight afterwards has no effect.
  if (!texture) {
    texture = engine::RenderTexture::Create(textureWidth, textureHeight);
    texture->SetName(gameObject()->name());
  }
  cam->SetTargetTexture(texture);
  raw->SetTexture(texture);
  // SetShown may have been called before this view was enabled; applying the stored flag keeps a
  // view hidden if it was hidden earlier.
  SetShown(shown);
}

void ShopPreviewView::SetShown(bool value) {
  shown = value;
  engine::Camera* cam = camera.get();
  engine::RawImage* raw = image.get();
  if (!cam || !raw) return;  // unlinked: OnEnable has said so and switched the camera off
  cam->SetEnabled(value);
  raw->gameObject()->SetActive(value);
}

void ShopPreview::SetShown(bool shown) {
  if (ShopPreviewView* view = GetComponentInChildren<ShopPreviewView>(true)) view->SetShown(shown);
}

bool ShopPreview::Shown() const {
  ShopPreviewView* view = GetComponentInChildren<ShopPreviewView>(true);
  return view && view->Shown();
}

std::shared_ptr<ShopDataB> ShopPreview::NewCompanion(const std::shared_ptr<ListShopDataB>& list) {
  std::shared_ptr<ShopDataB> inUse = list ? list->Using() : nullptr;
  // Each change is reported once. If the rig wears "a" and the list now uses "b", the first call
  // stores and returns "b" and the next returns null, so callers can ask every frame.
  if (!inUse || inUse->ID == companionID) return nullptr;
  companionID = inUse->ID;
  return inUse;
}

// Only decides and records nothing: the callers set previewingData after their type check, so an
// entry of the wrong kind leaves the earlier one in place.
bool ShopPreview::TakeNew(const std::shared_ptr<ShopDataB>& shopData, bool renew) {
  if (!shopData) return false;
  if (!renew && previewingData && previewingData->HasSameID(*shopData)) return false;
  return true;
}

void ShopPreviewBike::Preview(const std::shared_ptr<ShopDataB>& shopData, bool renew) {
  if (!TakeNew(shopData, renew)) return;
  auto* bike = dynamic_cast<BikeData*>(shopData.get());
  if (!bike) {
    engine::Log::Error(engine::Str("ShopPreviewBike: '", shopData->ID,
                                   "' is not a bike; pair the bike preview with the bike list in the shop screen"));
    return;
  }
  previewingData = shopData;
  if (BikerGraphic* g = graphic.get()) g->ChangeBike(bike);
}

void ShopPreviewBike::Update() {
  BikerGraphic* g = graphic.get();
  // This test has to come before NewCompanion, which marks the item as worn; without a graphic to
  // put it on, the change would be lost.
  if (!g) return;
  if (DataManagerB* data = DataManagerB::Ins())
    if (auto skin = std::dynamic_pointer_cast<SkinDataB>(NewCompanion(data->ShopSkins()))) g->ChangeModel(skin.get());
  // Set again every frame, so a bike that ChangeBike has just swapped in takes the riding pose as
  // well.
  if (BikeModel* bike = g->Bike()) {
    bike->SetIsMoving(true);
    bike->SetSpeedPercent(1.0f);
    bike->SetIsGrounded(true);
    bike->SetIsAlive(true);
    bike->SetAngleWeight(0.0f);
  }
  g->SetMoveSpeed(1.0f);
}

void ShopPreviewSkin::Preview(const std::shared_ptr<ShopDataB>& shopData, bool renew) {
  if (!TakeNew(shopData, renew)) return;
  auto* skin = dynamic_cast<SkinDataB*>(shopData.get());
  if (!skin) {
    engine::Log::Error(engine::Str("ShopPreviewSkin: '", shopData->ID,
                                   "' is not a skin; pair the skin preview with the skin list in the shop screen"));
    return;
  }
  previewingData = shopData;
  if (BikerGraphic* g = graphic.get()) g->ChangeModel(skin);
}

void ShopPreviewSkin::Update() {
  BikerGraphic* g = graphic.get();
  // g is tested before NewCompanion runs, so a companion is not marked as worn while there is no
  // rig to wear it.
  if (DataManagerB* data = DataManagerB::Ins(); data && g)
    if (auto bike = std::dynamic_pointer_cast<BikeData>(NewCompanion(data->BikeDatas()))) g->ChangeBike(bike.get());
  // Looked up anew each frame, since ChangeModel may have replaced the model since the last one.
  CharacterModelB* model = g ? g->CurrentModel() : nullptr;
  if (CharacterAnimatorB* animator = model ? model->Animator() : nullptr) {
    animator->SetAngle(0.0f);
    animator->SetIsGrounded(true);
  }
}

}  // namespace game
