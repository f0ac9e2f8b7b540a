// GUIController: the screen manager. A screen is named by its class name, created from the
// template resourcePath + name the first time it is asked for (as a child of the manager,
// which survives scene loads), kept for the life of the app, and opened or closed.
//
//   auto* reward = GUIController::Ins()->Open<RewardGUI>();   // null when the template is missing
//   if (reward) reward->Show(amount);                         // filled right after opening
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/core/Reflect.h"
#include "engine/core/Resources.h"
#include "engine/core/TypeName.h"
#include "engine/render/Camera.h"
#include "orvextension/AutoInstantiateSingletonOrv.h"
#include "orvextension/gui/BaseGUI.h"

namespace OrvExtension::GUI {

class GUIController : public AutoInstantiateSingletonOrv<GUIController> {
 public:
  ENGINE_COMPONENT(GUIController)
  void Reflect(engine::FieldVisitor& v) override {
    v("showLog", showLog);
    v("resourcePath", resourcePath);
  }

  // The screen, opened; null (logged) when its template is missing.
  template <class T>
  T* Open() {
    T* gui = GetGUI<T>();
    if (gui) gui->Open();
    return gui;
  }
  // Creates the screen first when it never was.
  template <class T>
  T* Close() {
    T* gui = GetGUI<T>();
    if (gui) gui->Close();
    return gui;
  }
  void Open(const std::string& guiName);
  void Close(const std::string& guiName);
  // Close on every cached screen, in the order they were created.
  void HideAllGUI();

  void LogInfor(const std::string& content) const;
  void LogError(const std::string& content) const;

  // New screens' canvases get it as their world camera.
  engine::Camera* mainCamera() const { return mainCameraRef.get(); }
  void SetMainCamera(engine::Camera* camera) { mainCameraRef.Reset(camera); }

  // The cache, in creation order.
  const std::vector<std::pair<std::string, engine::Ref<BaseGUI>>>& InstantiatedGUIs() const {
    return instantiatedGUIs;
  }

  bool showLog = false;
  std::string resourcePath = "GUI/";

 private:
  template <class T>
  T* GetGUI() {
    return GetGUI<T>(engine::TypeName<T>());
  }
  BaseGUI* GetGUI(const std::string& guiName) { return GetGUI<BaseGUI>(guiName); }
  template <class T>
  T* GetGUI(const std::string& guiName);

  BaseGUI* Cached(const std::string& guiName) const;
  // Instantiates the template as a child, names it and caches its root BaseGUI; null
  // (logged) when the template is missing or has no screen of the wanted type on its root.
  BaseGUI* Create(const std::string& guiName, bool (*isWanted)(BaseGUI*), const std::string& wantedType);

  std::vector<std::pair<std::string, engine::Ref<BaseGUI>>> instantiatedGUIs;
  engine::Ref<engine::Camera> mainCameraRef;
};

template <class T>
T* GUIController::GetGUI(const std::string& guiName) {
  if (T* cached = dynamic_cast<T*>(Cached(guiName))) return cached;
  return dynamic_cast<T*>(Create(
      guiName, [](BaseGUI* gui) { return dynamic_cast<T*>(gui) != nullptr; }, engine::TypeName<T>()));
}

}  // namespace OrvExtension::GUI
