// IAPInfo: one product the game sells, as the scene describes it.
#pragma once

#include <string>

#include "engine/core/Reflect.h"
#include "engine/services/store/StoreCatalogue.h"

namespace API::IAP {

struct IAPInfo {
  std::string name;       // the game's name of the product ("removeads")
  std::string packageId;  // the product's identifier in the store
  double defaultPrice = 0.01;
  std::string defaultCurrency = "$";
  engine::StoreProductType productType = engine::StoreProductType::Consumable;

  void Reflect(engine::FieldVisitor& v) {
    v("name", name);
    v("packageId", packageId);
    v("defaultPrice", defaultPrice);
    v("defaultCurrency", defaultCurrency);
    v("productType", productType);
  }
};

}  // namespace API::IAP
