// Level-selection row pieces, not used by any screen yet: an item that shows a level number
// and a row that keeps its size from creation and takes a list of entries.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Text.h"
#include "orvextension/gui/ItemView.h"

namespace game {

struct SelectLevelItemData {
  int level = 0;
  void Reflect(engine::FieldVisitor& v) { v("level", level); }
};

struct ListSelectLevelItemData {
  std::vector<SelectLevelItemData> Datas;
  void Reflect(engine::FieldVisitor& v) { v("Datas", Datas); }
};

class SelectLevelItem : public OrvExtension::GUI::ItemView<SelectLevelItemData> {
 public:
  ENGINE_COMPONENT(SelectLevelItem)
  void Reflect(engine::FieldVisitor& v) override { v("levelText", levelText); }

  void ResetView() override;

  engine::Ref<engine::Text> levelText;
};

class SelectLevelItemRow : public engine::Component {
 public:
  ENGINE_COMPONENT(SelectLevelItemRow)

  void Awake() override;
  // Logs how many entries it was given; showing them is still to come.
  void SetData(const ListSelectLevelItemData& datas);
  const engine::Vector2& Size() const { return size; }

 private:
  engine::Vector2 size;
};

}  // namespace game
