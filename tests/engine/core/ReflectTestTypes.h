// Component and data asset types shared by the reflection, template, scene and resource tests.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/core/DataAsset.h"
#include "engine/core/Reflect.h"

namespace reflect_test {

// Hook calls in order, "Awake:Wheel", "OnEnable:Wheel", ...
inline std::vector<std::string>& HookLog() {
  // A static inside an inline function is one object for the whole program, so the components and
  // the tests in different source files share this log. It keeps growing until a test clears it.
  static std::vector<std::string> log;
  return log;
}

// Index of the first and last entries starting with `prefix` (-1 when none).
inline int FirstWith(const std::string& prefix) {
  // The position can be compared with one from LastWith to prove that one kind of call came before
  // another.
  const auto& log = HookLog();
  for (size_t i = 0; i < log.size(); ++i)
    if (log[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
  return -1;
}
inline int LastWith(const std::string& prefix) {
  const auto& log = HookLog();
  // Testing before decrementing keeps the unsigned index from wrapping: with an empty log the loop
  // ends at once, and otherwise the first index visited is size - 1.
  for (size_t i = log.size(); i-- > 0;)
    if (log[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
  return -1;
}

// A flat asset that other types refer to; speed defaults to 1, so a file that omits it still loads
// with a known value.
class TestTheme : public engine::DataAsset {
 public:
  ENGINE_DATA_ASSET(TestTheme)
  void Reflect(engine::FieldVisitor& v) override {
    v("title", title);
    v("tint", tint);
    v("speed", speed);
  }
  std::string title;
  engine::Color tint;
  float speed = 1;
};

enum class LevelMode { Ride, Race, Trial };

struct Jump {
  float height = 0;
  void Reflect(engine::FieldVisitor& v) { v("height", height); }
};

// Nests a list of structs inside a struct, so reading has to recurse through both.
struct Tuning {
  double gravity = -9.81;
  std::vector<Jump> jumps;
  void Reflect(engine::FieldVisitor& v) {
    v("gravity", gravity);
    v("jumps", jumps);
  }
};

class TestLevel : public engine::DataAsset {
 public:
  ENGINE_DATA_ASSET(TestLevel)
  void Reflect(engine::FieldVisitor& v) override {
    v("theme", theme);
    v("stages", stages);
    v("mode", mode);
    v("tuning", tuning);
  }
  // Filled with the loaded asset itself, so it compares equal to a direct load of the same path.
  std::shared_ptr<TestTheme> theme;
  std::vector<int> stages;
  LevelMode mode = LevelMode::Ride;
  Tuning tuning;
};

// Only speed is reflected. The running total in turned is not, so neither a copy nor a file
// carries it over.
class TestSpinner : public engine::Component {
 public:
  ENGINE_COMPONENT(TestSpinner)
  void Reflect(engine::FieldVisitor& v) override { v("speed", speed); }
  void Awake() override { HookLog().push_back("Awake:" + gameObject()->name()); }
  void OnEnable() override { HookLog().push_back("OnEnable:" + gameObject()->name()); }
  void Update() override { turned += speed; }
  float speed = 0;
  float turned = 0;
};

// Gathers references to a transform, a component and game objects, alone and in a list, so that
// remapping can be checked for each form.
class TestLinks : public engine::Component {
 public:
  ENGINE_COMPONENT(TestLinks)
  void Reflect(engine::FieldVisitor& v) override {
    v("wheel", wheel);
    v("spinner", spinner);
    v("self", self);
    v("outside", outside);
    v("items", items);
    v("tint", tint);
    v("tilt", tilt);
    v("theme", theme);
  }
  void Awake() override {
    // Fields are filled before Awake: the wheel is reachable here.
    wheelAtAwake = wheel.alive();
    HookLog().push_back("Awake:" + gameObject()->name());
  }
  void OnEnable() override { HookLog().push_back("OnEnable:" + gameObject()->name()); }
  engine::Ref<engine::Transform> wheel;
  engine::Ref<TestSpinner> spinner;
  engine::Ref<engine::GameObject> self;
  engine::Ref<engine::GameObject> outside;
  std::vector<engine::Ref<engine::GameObject>> items;
  engine::Color tint = engine::Color::white();
  engine::Quaternion tilt = engine::Quaternion::identity();
  std::shared_ptr<TestTheme> theme;
  // Left out of Reflect on purpose of the check: a true value can only come from this object's own
  // Awake.
  bool wheelAtAwake = false;
};

// BP_SOURCE_DIR must be defined by the build as a string; fixtures are then found whatever the
// working directory is.
inline std::string FixtureRoot() { return std::string(BP_SOURCE_DIR) + "/tests/fixtures/core"; }

}  // namespace reflect_test
