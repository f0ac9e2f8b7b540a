// Scene and template JSON through the engine's loaders: the input is written as a scene file
// and loaded, then as a template and copied into the scene.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Reflect.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// Fields of every kind a loader reads, so that inputs reach the field readers.
struct Limits {
  int low = 0;
  float high = 1;
  void Reflect(engine::FieldVisitor& v) {
    v("low", low);
    v("high", high);
  }
};

class FuzzFields : public engine::Component {
 public:
  ENGINE_COMPONENT(FuzzFields)
  void Reflect(engine::FieldVisitor& v) override {
    v("flag", flag);
    v("count", count);
    v("speed", speed);
    v("name", name);
    v("axis", axis);
    v("turn", turn);
    v("tint", tint);
    v("target", target);
    v("body", body);
    v("other", other);
    v("stops", stops);
    v("names", names);
    v("limits", limits);
    v("limitList", limitList);
    v("prefab", prefab);
  }
  bool flag = false;
  int count = 0;
  float speed = 0;
  std::string name;
  engine::Vector3 axis;
  engine::Quaternion turn = engine::Quaternion::identity();
  engine::Color tint;
  engine::Ref<engine::GameObject> target;
  engine::Ref<engine::Transform> body;
  engine::Ref<FuzzFields> other;
  std::vector<float> stops;
  std::vector<std::string> names;
  Limits limits;
  std::vector<Limits> limitList;
  std::shared_ptr<engine::Prefab> prefab;
};

}  // namespace

ENGINE_REGISTER_COMPONENT(FuzzFields)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto& folder = fuzz::Fresh();
  static engine::Engine engine;
  static const bool roots = [&] {
    engine::SceneManager::SetScenesFolder((folder / "scenes").string());
    engine::Resources::SetRoot((folder / "resources").string());
    return true;
  }();
  (void)roots;
  std::filesystem::create_directories(folder / "scenes");
  std::filesystem::create_directories(folder / "resources");
  const std::string_view text = fuzz::Text(data, size);

  fuzz::WriteFile(folder / "scenes" / "Fuzz.json", text);
  engine::SceneManager::LoadScene("Fuzz");
  engine.Frame();

  fuzz::WriteFile(folder / "resources" / "Fuzz.json", text);
  engine::Resources::ClearCache();
  if (auto prefab = engine::Resources::Load<engine::Prefab>("Fuzz")) {
    engine::Instantiate(prefab);
    engine.Frame();
  }
  engine::Resources::ClearCache();
  // Back to an empty scene for the next input.
  if (engine::Scene* scene = engine.ActiveScene()) engine.UnloadScene(scene);
  engine.SetActiveScene(engine.CreateScene("Empty"));
  return 0;
}
