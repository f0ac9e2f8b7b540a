/*
 * Writes a held level number into a label and, for rows, records the rect's size once in Awake, so
 * a later resize does not change what Size() returns.
 */
#include "game/screens/SelectLevelItem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

namespace game {

ENGINE_REGISTER_COMPONENT(SelectLevelItem)
ENGINE_REGISTER_COMPONENT(SelectLevelItemRow)

void SelectLevelItem::ResetView() {
  if (engine::Text* t = levelText.get()) t->SetText(std::to_string(holdingData.level));
}

void SelectLevelItemRow::Awake() {
  if (auto* rect = GetComponent<engine::RectTransform>()) size = rect->size();
}

void SelectLevelItemRow::SetData(const ListSelectLevelItemData& datas) {
  engine::Log::Info(engine::Str("SelectLevelItemRow: ", datas.Datas.size(), " entries"));
}

}  // namespace game
