// Stored settings owned by the game's data layer: each key once, with its type and default.
// The per-record keys are built from IDs: "FEATURE_UNLOCKED_" / "FEATURE_OWNED_" + ID,
// "using_item_" + list ID, "get_skin_progress_" + ID.
#pragma once

#include <string>

#include "orvextension/StoredSettingsExtension.h"

namespace game {

namespace StoredSettingKeysB {
using OrvExtension::StoredSetting;
inline const StoredSetting<int> COIN{"coin", 0};
inline const StoredSetting<int> STAGE_UNLOCKED_COUNT{"stage_unlocked_count", 0};
inline const StoredSetting<float> FOV_SETING{"fov_seting", 0.5f};
inline const StoredSetting<float> SENSITIVE_SETING{"sensitive_seting", 0.5f};
inline const StoredSetting<std::string> USER_NAME{"user_name", ""};
inline const StoredSetting<std::string> SELECTED_WORLD_ID{"selected_world_id", ""};
// Openings of the stage clear screen (ClearStageGUIB::OpenCount).
inline const StoredSetting<int> CLEAR_STAGE_OPEN_COUNT{"clear_stage_open_count", 0};
}  // namespace StoredSettingKeysB

}  // namespace game
