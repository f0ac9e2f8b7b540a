// Singleton<T>: a scene component of which one instance exists. At creation (Awake) it
// registers itself as the instance, replacing an earlier one, and runs SetUp; when
// destroyed it clears the instance only if it is the registered one.
// A subclass that overrides Awake or OnDestroy must call the base version.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace OrvExtension {

template <class T>
class Singleton : public engine::Component {
 public:
  // The registered instance, or null (none created yet, or it was destroyed).
  static T* instance() { return registered.get(); }
  static T* Ins() { return registered.get(); }

  void Awake() override {
    registered = static_cast<T*>(this);
    SetUp();
  }
  void OnDestroy() override {
    if (registered.get() == static_cast<T*>(this)) registered = nullptr;
  }

 protected:
  virtual void SetUp() {}

 private:
  static inline engine::Ref<T> registered;
};

}  // namespace OrvExtension
