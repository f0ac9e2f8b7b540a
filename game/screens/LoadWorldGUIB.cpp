/*
 * Turns the world manager's progress reports into a label and an eased bar. A report rewrites the
 * text at once but only stores the bar's target; Update then moves the fill towards it frame by
 * frame. Opening puts label, target and fill back to zero.
 */
#include "game/screens/LoadWorldGUIB.h"

#include <cmath>
#include <string>

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "game/world/WorldManager.h"

namespace game {

ORV_REGISTER_GUI(LoadWorldGUIB)

void LoadWorldGUIB::OnEnable() {
  if (enabledOnce) return;
  enabledOnce = true;
  WorldManager::OnUpdateLoadingProgress.Add(this, [this](float percent) { UpdateLoadPercent(percent); });
}

void LoadWorldGUIB::Open() {
  BaseGUI::Open();
  UpdateLoadPercent(0);
  if (engine::Image* bar = progressImage.get()) bar->SetFillAmount(0);
}

void LoadWorldGUIB::UpdateLoadPercent(float percent) {
  // nearbyint rounds halves to the even neighbour: 12.5 shows 12, 37.5 shows 38.
  const auto shown = static_cast<long>(std::nearbyint(static_cast<double>(percent) * 100.0));
  if (engine::Text* t = loadingPercent.get()) t->SetText("LOADING: " + std::to_string(shown) + "%");
  targetFillAmout = percent;
}

void LoadWorldGUIB::Update() {
  engine::Image* bar = progressImage.get();
  if (!bar) return;
  // At speed 5 and a 0.02 s frame t is 0.1, so a bar at 0 with target 0.5 moves to 0.05. The clamp
  // stops a long frame from overshooting.
  const float t = engine::Mathf::Clamp01(updateSpeed * engine::Time::deltaTime());
  bar->SetFillAmount(bar->fillAmount() + (targetFillAmout - bar->fillAmount()) * t);
}

}  // namespace game
