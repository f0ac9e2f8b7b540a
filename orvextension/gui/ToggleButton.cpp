/*
 * Keeps a two-state flag and paints it onto the configured images and texts. Clicks reach OnClick
 * through a listener added once, and SetUp sets the flag directly; both end in Refresh.
 */
#include "orvextension/gui/ToggleButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace OrvExtension::GUI {

ENGINE_REGISTER_COMPONENT(ToggleButton)

void ToggleButton::OnEnable() {
  if (listening) return;
  if (!button.alive()) button = gameObject()->GetComponent<engine::Button>();
  if (!button.alive()) {
    engine::Log::Warning(engine::Str("ToggleButton on '", gameObject()->name(),
                                     "': no button to listen to; add a Button or set the 'button' field"));
    return;
  }
  // Set only after a button is found, so an enable that failed is tried again on the next one.
  listening = true;
  engine::Ref<ToggleButton> self = this;
  button->onClick.AddListener(this, [self] {
    if (self.alive()) self->OnClick();
  });
}

void ToggleButton::SetUp(bool isAtive) {
  isActive = isAtive;
  Refresh();
}

void ToggleButton::OnClick() {
  isActive = !isActive;
  // Listeners run before Refresh, so a state they set through SetUp is the one finally shown.
  OnToggle.Invoke(isActive);
  OnToggleCallback.Invoke(gameObject()->name(), isActive);
  Refresh();
}

void ToggleButton::Refresh() {
  for (const ToggleConfigs& config : configs) {
    if (engine::Image* image = config.MainImage.get()) {
      image->SetSprite(isActive ? config.ActiveSprite : config.DisableSprite);
      // Follows SetSprite because the native size comes from the sprite just assigned.
      if (config.SetNativeSize) image->SetNativeSize();
    }
    if (engine::Text* text = config.TitleText.get()) text->SetText(isActive ? config.ActiveTitle : config.DisableTitle);
  }
}

}  // namespace OrvExtension::GUI
