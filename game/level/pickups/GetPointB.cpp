/*
 * Opens a gift offer when the rider touches a pickup and grants the gift from the popup's
 * callback. GetPointB holds the shared flow: the first OnEnable calls Init, OnTriggerEnter builds
 * the offer from the virtual getters, and the callback calls Get. The subclasses also listen to
 * static events, so a gift obtained elsewhere hides the pickup too. Hiding switches off `main`,
 * and IsOffered reads that same state back.
 */
#include "game/level/pickups/GetPointB.h"

#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/math/Vector3.h"
#include "game/gameplay/BoosterManagerB.h"
#include "game/services/GameScreens.h"
#include "game/world/TagNamesB.h"

namespace game {

ENGINE_REGISTER_COMPONENT(GetBoosterPointB)
ENGINE_REGISTER_COMPONENT(GetSkinPointB)

bool GetPointB::IsOffered() const {
  // Without a `main` the pickup counts as offered for good, because Hide has nothing to switch
  // off.
  engine::GameObject* visible = main.get();
  return !visible || visible->activeSelf();
}

void GetPointB::Hide() {
  if (engine::GameObject* visible = main.get()) visible->SetActive(false);
}

void GetPointB::OnEnable() {
  if (firstEnableDone) return;
  firstEnableDone = true;
  Init();
}

void GetPointB::OnTriggerEnter(engine::Collider* other) {
  if (!other || !other->CompareTag(TagNamesB::Player)) return;
  // A pickup already taken (or hidden) keeps its volume but offers nothing.
  if (!IsOffered()) return;
  GiftOffer offer{ID(), Name(), Description(), Price(), Avatar(), false, GiftType::Booster};
  // The callback runs later, when this pickup may be gone; the Ref then gives null and nothing is
  // granted.
  engine::Ref<GetPointB> self(this);
  OrvExtension::Service<IGameScreens>().OpenGift(
      offer,
      [self] {
        if (GetPointB* point = self.get()) point->Get();
      },
      nullptr);
}

// --- Booster pickup ---------------------------------------------------------------------

void GetBoosterPointB::Init() {
  if (!booster)
    engine::Log::Warning(engine::Str("GetBoosterPointB '", gameObject()->name(),
                                     "': no booster is set; the pickup offers nothing. Set `booster`"));
  BoosterManagerB::OnUpdateBoosterState.Add(this, [this](BoosterB* started, bool value) { UpdateState(started, value); });
}

void GetBoosterPointB::UpdateState(BoosterB* started, bool value) {
  // Compares IDs, not pointers, so a different BoosterB object with the same ID also hides the
  // pickup. A false value changes nothing.
  if (booster && value && started && started->ID == booster->ID) Hide();
}

void GetBoosterPointB::Get() {
  BoosterManagerB* manager = BoosterManagerB::Ins();
  if (!manager) {
    engine::Log::Error(engine::Str("GetBoosterPointB '", gameObject()->name(), "': no BoosterManagerB in the scene; booster '",
                                   ID(), "' was not given"));
    return;
  }
  // Hiding is left to UpdateState, so the pickup stays visible if no start is reported.
  manager->UseBooster(booster, "map");
}

// --- Skin pickup ------------------------------------------------------------------------

void GetSkinPointB::Init() {
  // The first matching case ends the chain, so a preview model is created only for a skin that is
  // set, not yet owned and has a Model.
  if (!shopData) {
    engine::Log::Warning(engine::Str("GetSkinPointB '", gameObject()->name(),
                                     "': no shopData is set; the pickup offers nothing. Set `shopData` to a skin"));
  } else if (shopData->IsOwned()) {
    Hide();
  } else if (auto* skin = dynamic_cast<SkinDataB*>(shopData.get()); !skin) {
    engine::Log::Error(engine::Str("GetSkinPointB '", gameObject()->name(), "': '", shopData->ID,
                                   "' is not a skin; no model is shown. Set `shopData` to a SkinDataB"));
  } else if (!skin->Model) {
    engine::Log::Warning(engine::Str("GetSkinPointB: skin '", skin->ID, "' has no Model; the pickup shows none"));
  } else if (engine::GameObject* model =
                 engine::Instantiate(skin->Model, modelParent ? modelParent.get() : transform())) {
    // A copy of its own: pooled copies could be taken back by the rider's skin changes.
    model->transform()->SetLocalScale(engine::Vector3::one());
  }
  LockedFeatureData::OnOwned.Add(this, [this](const std::string& id) { OwnSkin(id); });
}

void GetSkinPointB::OwnSkin(const std::string& id) {
  if (shopData && id == shopData->ID) Hide();
}

void GetSkinPointB::Get() {
  if (!shopData) return;
  // If Own raises OnOwned, OwnSkin has already hidden the pickup; the Hide below then just repeats
  // the same state.
  shopData->Own("");
  Hide();
}

}  // namespace game
