/*
 * Compares the screen's aspect with the reference aspect in Awake and writes the outcome into the
 * canvas scaler.
 */
#include "orvextension/gui/AutoMatchCanvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"

namespace OrvExtension::GUI {

ENGINE_REGISTER_COMPONENT(AutoMatchCanvas)

float AutoMatchCanvas::MatchFor(float screenWidth, float screenHeight, float referenceWidth, float referenceHeight) {
  // Guards both divisions; a height of zero or less falls back to matching the width.
  if (screenHeight <= 0.0f || referenceHeight <= 0.0f) return 0.0f;
  // Against 720 x 1280 (0.5625), a 1536 x 2048 screen gives 0.75 and so 1; 1080 x 2400 gives 0.45
  // and so 0.
  return screenWidth / screenHeight > referenceWidth / referenceHeight ? 1.0f : 0.0f;
}

void AutoMatchCanvas::Awake() {
  auto* scaler = gameObject()->GetComponent<engine::CanvasScaler>();
  if (!scaler) {
    engine::Log::Warning(engine::Str("AutoMatchCanvas on '", gameObject()->name(),
                                     "': no CanvasScaler on the same object; add one or remove this component"));
    return;
  }
  scaler->matchWidthOrHeight = MatchFor(static_cast<float>(engine::Screen::width()),
                                        static_cast<float>(engine::Screen::height()), defaultWidth, defaultHeight);
}

}  // namespace OrvExtension::GUI
