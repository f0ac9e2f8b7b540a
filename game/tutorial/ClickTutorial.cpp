/*
 * Shows an overlay that points at one button and holds the game paused until that button is
 * clicked. The launcher checks what it needs, takes one pause count, spawns the overlay and hands
 * it a closing step; Show places the hole and listens for the click, and FinishTutorial runs that
 * step. The launcher's static flag admits one tutorial at a time.
 */
#include "game/tutorial/ClickTutorial.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "orvextension/PoolObjects.h"
#include "orvextension/gui/OrvEManager.h"

namespace game {

ENGINE_REGISTER_COMPONENT(ClickTutorial)

namespace {
std::string Pos(engine::Vector2 v) { return engine::Str("(", v.x, ", ", v.y, ")"); }
std::string Pos(const engine::Vector3& v) { return engine::Str("(", v.x, ", ", v.y, ", ", v.z, ")"); }
}  // namespace

void ClickTutorial::Show(engine::Button* button, std::function<void()> finish) {
  if (engine::RectTransform* cover = root.get()) {
    // Anchors at the parent's corners with zero offsets make the cover exactly as large as the
    // parent, whatever layout an earlier use left behind.
    cover->transform()->SetLocalScale(engine::Vector3::one());
    cover->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    cover->SetOffsetMin({0.0f, 0.0f});
    cover->SetOffsetMax({0.0f, 0.0f});
    engine::Log::Info(engine::Str("Root: ", Pos(cover->offsetMin())));
  }
  // Drawn over everything else on its canvas.
  transform()->SetAsLastSibling();
  // A reused tutorial may still listen to its last button.
  if (currentButton && clickListener) currentButton->onClick.RemoveListener(clickListener);
  clickListener = 0;
  currentButton = button;
  onFinish = std::move(finish);
  // Ending through FinishTutorial still runs the callback, so the launcher's pause count is given
  // back even without a button.
  if (!button) {
    engine::Log::Error("ClickTutorial: no button to point at; the tutorial ends at once");
    FinishTutorial();
    return;
  }
  engine::Ref<ClickTutorial> self = this;
  clickListener = button->onClick.AddListener(this, [self] {
    if (self.alive()) self->FinishTutorial();
  });
  if (handAnim) handAnim->SetTrigger("Play");
  engine::Log::Info(engine::Str("Tutorial for ", button->gameObject()->name(), ": "));
  auto* target = button->gameObject()->GetComponent<engine::RectTransform>();
  if (engine::RectTransform* hole = mask.get(); hole && target) {
    // Setting a position places the pivot, so the hole takes the button's pivot first. With pivots
    // 0 and 0.5, a hole for a button 100 wide would sit 50 off.
    hole->SetPivot(target->pivot());
    hole->SetSizeDelta(target->rect().size());
    const engine::Vector3 at = target->transform()->position();
    hole->transform()->SetPosition(at);
    engine::Log::Info(engine::Str("Button Position: ", Pos(at)));
    engine::Log::Info(engine::Str("Mask Position: ", Pos(hole->transform()->position())));
  }
}

void ClickTutorial::FinishTutorial() {
  // Taken first: the callback may show the next tutorial on this very object.
  auto finish = std::move(onFinish);
  // A moved-from std::function has no guaranteed state, so it is emptied explicitly.
  onFinish = nullptr;
  engine::Button* button = currentButton.get();
  const engine::SubscriptionId listener = clickListener;
  currentButton = nullptr;
  clickListener = 0;
  if (finish) finish();
  Recyle();
  // Uses the local copies, since the callback may have stored a new button and listener in the
  // fields.
  if (button && listener) button->onClick.RemoveListener(listener);
}

ClickTutorial* ClickTutorialLauncher::ShowClickTutorial(engine::Canvas* canvas, engine::Button* button,
                                                        std::function<void()> finish) {
  if (showing) return nullptr;
  auto prefab = engine::Resources::Load<engine::Prefab>(kTemplatePath);
  OrvExtension::PoolObjects* pool = OrvExtension::PoolObjects::Ins();
  // On this path the game was not paused yet and `finish` is dropped without running.
  if (!prefab || !pool || !canvas) {
    engine::Log::Error(engine::Str("ClickTutorial: cannot show it (", !prefab ? "no template " : "",
                                   !prefab ? kTemplatePath : "", !canvas ? "no canvas" : "",
                                   "); the game goes on unpaused"));
    return nullptr;
  }
  showing = true;
  OrvExtension::OrvEManager::Ins()->Pause();
  auto* tutorial = pool->Spawn<ClickTutorial>(prefab, canvas->transform());
  // The flag and the pause count are released before `finish` runs, so `finish` may launch the
  // next tutorial itself.
  auto step = [finish = std::move(finish)] {
    showing = false;
    OrvExtension::OrvEManager::Ins()->UnPause();
    if (finish) finish();
  };
  // The pause is already taken here, so the step runs at once to return it; `finish` runs although
  // the caller gets null.
  if (!tutorial) {
    step();
    return nullptr;
  }
  tutorial->Show(button, std::move(step));
  return tutorial;
}

}  // namespace game
