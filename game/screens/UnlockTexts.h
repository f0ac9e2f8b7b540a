// UnlockTexts: how many stages are left until a locked skin or bike unlocks, and the words
// for it. Skins gain a point on every stage clear screen, bikes on every other unlock in
// between (the checkpoint's rule), and each list unlocks in order: the first locked item
// gains the points, the next one starts when it is through.
#pragma once

#include <string>

namespace game {

class ShopDataB;

// "1 STAGE", "3 STAGES".
std::string StageCountText(int count);

// Stages still to unlock before `item` (locked, of the skins or bikes list) unlocks, counted
// from the stored number of unlocked stages; 0 when it is not locked or not in a list.
int StagesUntilUnlock(ShopDataB& item);

}  // namespace game
