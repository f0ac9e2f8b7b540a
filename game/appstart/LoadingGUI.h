// LoadingGUI: the loading screen in front of everything at app start. Its bar fills over
// the app-open ad's waiting limit plus one second, and finishes early (in endLoadTime) once
// the ad is settled; then the screen waits for the extra condition given to SetWait, shows
// the banner and closes. Everything runs on unscaled time.
#pragma once

#include <functional>

#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "orvextension/gui/BaseGUI.h"

namespace API {

class LoadingGUI : public OrvExtension::GUI::BaseGUI {
 public:
  ENGINE_COMPONENT(LoadingGUI)
  void Reflect(engine::FieldVisitor& v) override {
    v("loadImage", loadImage);
    v("endLoadTime", endLoadTime);
    v("waitFirebase", waitFirebase);
  }

  // The base open, then the bar starts from empty.
  void Open() override;
  // `wait` is polled once per frame after the bar is full; the screen closes when it is true.
  LoadingGUI* SetWait(std::function<bool()> wait);
  // The app-open ad is settled (and, with waitFirebase, the remote settings are in).
  bool CheckEnd() const;

  bool LoadEnded() const { return loadEnded; }
  // The bar's fill, 0 without a bar.
  float Fill() const;

  engine::Ref<engine::Image> loadImage;
  float endLoadTime = 1.0f;
  bool waitFirebase = false;

 private:
  void StartLoad();
  // Replaces the running bar tween (its finish never runs) by one to `amount` in `time`.
  void Load(float time, float amount, std::function<void()> finish);
  void WaitEndLoad();
  engine::Routine IEWaitAOA();
  engine::Routine IEEndLoad();

  engine::Tween loadTween;
  std::function<bool()> Wait;
  bool needWait = false;
  bool loadEnded = false;
};

}  // namespace API
