// Screens: BaseGUI (every page and popup), BasePopupGUI (counts open popups, wires its close
// buttons) and BasePauseGUI (holds the game paused while open). The GUIController creates
// each screen once from the template "GUI/<class name>" and keeps it.
//
// A concrete screen puts ENGINE_COMPONENT(Name) in its class body and ORV_REGISTER_GUI(Name)
// in its .cpp (which also registers it as a component), and its template's root carries the
// screen, a Canvas, a CanvasGroup and a GUIAnim.
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "orvextension/gui/GUIAnim.h"

namespace OrvExtension::GUI {

class BaseGUI : public engine::Component {
 public:
  void Awake() override;

  // Activates the screen and plays its show animation; OnOpened runs when it has finished.
  virtual void Open();
  // Runs (and clears) the close callback first, then plays the hide animation; at its end
  // the screen is deactivated and OnClosed runs.
  virtual void Close();
  virtual void OnOpened() {}
  // Deactivates the screen's object.
  virtual void OnClosed();

  // Run once at the start of the next close, replacing any callback stored before.
  void OnClose(std::function<void()> callback) { CloseCallback = std::move(callback); }

  // The canvas on the screen's own object, looked up once.
  engine::Canvas* MainCanvas();
  // The simple class name, under which the manager caches the screen.
  const std::string& GuiName() const { return TypeName(); }
  Animation::GUIAnim* Anim();

  std::function<void()> CloseCallback;

 protected:
  // Runs once, from the creation hook: takes the animation driver.
  virtual void SetUp();

  engine::Ref<Animation::GUIAnim> anim;

 private:
  engine::Ref<engine::Canvas> mainCanvas;
  bool setUpDone = false;
};

class BasePopupGUI : public BaseGUI {
 public:
  // A popup with fields of its own calls this from its Reflect.
  void Reflect(engine::FieldVisitor& v) override { ReflectPopup(v); }
  void Open() override;
  void OnClosed() override;

  // Popups open now, shared by all popups; falls when a hide animation has finished.
  static int OpeningCount() { return openingCount; }
  static bool HasOpeningPopup() { return openingCount > 0; }
  // For tests and a fresh start of the app.
  static void ResetOpeningCount() { openingCount = 0; }

  // Buttons that close this popup (set in the template).
  std::vector<engine::Ref<engine::Button>> closeButtons;

 protected:
  void SetUp() override;
  void ReflectPopup(engine::FieldVisitor& v) { v("closeButtons", closeButtons); }

 private:
  static inline int openingCount = 0;
  // Whether this popup holds one count: closing a closed popup (HideAllGUI does) must not
  // lower the count held by others.
  bool counted = false;
};

class BasePauseGUI : public BasePopupGUI {
 public:
  // Pauses the game through the shared counter; opening twice takes one count.
  void Open() override;
  // Gives the count back, if it holds one; the hide animation starts while still paused.
  void Close() override;
  bool IsPausedByThis() const { return isPaused; }

 private:
  bool isPaused = false;
};

// The registry of concrete screen classes (C++ cannot scan for them).
class BaseGUIExtension {
 public:
  // Names of every registered concrete screen class, sorted.
  static std::vector<std::string> AllImplements();
  static void Register(const std::string& name);
};

namespace gui_detail {
struct GUIRegistrar {
  explicit GUIRegistrar(const std::string& name) { BaseGUIExtension::Register(name); }
};
}  // namespace gui_detail

}  // namespace OrvExtension::GUI

// At namespace scope in the screen's .cpp: makes the screen creatable from templates and
// lists it in BaseGUIExtension::AllImplements().
#define ORV_REGISTER_GUI(ClassName)                                                                    \
  static_assert(std::is_base_of_v<::OrvExtension::GUI::BaseGUI, ClassName> && !std::is_abstract_v<ClassName>, \
                "ORV_REGISTER_GUI wants a concrete screen class");                                       \
  ENGINE_REGISTER_COMPONENT(ClassName)                                                                 \
  static const ::OrvExtension::GUI::gui_detail::GUIRegistrar ENGINE_REFLECT_CONCAT(orvGuiRegistrar_, __LINE__)( \
      ::engine::TypeName<ClassName>());
