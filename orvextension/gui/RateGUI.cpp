/*
 * Turns a tap on a star into one reported rating. SetUp numbers the stars and listens to each, so
 * a tap runs from the button through Click to RateGUI::OnSelect, which repaints the row, raises
 * OnRate and starts the delayed close. The rated flag, cleared by Open, lets only the first choice
 * of an opening through.
 */
#include "orvextension/gui/RateGUI.h"

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/ui/SpriteFactory.h"
#include "orvextension/GameExtensions.h"

namespace OrvExtension::GUI {

ORV_REGISTER_GUI(RateGUI)
ENGINE_REGISTER_COMPONENT(RateStar)

void RateStar::OnEnable() {
  // Enabling can happen repeatedly; without this guard each one would add another listener and a
  // tap would count several times.
  if (enabledOnce) return;
  enabledOnce = true;
  getButton = GetComponent<engine::Button>();
  if (engine::Button* b = getButton.get()) b->onClick.AddListener(this, [this] { Click(); });
}

void RateStar::SetSprite(const std::shared_ptr<engine::Sprite>& sprite) {
  engine::Image* image = starImage.get();
  if (!image) return;
  image->SetSprite(sprite);
  image->SetNativeSize();
}

void RateStar::Click() { OnSelect.Invoke(star); }

void RateGUI::SetUp() {
  BasePopupGUI::SetUp();
  // Templates without star pictures get drawn ones.
  if (!activeSprite) activeSprite = engine::SpriteFactory::Icon(engine::IconKind::Star, 110, engine::Color(1.0f, 0.78f, 0.1f));
  if (!deactiveSprite) deactiveSprite = engine::SpriteFactory::Icon(engine::IconKind::Star, 110, engine::Color(0.55f, 0.57f, 0.62f));
  int number = 0;
  engine::Ref<RateGUI> self = this;
  for (const auto& ref : stars) {
    RateStar* star = ref.get();
    if (!star) continue;
    // Numbers follow list order and skip dead entries, so three live stars are always 1, 2 and 3.
    star->SetStar(++number);
    star->SetSprite(deactiveSprite);
    star->OnSelect.Add(this, [self](int value) {
      if (self.alive()) self->OnSelect(value);
    });
  }
  if (engine::Button* b = closeButton.get()) b->onClick.AddListener(this, [this] { OnClickClose(); });
}

void RateGUI::Open() {
  BasePopupGUI::Open();
  rated = false;
}

void RateGUI::OnSelect(int star) {
  if (rated) return;
  rated = true;
  // A tap on star 3 lights 1 to 3 and greys the rest.
  for (const auto& ref : stars)
    if (RateStar* s = ref.get()) s->SetSprite(s->star <= star ? activeSprite : deactiveSprite);
  OnRate.Invoke(star);
  StartCoroutine(IECloseAfterRating(star));
}

engine::Routine RateGUI::IECloseAfterRating(int star) {
  co_await engine::WaitForSecondsRealtime(timeDelayClose);
  // With minStar at 4, a 3 just closes.
  if (star >= minStar) GameExtensions::OpenGoogleStore();
  Close();
}

void RateGUI::OnClickClose() {
  // Once rated the popup is already on its way out; a close tap must not report 0 as well.
  if (rated) return;
  Close();
  OnRate.Invoke(0);
}

}  // namespace OrvExtension::GUI
