// Shop previews: a rider model that shows the previewed skin, or the previewed bike,
// riding on the spot. Each preview takes entries of its own kind only; the rest of the rig
// is what the player has in use (the skin preview's rider sits on the bike in use, the bike
// preview carries the skin in use), as in play.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/RawImage.h"
#include "game/data/ShopData.h"
#include "game/rider/BikerGraphic.h"

namespace game {

class ShopPreview : public engine::Component {
 public:
  void Reflect(engine::FieldVisitor& v) override { v("graphic", graphic); }

  // Shows `shopData`; with renew false an entry already shown (same ID) is left as it is.
  virtual void Preview(const std::shared_ptr<ShopDataB>& shopData, bool renew) = 0;
  const std::shared_ptr<ShopDataB>& PreviewingData() const { return previewingData; }
  // Shows or hides this preview's picture on the screen (the shop shows its selected tab's
  // only); the rig goes on riding either way, so it is ready when shown.
  void SetShown(bool shown);
  bool Shown() const;

  engine::Ref<BikerGraphic> graphic;

 protected:
  // True when `shopData` is to be put on.
  bool TakeNew(const std::shared_ptr<ShopDataB>& shopData, bool renew);
  // The item in use of `list` when the rig does not wear it yet (it is then marked worn);
  // else null.
  std::shared_ptr<ShopDataB> NewCompanion(const std::shared_ptr<ListShopDataB>& list);

  std::shared_ptr<ShopDataB> previewingData;
  std::string companionID;  // the item in use of the other list that the rig wears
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

// Films a preview rider: while enabled, its camera draws into a texture of its own that the
// screen's RawImage shows. Lives next to the camera on the off-stage preview.
class ShopPreviewView : public engine::Component {
 public:
  ENGINE_COMPONENT(ShopPreviewView)
  void Reflect(engine::FieldVisitor& v) override {
    v("camera", camera);
    v("image", image);
    v("textureWidth", textureWidth);
    v("textureHeight", textureHeight);
  }

  void OnEnable() override;
  const std::shared_ptr<engine::RenderTexture>& Texture() const { return texture; }
  // A hidden view neither films nor shows its picture.
  void SetShown(bool shown);
  bool Shown() const { return shown; }

  engine::Ref<engine::Camera> camera;
  engine::Ref<engine::RawImage> image;
  int textureWidth = 320;
  int textureHeight = 320;

 private:
  std::shared_ptr<engine::RenderTexture> texture;
  bool shown = true;
};

// Marks the shop's tab area; no behaviour.
class ShopTabB : public engine::Component {
 public:
  ENGINE_COMPONENT(ShopTabB)
};

}  // namespace game
