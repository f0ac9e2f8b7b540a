// Object: the base of everything in a scene (game objects and components), and Ref<T>,
// the handle that knows when its object is gone. Code keeps Refs, never raw pointers
// across frames: a Ref answers null once its object has been destroyed.
#pragma once

#include <cstdint>
#include <memory>  // Required for: std::shared_ptr / std::weak_ptr (life tokens)
#include <string>
#include <type_traits>

namespace engine {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& name() const { return objectName; }
  void SetName(std::string value) { objectName = std::move(value); }
  uint64_t GetInstanceID() const { return instanceId; }

  // Shared by every Ref to this object; expires when the object is deleted.
  const std::shared_ptr<const void>& LifeToken() const { return life; }
  // True from the call to Destroy until the object is deleted at the end of the frame.
  bool IsDestroying() const { return destroying; }

 protected:
  friend class Engine;
  std::string objectName;
  bool destroying = false;

 private:
  uint64_t instanceId;
  std::shared_ptr<const void> life;
};

// A non-owning handle. alive() turns false when the object is deleted (the end of the
// frame in which Destroy was called); get() then answers nullptr.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) { Reset(object); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) {
    Reset(other.get());
  }

  void Reset(T* object = nullptr) {
    ptr = object;
    life = object ? std::weak_ptr<const void>(static_cast<const Object*>(object)->LifeToken())
                  : std::weak_ptr<const void>();
  }

  bool alive() const { return ptr != nullptr && !life.expired(); }
  T* get() const { return alive() ? ptr : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return alive(); }

  // Identity comparisons look at the object, dead or alive.
  template <class U>
  bool operator==(const Ref<U>& other) const {
    return get() == other.get();
  }
  bool operator==(const T* other) const { return get() == other; }
  bool operator==(std::nullptr_t) const { return !alive(); }

 private:
  T* ptr = nullptr;
  std::weak_ptr<const void> life;
};

namespace detail {
// One address per type, compared (never read) to key lookups by type without RTTI.
template <class T>
inline constexpr char kTypeKey = 0;
}  // namespace detail
template <class T>
constexpr const void* TypeKey() {
  return &detail::kTypeKey<std::remove_cv_t<T>>;
}

// True when the object behind `object` is gone (or never was): the engine's null test.
template <class T>
bool IsNull(const Ref<T>& object) {
  return !object.alive();
}

}  // namespace engine
