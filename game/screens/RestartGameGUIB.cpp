#include "game/screens/RestartGameGUIB.h"

#include "engine/core/Log.h"
#include "game/gameplay/GameplayManagerB.h"

namespace game {

ORV_REGISTER_GUI(RestartGameGUIB)

void RestartGameGUIB::SetUp() {
  BasePauseGUI::SetUp();
  if (engine::Button* b = restartGameButton.get()) {
    engine::Ref<RestartGameGUIB> self = this;
    b->onClick.AddListener(this, [self] {
      if (self.alive()) self->RestartGame();
    });
  }
}

void RestartGameGUIB::RestartGame() {
  // Closed first, so the game runs again when the rider is moved.
  Close();
  if (GameplayManagerB* gm = GameplayManagerB::Ins()) gm->RestartGame();
  else engine::Log::Error("RestartGameGUIB: no GameplayManagerB in the scene; the progress was not reset");
}

}  // namespace game
