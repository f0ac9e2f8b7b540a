/*
 * Fills the stage presentation from the StageData handed to SetLand and pays the coin from the
 * opened callback.
 */
#include "game/screens/NewLandGUIB.h"

#include "game/data/DataManagerB.h"
#include "game/gameplay/GameplayManagerB.h"
#include "orvextension/TimeFormat.h"

namespace game {

ORV_REGISTER_GUI(NewLandGUIB)

void NewLandGUIB::SetLand(const std::shared_ptr<StageData>& land) {
  // Stored before the null test, so a null land clears Data() while the picture and texts keep
  // what they showed before.
  data = land;
  if (!land) return;
  if (engine::Image* image = avatarImage.get()) image->SetSprite(land->Avatar);
  if (engine::Text* t = nameText.get()) t->SetText(land->Name);
  GameplayManagerB* gameplay = GameplayManagerB::Ins();
  const float playTime = gameplay ? gameplay->PlayTime() : 0.0f;
  if (engine::Text* t = timeText.get())
    t->SetText("Total time: " + OrvExtension::DateTimeExtension::ToMinuteFormat(playTime));
}

void NewLandGUIB::OnOpened() { DataManagerB::GetCoin(1, 1); }

void NewLandGUIB::OnClosed() { BasePauseGUI::OnClosed(); }

}  // namespace game
