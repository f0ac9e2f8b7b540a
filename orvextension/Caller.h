// Timed callers: polled every frame, they answer "yes" at most once per delay of game time
// and then re-arm. A fresh caller answers yes on its first poll after game time passes 0.
#pragma once

#include "engine/core/Reflect.h"

namespace OrvExtension {

class Caller {
 public:
  virtual ~Caller() = default;

  // Game time is strictly past nextTime; does not re-arm.
  bool CanCall() const;
  // When due: re-arms (ResetNextTime) and answers true; otherwise changes nothing.
  bool Call();
  // A plain Caller does not re-arm: once due it stays due until SetNextTime.
  virtual void ResetNextTime() {}
  void SetNextTime(float value) { nextTime = value; }
  float GetTimeLeft() const;
  float NextTime() const { return nextTime; }

  virtual void Reflect(engine::FieldVisitor& v) { v("nextTime", nextTime); }

 protected:
  float nextTime = 0;
};

class DelayCaller : public Caller {
 public:
  DelayCaller() = default;
  explicit DelayCaller(float delay) : timeDelay(delay) {}
  void SetDelayTime(float time) { timeDelay = time; }
  void SetTimeDelay(float time) { timeDelay = time; }
  float TimeDelay() const { return timeDelay; }
  void ResetNextTime() override;
  void Reflect(engine::FieldVisitor& v) override {
    Caller::Reflect(v);
    v("timeDelay", timeDelay);
  }

 private:
  float timeDelay = 0;
};

class RandomDelayCaller : public Caller {
 public:
  RandomDelayCaller() = default;
  RandomDelayCaller(float minDelay, float maxDelay) : timeDelayMin(minDelay), timeDelayMax(maxDelay) {}
  float TimeDelayMin() const { return timeDelayMin; }
  float TimeDelayMax() const { return timeDelayMax; }
  void SetTime(float timeMin, float timeMax) {
    timeDelayMin = timeMin;
    timeDelayMax = timeMax;
  }
  // Re-arms after a uniformly random delay in [min, max], both ends included.
  void ResetNextTime() override;
  void Reflect(engine::FieldVisitor& v) override {
    Caller::Reflect(v);
    v("timeDelayMin", timeDelayMin);
    v("timeDelayMax", timeDelayMax);
  }

 private:
  float timeDelayMin = 0;
  float timeDelayMax = 0;
};

}  // namespace OrvExtension
