// AutoInstantiateSingletonOrv<T>: reached through Ins(). When no instance exists, Ins()
// creates an object named "[Orv Extension] <class name>", adds T, registers it and keeps
// the object across scene loads. A copy placed in a scene is not registered.
#pragma once

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeName.h"

namespace OrvExtension {

template <class T>
class AutoInstantiateSingletonOrv : public engine::Component {
 public:
  // Null only when no engine runs.
  static T* Ins() {
    if (T* existing = registered.get()) return existing;
    engine::GameObject* go = engine::GameObject::Create("[Orv Extension] " + engine::TypeName<T>());
    if (!go) return nullptr;
    engine::DontDestroyOnLoad(go);
    // Registered before it is attached, so that its own Awake already finds itself.
    auto component = std::make_unique<T>();
    registered = component.get();
    go->AddComponent(std::move(component), engine::HookMaskOf<T>());
    return registered.get();
  }
  static bool HasInstance() { return registered.alive(); }

  void OnDestroy() override {
    if (registered.get() == static_cast<T*>(this)) registered = nullptr;
  }

 private:
  static inline engine::Ref<T> registered;
};

}  // namespace OrvExtension
