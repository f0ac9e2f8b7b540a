// TutorialManagerB: the one-time help panel. It shows while the stored flag under `showKey`
// is false; closing it stores the flag, so it never shows again.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Button.h"

namespace game {

class TutorialManagerB : public engine::Component {
 public:
  ENGINE_COMPONENT(TutorialManagerB)
  TutorialManagerB();
  ~TutorialManagerB() override;
  void Reflect(engine::FieldVisitor& v) override {
    v("closeButton", closeButton);
    v("showKey", showKey);
    v("checkOnEnable", checkOnEnable);
  }

  void OnEnable() override;

  // Shows the panel exactly when it was never closed.
  void CheckShow();
  // Hides the panel for good.
  void Close();

  // The stored flag: true once the panel has been closed.
  bool isShowed() const;
  void SetIsShowed(bool value);

  // Every panel that exists, active or not, so that a per-frame check costs no scene walk.
  static const std::vector<TutorialManagerB*>& All();

  engine::Ref<engine::Button> closeButton;
  std::string showKey = "ShowTutorial";
  // Runs CheckShow whenever the panel is enabled (a template may call it itself instead).
  bool checkOnEnable = true;

 private:
  bool wired = false;
};

}  // namespace game
