// StoreCatalogue: the local store's product catalogue, a data asset (assets/resources/Store/).
// It is both the store's default catalogue and where product metadata (titles, prices) comes from.
#pragma once

#include <string>
#include <vector>

#include "engine/core/DataAsset.h"

namespace engine {

enum class StoreProductType { Consumable = 0, NonConsumable = 1, Subscription = 2 };
// "Consumable", "NonConsumable", "Subscription".
const char* StoreProductTypeName(StoreProductType type);

struct StoreCatalogueItem {
  std::string id;
  StoreProductType type = StoreProductType::Consumable;
  std::string title;
  std::string description;
  double price = 0;
  std::string currencyCode = "USD";
  std::string priceText;        // "" formats price and currency code
  std::string storeSpecificId;  // "" means the same as id
  bool enabled = true;

  void Reflect(FieldVisitor& v) {
    v("id", id);
    v("type", type);
    v("title", title);
    v("description", description);
    v("price", price);
    v("currencyCode", currencyCode);
    v("priceText", priceText);
    v("storeSpecificId", storeSpecificId);
    v("enabled", enabled);
  }
};

class StoreCatalogue : public DataAsset {
 public:
  ENGINE_DATA_ASSET(StoreCatalogue)
  void Reflect(FieldVisitor& v) override { v("products", products); }
  std::vector<StoreCatalogueItem> products;
};

}  // namespace engine
