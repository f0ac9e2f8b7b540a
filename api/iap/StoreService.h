// IStore: what the game's screens ask of the store: buying a product and giving back this
// account's purchases. The app provides the purchase manager behind it; the null store sells
// nothing.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "orvextension/Services.h"

namespace API::IAP {

class IStore {
 public:
  class Null;
  virtual ~IStore() = default;
  // `onDone(true)` once the product is bought and its reward given.
  virtual void Buy(const std::string& productId, std::function<void(bool)> onDone) = 0;
  virtual void RestorePurchases() = 0;
};

class IStore::Null : public IStore {
 public:
  void Buy(const std::string& productId, std::function<void(bool)> onDone) override {
    engine::Log::Warning(engine::Str("[IAP] no store to buy '", productId,
                                     "'; nothing was bought (provide an IStore at start)"));
    if (onDone) onDone(false);
  }
  void RestorePurchases() override {
    engine::Log::Warning("[IAP] no store to restore purchases from; provide an IStore at start");
  }
};

}  // namespace API::IAP
