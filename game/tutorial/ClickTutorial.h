// The click tutorial: a pointer over one button that holds the game paused until that
// button is pressed.
//
//   ClickTutorialLauncher::ShowClickTutorial(canvas, shopButton, [] { ... });   // once at a time
//
// ClickTutorial is the pooled overlay (template "Prefabs/ClickTutorial"): `root` covers the
// canvas, `mask` is the hole placed over the button, `handAnim` the pointing hand.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/tutorial/TutorialHandAnim.h"
#include "orvextension/RecylableObject.h"

namespace game {

class ClickTutorial : public OrvExtension::RecylableObject {
 public:
  ENGINE_COMPONENT(ClickTutorial)
  void Reflect(engine::FieldVisitor& v) override {
    RecylableObject::Reflect(v);
    v("root", root);
    v("mask", mask);
    v("handAnim", handAnim);
  }

  // Covers the parent, puts the hole over `button` and waits for its click; `finish` runs
  // on that click, before the tutorial goes back to the pool.
  void Show(engine::Button* button, std::function<void()> finish);
  engine::Button* CurrentButton() const { return currentButton.get(); }

  engine::Ref<engine::RectTransform> root;
  engine::Ref<engine::RectTransform> mask;
  engine::Ref<TutorialHandAnim> handAnim;
  std::function<void()> onFinish;

 private:
  void FinishTutorial();

  engine::Ref<engine::Button> currentButton;
  engine::SubscriptionId clickListener = 0;
};

class ClickTutorialLauncher {
 public:
  static constexpr const char* kTemplatePath = "Prefabs/ClickTutorial";

  // Pauses the game (one count of the shared pause counter) and shows the tutorial under
  // `canvas` over `button`; the button's click gives the count back, then runs `finish`.
  // Ignored while one is showing. Answers the tutorial, or null (ignored or failed, logged).
  static ClickTutorial* ShowClickTutorial(engine::Canvas* canvas, engine::Button* button,
                                          std::function<void()> finish);
  static bool IsShowing() { return showing; }
  // A fresh app start (tests).
  static void Reset() { showing = false; }

 private:
  static inline bool showing = false;
};

// A highlight rectangle of a scripted tutorial step, kept for authoring.
struct ClickTutorialData {
  engine::Vector2 AnchoredPosition;
  engine::Vector2 AnchorMin;
  engine::Vector2 AnchorMax;
  engine::Vector2 SizeDelta;
  void Reflect(engine::FieldVisitor& v) {
    v("AnchoredPosition", AnchoredPosition);
    v("AnchorMin", AnchorMin);
    v("AnchorMax", AnchorMax);
    v("SizeDelta", SizeDelta);
  }
};

struct ListClickTutorialData {
  std::vector<ClickTutorialData> Steps;
  void Reflect(engine::FieldVisitor& v) { v("Steps", Steps); }
};

}  // namespace game
