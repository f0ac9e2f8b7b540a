// Shop previews: a rider model that shows the previewed skin, or the previewed bike,
// riding on the spot. Each preview takes entries of its own kind only.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "game/data/ShopData.h"
#include "game/rider/BikerGraphic.h"

namespace game {

class ShopPreview : public engine::Component {
 public:
  void Reflect(engine::FieldVisitor& v) override { v("graphic", graphic); }

  // Shows `shopData`; with renew false an entry already shown (same ID) is left as it is.
  virtual void Preview(const std::shared_ptr<ShopDataB>& shopData, bool renew) = 0;
  const std::shared_ptr<ShopDataB>& PreviewingData() const { return previewingData; }

  engine::Ref<BikerGraphic> graphic;

 protected:
  // True when `shopData` is to be put on.
  bool TakeNew(const std::shared_ptr<ShopDataB>& shopData, bool renew);

  std::shared_ptr<ShopDataB> previewingData;
};

class ShopPreviewBike : public ShopPreview {
 public:
  ENGINE_COMPONENT(ShopPreviewBike)
  void Preview(const std::shared_ptr<ShopDataB>& shopData, bool renew) override;
  void Update() override;
};

class ShopPreviewSkin : public ShopPreview {
 public:
  ENGINE_COMPONENT(ShopPreviewSkin)
  void Preview(const std::shared_ptr<ShopDataB>& shopData, bool renew) override;
  void Update() override;
};

// Marks the shop's tab area; no behaviour.
class ShopTabB : public engine::Component {
 public:
  ENGINE_COMPONENT(ShopTabB)
};

}  // namespace game
