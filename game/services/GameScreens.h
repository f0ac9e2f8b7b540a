// IGameScreens: the screens that lower folders open without knowing their classes: the gift
// popup (boosters and pickups) and the name screen (the app start). The app provides the
// screen manager behind it; the null service opens nothing and play goes on.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Sprite.h"
#include "game/services/GiftType.h"
#include "orvextension/Services.h"

namespace OrvExtension::GUI {
class BaseGUI;
}

namespace game {

// One offer of the gift popup.
struct GiftOffer {
  std::string id;  // the gift's ID, also the ad location of its "get" button
  std::string name;
  std::string desc;
  int price = 0;
  std::shared_ptr<engine::Sprite> avatar;
  bool canBuy = false;
  GiftType giftType = GiftType::Booster;
};

class IGameScreens {
 public:
  class Null;
  virtual ~IGameScreens() = default;
  // Opens the gift popup filled with `offer`. `onGet` runs when the gift is taken; `onClosed`
  // (may be empty) once at the popup's next close, taken or not. False when no popup opened,
  // and then neither callback will run.
  virtual bool OpenGift(const GiftOffer& offer, std::function<void()> onGet, std::function<void()> onClosed) = 0;
  // Opens the name screen and answers it (the caller then sets its close callback); null when
  // none opened.
  virtual OrvExtension::GUI::BaseGUI* OpenNameScreen() = 0;
};

class IGameScreens::Null : public IGameScreens {
 public:
  bool OpenGift(const GiftOffer& offer, std::function<void()>, std::function<void()>) override {
    engine::Log::Info(engine::Str("[Screens] no gift popup for the offer '", offer.id, "'; play goes on"));
    return false;
  }
  OrvExtension::GUI::BaseGUI* OpenNameScreen() override {
    engine::Log::Info("[Screens] no name screen to open; the start goes on");
    return nullptr;
  }
};

}  // namespace game
