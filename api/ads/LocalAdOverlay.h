// LocalAdOverlay: draws the local ad network's house ads on the interface canvas, above
// everything: the full-screen ad (creative, countdown, then a close button; a rewarded ad
// says how long is left to earn the reward) and the banner strip. Its buttons are the
// player's close and click. It reads the network each frame and holds no ad state.
// Depends on: engine/services/ads (LocalAdNetwork), engine/ui.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/math/Rect.h"

namespace engine {
class GameObject;
class Text;
class Image;
class RectTransform;
class LocalAdNetwork;
}  // namespace engine

namespace API::Ads {

class LocalAdOverlay : public engine::Component {
 public:
  ENGINE_COMPONENT(LocalAdOverlay)

  static constexpr int kSortingOrder = 30000;  // above every screen and popup
  // The banner strip's height in canvas units of the 720 x 1280 reference: screen layouts
  // keep their controls above it.
  static constexpr float kBannerHeight = 110;

  // The running engine's overlay, created (kept across scene loads) when missing. Null when
  // the service is not the local network.
  static LocalAdOverlay* Ensure();

  void Awake() override;
  void Start() override;
  void Update() override;

  // What is on screen, for tests and screenshots.
  bool FullscreenShown() const;
  bool CloseButtonShown() const;
  bool BannerShown() const;
  // The banner's strip on the screen (pixels, bottom-left origin), shown or not.
  engine::Rect BannerRect() const;
  const std::string& CountdownText() const;

 private:
  void Build();
  void Refresh();

  engine::LocalAdNetwork* network = nullptr;
  engine::Ref<engine::GameObject> fullscreen, closeButton, banner;
  engine::Ref<engine::Image> background, bannerBackground, bannerStrip;
  engine::Ref<engine::Text> title, body, countdown, bannerTitle;
  engine::Ref<engine::RectTransform> bannerRect;
};

}  // namespace API::Ads
