// The last unlocked stage's ID, as the screens put it into ad placements; empty before the
// world catalogue has loaded.
#pragma once

#include <string>

#include "game/data/DataManagerB.h"

namespace game {

inline std::string ScreenLastStageID() {
  DataManagerB* data = DataManagerB::Ins();
  if (!data || !data->Worlds()) return {};
  auto stage = data->Worlds()->GetLastUnlockedStage();
  return stage ? stage->ID : std::string();
}

}  // namespace game
