#include "game/screens/UnlockTexts.h"

#include <algorithm>
#include <limits>

#include "game/data/DataManagerB.h"
#include "game/data/ShopData.h"

namespace game {

std::string StageCountText(int count) { return std::to_string(count) + (count == 1 ? " STAGE" : " STAGES"); }

int StagesUntilUnlock(ShopDataB& item) {
  if (item.IsUnlocked()) return 0;
  DataManagerB* data = DataManagerB::Ins();
  if (!data) return 0;
  const bool isSkin = data->ShopSkins() && item.Manager() == data->ShopSkins();
  const bool isBike = data->BikeDatas() && item.Manager() == data->BikeDatas();
  if (!isSkin && !isBike) return 0;
  // Points still needed by the locked items up to this one, in list order.
  long long points = 0;
  for (const auto& other : item.Manager()->Datas) {
    if (!other || other->IsUnlocked()) continue;
    points += std::max(static_cast<long long>(other->TotalUnlockProgress) - other->UnlockProgress(), 0LL);
    if (other.get() == &item) break;
  }
  if (points <= 0) return 0;
  // Every UnlockInterval-th unlock pays a skin point, the unlocks between pay bike points:
  // the unlock that pays this item's last point, counted from the stored count.
  const long long interval = DataManagerB::UnlockInterval;
  const long long count = std::max(DataManagerB::StageUnlockedCount(), 0);
  long long last = 0;
  if (isSkin) {
    last = (count / interval + points) * interval;
  } else {
    // The n-th unlock that is no multiple of the interval is n + (n - 1) / (interval - 1).
    const long long n = count - count / interval + points;
    last = n + (n - 1) / (interval - 1);
  }
  return static_cast<int>(std::min<long long>(last - count, std::numeric_limits<int>::max()));
}

}  // namespace game
