// Stored-settings keys owned by the game's data layer. The per-record keys are built from IDs:
// "FEATURE_UNLOCKED_" / "FEATURE_OWNED_" + ID, "using_item_" + list ID, "get_skin_progress_" + ID.
#pragma once

namespace game {

namespace StoredSettingKeysB {
inline constexpr const char* COIN = "coin";
inline constexpr const char* STAGE_UNLOCKED_COUNT = "stage_unlocked_count";
inline constexpr const char* FOV_SETING = "fov_seting";
inline constexpr const char* SENSITIVE_SETING = "sensitive_seting";
inline constexpr const char* USER_NAME = "user_name";
inline constexpr const char* SELECTED_WORLD_ID = "selected_world_id";
inline constexpr const char* CLEAR_STAGE_OPEN_COUNT = "clear_stage_open_count";
}  // namespace StoredSettingKeysB

}  // namespace game
