// DataManagerB: loads the game's five catalogues at start, one after another, and owns the
// player's global values (coins, stage unlock count, camera options, name). Every change is
// announced through static events. Stored values are never cached: each read asks the store.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "game/data/BoosterData.h"
#include "game/data/ShopData.h"
#include "game/data/WorldData.h"
#include "orvextension/Singleton.h"

namespace game {

class DataManagerB : public OrvExtension::Singleton<DataManagerB> {
 public:
  ENGINE_COMPONENT(DataManagerB)

  static constexpr const char* kListFolder = "Datas/_List";
  // A checkpoint opens the stage clear screen on every UnlockInterval-th unlock.
  static constexpr int UnlockInterval = 2;

  void OnEnable() override;

  // Catalogues: null until loaded, and when the file is missing or of another type.
  // Read them only once IsLoaded() is true.
  const std::shared_ptr<ListShopDataB>& ShopSkins() const { return shopSkins; }
  const std::shared_ptr<ListShopDataB>& BikeDatas() const { return bikeDatas; }
  const std::shared_ptr<ListBoosterB>& Booters() const { return booters; }
  const std::shared_ptr<ListWorldDataB>& Worlds() const { return worlds; }
  const std::shared_ptr<game::NameDatas>& NameDatas() const { return nameDatas; }
  bool IsLoaded() const { return isLoaded; }

  static int Coin();
  static void SetCoin(int value);
  static int StageUnlockedCount();
  static void SetStageUnlockedCount(int value);
  static float FOVSeting();
  static void SetFOVSeting(float value);
  static float SensitiveSeting();
  static void SetSensitiveSeting(float value);
  static std::string UserName();
  static void SetUserName(const std::string& value);

  // The ID of the player's place in the chain (analytics); empty before the catalogues load.
  static std::string LastUnlockedStageID();

  // False (nothing changes) when the coins do not suffice.
  static bool SpendCoin(int value);
  // Adds `value` coins, then tells the coin bar to show `quantity` coins flying in.
  static void GetCoin(int value, int quantity);

  // Handler of ListShopDataB::OnChangeUsing: announces skins and bikes, not hats.
  void OnChangeUsing(const std::string& id, ShopDataB* data);

  // Checks the loaded catalogues (duplicate IDs, loops in FeaturesToOwn, items whose Manager
  // is not their list, an empty first world); logs each problem naming the asset, repairs
  // what it can in memory and answers how many it found. Run at the end of loading.
  int ValidateCatalogues();

  static inline engine::Event<float> OnChangeFOV;
  static inline engine::Event<float> OnChangeSensitive;
  static inline engine::Event<int> OnChangeCoin;
  static inline engine::Event<int> OnGetCoin;
  static inline engine::Event<const std::string&> OnUpdateUserName;
  static inline engine::Event<SkinDataB*> OnChangeUsingSkin;
  static inline engine::Event<BikeData*> OnChangeUsingBike;

 protected:
  void SetUp() override;

 private:
  engine::Routine IELoad();
  template <class T>
  engine::Routine LoadInto(const char* name, std::shared_ptr<T>& into);

  std::shared_ptr<ListShopDataB> shopSkins;
  std::shared_ptr<ListShopDataB> bikeDatas;
  std::shared_ptr<ListBoosterB> booters;
  std::shared_ptr<ListWorldDataB> worlds;
  std::shared_ptr<game::NameDatas> nameDatas;
  bool isLoaded = false;
  bool enabledOnce = false;
};

}  // namespace game
