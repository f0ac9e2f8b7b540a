// NewLandGUIB: a pause screen that presents a stage (picture, name, total play time) and
// pays one coin once it has shown. It has no close step of its own.
#pragma once

#include <memory>

#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/WorldData.h"
#include "orvextension/gui/BaseGUI.h"

namespace game {

class NewLandGUIB : public OrvExtension::GUI::BasePauseGUI {
 public:
  ENGINE_COMPONENT(NewLandGUIB)
  void Reflect(engine::FieldVisitor& v) override {
    ReflectPopup(v);
    v("avatarImage", avatarImage);
    v("nameText", nameText);
    v("timeText", timeText);
  }

  void SetLand(const std::shared_ptr<StageData>& land);
  const std::shared_ptr<StageData>& Data() const { return data; }

  void OnOpened() override;
  void OnClosed() override;

  engine::Ref<engine::Image> avatarImage;
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Text> timeText;

 private:
  std::shared_ptr<StageData> data;
};

}  // namespace game
