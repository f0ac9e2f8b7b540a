// IWallClock: the device's local date and time, for rules that count wall-clock time (the
// return-to-app ad). Tests provide a clock of their own.
#pragma once

#include "engine/core/DateTime.h"
#include "orvextension/Services.h"

namespace OrvExtension {

class IWallClock {
 public:
  class Null;
  virtual ~IWallClock() = default;
  virtual engine::DateTime Now() const = 0;
};

class IWallClock::Null : public IWallClock {
 public:
  engine::DateTime Now() const override { return engine::DateTime::Now(); }
};

}  // namespace OrvExtension
