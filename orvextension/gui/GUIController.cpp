/*
 * Keeps one screen per name in a cache and builds a screen from its template when the cache has
 * none. Open and Close by name go through GetGUI, which tries Cached and falls back to Create, so
 * closing a screen that was never made builds it first. The cache holds references that can die,
 * so a destroyed screen reads as missing and is built again.
 */
#include "orvextension/gui/GUIController.h"

#include "engine/core/Transform.h"

namespace OrvExtension::GUI {

ENGINE_REGISTER_COMPONENT(GUIController)

namespace {
constexpr const char* kTag = "[GuiController] ";
}

void GUIController::LogInfor(const std::string& content) const {
  if (showLog) engine::Log::Info(engine::Str(kTag, content));
}

void GUIController::LogError(const std::string& content) const { engine::Log::Error(engine::Str(kTag, content)); }

BaseGUI* GUIController::Cached(const std::string& guiName) const {
  for (const auto& [name, gui] : instantiatedGUIs)
    if (name == guiName) return gui.get();
  return nullptr;
}

BaseGUI* GUIController::Create(const std::string& guiName, bool (*isWanted)(BaseGUI*), const std::string& wantedType) {
  // With the default resourcePath, the name RewardGUI loads the template GUI/RewardGUI.
  auto prefab = engine::Resources::Load<engine::Prefab>(resourcePath + guiName);
  if (!prefab) {
    LogError(engine::Str("Cant find ", guiName, ". Please check path and prefab name to instantiate this GUI."));
    return nullptr;
  }
  LogInfor(engine::Str("Instantiated GUI: ", guiName));
  engine::GameObject* copy = engine::Instantiate(*prefab, transform());
  if (!copy) return nullptr;
  BaseGUI* gui = nullptr;
  // isWanted brings the type test of the GetGUI template into this plain function; the first match
  // on the root wins.
  for (BaseGUI* candidate : copy->GetComponents<BaseGUI>())
    if (isWanted(candidate)) {
      gui = candidate;
      break;
    }
  if (!gui) {
    LogError(engine::Str("The template ", resourcePath, guiName, " has no ", wantedType,
                         " on its root; add the screen component to the template's root object."));
    // The copy is already a child of the manager, so it is destroyed here and not left behind
    // uncached.
    engine::Destroy(copy);
    return nullptr;
  }
  copy->SetName(guiName);
  // The camera is handed over at creation only; a later SetMainCamera does not reach this canvas.
  if (engine::Canvas* canvas = gui->MainCanvas()) canvas->SetWorldCamera(mainCamera());
  // A screen whose object was destroyed elsewhere is replaced under the same name.
  std::erase_if(instantiatedGUIs, [&](const auto& entry) { return entry.first == guiName; });
  instantiatedGUIs.emplace_back(guiName, gui);
  return gui;
}

void GUIController::Open(const std::string& guiName) {
  if (BaseGUI* gui = GetGUI(guiName)) gui->Open();
}

void GUIController::Close(const std::string& guiName) {
  if (BaseGUI* gui = GetGUI(guiName)) gui->Close();
}

void GUIController::HideAllGUI() {
  // A copy: a close callback may open (and so create) another screen.
  auto guis = instantiatedGUIs;
  // A callback may also destroy a screen, so each reference is checked right before its Close.
  // Screens created during the loop are not in the copy and are not closed by it.
  for (const auto& [name, gui] : guis)
    if (gui.alive()) gui->Close();
}

}  // namespace OrvExtension::GUI
