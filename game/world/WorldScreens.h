// Opening a screen by its template name for screens whose class this folder does not know.
// A missing template is not an error of the caller: the step is logged and play goes on.
#pragma once

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "orvextension/gui/GUIController.h"

namespace game {

// True when the template exists and the screen was asked to open.
inline bool OpenScreenIfAuthored(const std::string& guiName, const char* who) {
  auto* gui = OrvExtension::GUI::GUIController::Ins();
  if (!gui || !engine::Resources::Exists(gui->resourcePath + guiName)) {
    engine::Log::Info(engine::Str(who, ": no screen template '", guiName, "' yet; skipping it"));
    return false;
  }
  gui->Open(guiName);
  return true;
}

}  // namespace game
