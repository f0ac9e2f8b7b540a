// Every item of the shipped catalogues has a picture for the screens that show it: the shop
// and skin lists (and their tabs), the stage clear screen, the gift popup, the booster buttons
// and the new land screen. A picture loads and shows something: not blank, not one colour.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/render/Texture.h"
#include "engine/ui/Sprite.h"
#include "game/data/BoosterData.h"
#include "game/data/ShopData.h"
#include "game/data/WorldData.h"
#include "tests/game/data/DataTestSupport.h"

namespace game {
namespace {

// Share of pixels drawn (alpha at least one half) and the spread of their brightness.
struct Coverage {
  double drawn = 0, spread = 0;
};
Coverage Measure(const engine::Texture& t) {
  const auto& px = t.pixels();
  double n = 0, sum = 0, sum2 = 0;
  for (size_t i = 0; i + 3 < px.size(); i += 4) {
    if (px[i + 3] < 128) continue;
    double v = (px[i] + px[i + 1] + px[i + 2]) / 3.0;
    n += 1, sum += v, sum2 += v * v;
  }
  const double total = double(px.size() / 4);
  if (n == 0 || total == 0) return {};
  const double mean = sum / n;
  return {n / total, std::sqrt(std::max(sum2 / n - mean * mean, 0.0))};
}

class ItemPictures : public game_data_test::DataFixture {};

TEST_F(ItemPictures, EverySkinBikeBoosterStageAndWorldHasAPictureThatShowsSomething) {
  std::vector<const BaseData*> items;
  auto skins = engine::Resources::Load<ListShopDataB>("Datas/_List/Skins");
  auto bikes = engine::Resources::Load<ListShopDataB>("Datas/_List/Bikes");
  auto boosters = engine::Resources::Load<ListBoosterB>("Datas/_List/Boosters");
  auto worlds = engine::Resources::Load<ListWorldDataB>("Datas/_List/Worlds");
  ASSERT_TRUE(skins && bikes && boosters && worlds);
  for (const auto& list : {skins, bikes}) {
    items.push_back(list.get());  // the shop's tab
    for (const auto& d : list->Datas) items.push_back(d.get());
  }
  for (const auto& d : boosters->Datas) items.push_back(d.get());
  for (const auto& w : worlds->Datas) {
    items.push_back(w.get());
    for (const auto& s : w->Datas) items.push_back(s.get());
  }
  EXPECT_GE(items.size(), 30u);
  for (const BaseData* item : items) {
    ASSERT_NE(item, nullptr);
    SCOPED_TRACE(item->ID);
    ASSERT_NE(item->Avatar, nullptr) << "no picture";
    const engine::Texture* t = item->Avatar->texture();
    ASSERT_NE(t, nullptr);
    EXPECT_GE(t->width(), 128);
    Coverage c = Measure(*t);
    EXPECT_GT(c.drawn, 0.05) << "all but empty";
    EXPECT_GT(c.spread, 6) << "one flat colour";
  }
}

}  // namespace
}  // namespace game
