// Flat interface pictures drawn in code: the rank board's medals and row backgrounds.
#pragma once

#include <string>

namespace pictures {

// Writes Pictures/Rank/{Medal1,Medal2,Medal3,RowPlayer,RowBot}.png under `resources`.
// False when one could not be written.
bool WriteBadges(const std::string& resources);

}  // namespace pictures
