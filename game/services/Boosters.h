// IBoosters: how the screens start a booster (the booster buttons, a paid gift). The app
// provides the booster manager behind it; the null service starts nothing.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "orvextension/Services.h"

namespace game {

class BoosterB;

class IBoosters {
 public:
  class Null;
  virtual ~IBoosters() = default;
  // Starts `booster`; `placement` names where it was asked for (analytics).
  virtual void UseBooster(const std::shared_ptr<BoosterB>& booster, const std::string& placement) = 0;
};

class IBoosters::Null : public IBoosters {
 public:
  void UseBooster(const std::shared_ptr<BoosterB>&, const std::string& placement) override {
    engine::Log::Warning(engine::Str("[Boosters] no booster manager to start the booster asked for at '", placement,
                                     "'; provide an IBoosters at start"));
  }
};

}  // namespace game
