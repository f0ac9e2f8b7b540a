// GameFlow: the one place that answers what the rider and the level report, so that they
// need not know the screens, the analytics or the progress above them:
//   - a death (Biker::OnDie) is logged ("player_die") and felt, closes the play screen and,
//     a second of real time later, opens the death screen;
//   - a revive (Biker::OnRevive) brings the play screen back;
//   - a checkpoint reached (CheckPointB::OnReach) is logged ("reach_stage") and felt, and its
//     stage's unlock and the count of unlocks are stored in one transaction; 0.2 s of real
//     time later every second unlock opens the stage clear screen and the others move the
//     next locked bike a step on, offering it once it unlocks;
//   - the restart trigger (RestartTrigger::OnReachRestart) opens the restart offer.
#pragma once

namespace game {

class GameFlow {
 public:
  // Subscribes once per process (later calls do nothing). The app calls it at launch, with
  // the services; tests that need the answers call it too.
  static void Install();
};

}  // namespace game
