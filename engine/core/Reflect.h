// Reflect: component types, data assets and plain records list their serialized fields once;
// the same list serves loading from JSON, writing to JSON (template copies, tests) and any
// other visitor.
//
//   class Spinner : public engine::Component {
//    public:
//     ENGINE_COMPONENT(Spinner)
//     void Reflect(engine::FieldVisitor& v) override {
//       v("speed", speed);          // bool, integers, enums, float, double, std::string
//       v("axis", axis);            // Vector2/3/4, Quaternion, Color
//       v("target", target);        // Ref<GameObject>, Ref<Transform>, Ref<AnyComponent>
//       v("theme", theme);          // std::shared_ptr<SomeAsset> (loaded by resource path)
//       v("stops", stops);          // std::vector of any of these
//       v("limits", limits);        // a struct with void Reflect(engine::FieldVisitor&)
//     }
//     float speed = 90; ...
//   };
//   ENGINE_REGISTER_COMPONENT(Spinner)     // in the .cpp, at namespace scope
//
// JSON forms (what the reader accepts; the writer writes the first form listed):
//   bool true/false; integers and enums as JSON integers; float/double as numbers;
//   Vector2/3/4 [x, y(, z(, w))] or {"x":..}; Quaternion [x, y, z, w] or, for authoring,
//   Euler degrees [x, y, z] or {"x","y","z","w"}; Color [r, g, b, a] (0..1, a optional) or
//   "#RRGGBB" / "#RRGGBBAA".
//   Ref to a GameObject: a path "Body/Wheel" from the file's top (in a template: from its
//   root's children, "" is the root itself; in a scene: starting with a root object's name).
//   A path step "#2" means the third child, for siblings that share a name.
//   Ref to a Transform: the same path. Ref to another component:
//   {"path": "Body/Wheel", "type": "WheelSpin"} ("type" optional: first component of the
//   field's type; "index": n picks the n-th of several matches). null for none.
//   Assets: the resource path string ("Datas/Themes/Night"), null for none.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"  // Required for: HookMaskOf (registration macro)
#include "engine/core/Object.h"
#include "engine/core/TypeName.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine {

class Asset;
class Component;
class GameObject;
class Transform;

// How a Ref<T> field finds its object on a GameObject named by a path.
struct RefKind {
  // Null for GameObject refs; else answers the component of the field's type on `go`
  // (with `typeName` when the file names one, the `index`-th match).
  Component* (*pick)(GameObject* go, std::string_view typeName, int index) = nullptr;
  bool (*accepts)(Object* object) = nullptr;
  bool wantsGameObject = false;
  bool wantsTransform = false;
  const char* typeName = "";
};

// What a std::shared_ptr<T> asset field expects.
struct AssetKind {
  std::type_index type = typeid(void);
  bool (*accepts)(const Asset* asset) = nullptr;
  const char* typeName = "";
};

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;

  // The one call Reflect bodies make.
  template <class T>
  void operator()(const char* name, T& value) {
    if (!EnterField(name)) return;
    Visit(value);
    LeaveField();
  }

  // True for visitors that fill fields from data (Reflect may skip derived state then).
  virtual bool IsReading() const { return false; }

  // Visits one value at the cursor; public so that visitors can recurse into any type.
  template <class T>
  void Visit(T& value);

  // --- The protocol a visitor implements. The cursor starts on an object (a component's
  // fields, a record); EnterField moves it to a member, returning false to skip it (absent).
  virtual bool EnterField(const char* name) = 0;
  virtual void LeaveField() = 0;
  // A nested struct at the cursor; false skips it.
  virtual bool BeginObject() = 0;
  virtual void EndObject() = 0;
  // An array at the cursor. `size` holds the current element count; a reader sets it to the
  // count in the data. False skips the array (and leaves the value untouched).
  virtual bool BeginArray(size_t& size) = 0;
  virtual bool EnterElement(size_t index) = 0;
  virtual void LeaveElement() = 0;
  virtual void EndArray() = 0;

  virtual void VisitBool(bool& value) = 0;
  // `min` and `max` bound the C++ type; a reader refuses values outside.
  virtual void VisitInteger(int64_t& value, int64_t min, int64_t max) = 0;
  virtual void VisitFloat(double& value) = 0;
  virtual void VisitString(std::string& value) = 0;
  virtual void VisitVector2(Vector2& value) = 0;
  virtual void VisitVector3(Vector3& value) = 0;
  virtual void VisitVector4(Vector4& value) = 0;
  virtual void VisitQuaternion(Quaternion& value) = 0;
  virtual void VisitColor(Color& value) = 0;
  // `target` is the current object (null for none); a reader replaces it.
  virtual void VisitRef(Object*& target, const RefKind& kind) = 0;
  virtual void VisitAsset(std::shared_ptr<Asset>& asset, const AssetKind& kind) = 0;
};

namespace reflect_detail {
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {
  using Target = T;
};
template <class T>
concept HasReflect = requires(T& t, FieldVisitor& v) { t.Reflect(v); };

// Defined in Reflect.cpp: keeps GameObject.h out of this header.
Component* PickTransform(GameObject* go, std::string_view typeName, int index);
Component* FindComponent(GameObject* go, std::string_view typeName, int index, bool (*accepts)(Object*));

// The type's maximum, capped to what int64 holds (uint64 fields stay below 2^63).
template <class I>
constexpr int64_t MaxAsInt64() {
  if constexpr (sizeof(I) >= sizeof(int64_t) && std::is_unsigned_v<I>)
    return std::numeric_limits<int64_t>::max();
  else
    return static_cast<int64_t>(std::numeric_limits<I>::max());
}

template <class T>
bool AcceptsObject(Object* object) {
  return dynamic_cast<T*>(object) != nullptr;
}
template <class T>
Component* PickComponent(GameObject* go, std::string_view typeName, int index) {
  return FindComponent(go, typeName, index, &AcceptsObject<T>);
}
template <class T>
bool AcceptsAsset(const Asset* asset) {
  return dynamic_cast<const T*>(asset) != nullptr;
}
}  // namespace reflect_detail

template <class T>
AssetKind AssetKindOf() {
  AssetKind kind;
  kind.type = typeid(T);
  kind.accepts = &reflect_detail::AcceptsAsset<T>;
  kind.typeName = ::engine::TypeName<T>().c_str();
  return kind;
}

template <class T>
void FieldVisitor::Visit(T& value) {
  using namespace reflect_detail;
  if constexpr (std::is_same_v<T, bool>) {
    VisitBool(value);
  } else if constexpr (std::is_enum_v<T>) {
    using U = std::underlying_type_t<T>;
    int64_t v = static_cast<int64_t>(value);
    VisitInteger(v, static_cast<int64_t>(std::numeric_limits<U>::min()), MaxAsInt64<U>());
    value = static_cast<T>(v);
  } else if constexpr (std::is_integral_v<T>) {
    int64_t v = static_cast<int64_t>(value);
    VisitInteger(v, static_cast<int64_t>(std::numeric_limits<T>::min()), MaxAsInt64<T>());
    value = static_cast<T>(v);
  } else if constexpr (std::is_floating_point_v<T>) {
    double v = static_cast<double>(value);
    VisitFloat(v);
    value = static_cast<T>(v);
  } else if constexpr (std::is_same_v<T, std::string>) {
    VisitString(value);
  } else if constexpr (std::is_same_v<T, Vector2>) {
    VisitVector2(value);
  } else if constexpr (std::is_same_v<T, Vector3>) {
    VisitVector3(value);
  } else if constexpr (std::is_same_v<T, Vector4>) {
    VisitVector4(value);
  } else if constexpr (std::is_same_v<T, Quaternion>) {
    VisitQuaternion(value);
  } else if constexpr (std::is_same_v<T, Color>) {
    VisitColor(value);
  } else if constexpr (IsRef<T>::value) {
    using Target = typename IsRef<T>::Target;
    static_assert(std::is_base_of_v<Object, Target>, "Ref fields point at GameObjects or components");
    RefKind kind;
    kind.typeName = ::engine::TypeName<Target>().c_str();
    kind.accepts = &AcceptsObject<Target>;
    if constexpr (std::is_same_v<Target, GameObject> || std::is_same_v<Target, Object>) {
      kind.wantsGameObject = true;
    } else if constexpr (std::is_same_v<Target, Transform>) {
      kind.wantsTransform = true;
      kind.pick = &PickTransform;
    } else {
      kind.pick = &PickComponent<Target>;
    }
    Object* target = value.get();
    VisitRef(target, kind);
    value.Reset(target ? dynamic_cast<Target*>(target) : nullptr);
  } else if constexpr (IsSharedPtr<T>::value) {
    using Target = typename IsSharedPtr<T>::Target;
    static_assert(std::is_base_of_v<Asset, Target>, "shared_ptr fields hold assets (engine::Asset)");
    AssetKind kind = AssetKindOf<Target>();
    std::shared_ptr<Asset> asset = value;
    VisitAsset(asset, kind);
    value = std::dynamic_pointer_cast<Target>(asset);
  } else if constexpr (IsVector<T>::value) {
    size_t size = value.size();
    if (!BeginArray(size)) return;
    value.resize(size);
    for (size_t i = 0; i < size; ++i) {
      if (!EnterElement(i)) continue;
      if constexpr (std::is_same_v<typename T::value_type, bool>) {
        bool element = value[i];
        Visit(element);
        value[i] = element;
      } else {
        Visit(value[i]);
      }
      LeaveElement();
    }
    EndArray();
  } else if constexpr (HasReflect<T>) {
    if (!BeginObject()) return;
    value.Reflect(*this);
    EndObject();
  } else {
    static_assert(sizeof(T) == 0, "FieldVisitor: unsupported field type; give it a Reflect(FieldVisitor&)");
  }
}

// --- Component types by name (scene files and templates name them).
class ComponentRegistry {
 public:
  using Maker = std::unique_ptr<Component> (*)();
  static void Register(const std::string& typeName, Maker maker, uint8_t hooks);
  // Adds a component of the type to `owner` (through GameObject::AddComponent); null when no
  // type of that name is registered.
  static Component* Create(const std::string& typeName, GameObject* owner);
  // A detached instance, for checking a file's fields without a scene; null when unknown.
  static std::unique_ptr<Component> Make(const std::string& typeName);
  static bool Has(const std::string& typeName);
  static std::vector<std::string> Names();
};

namespace reflect_detail {
struct ComponentRegistrar {
  ComponentRegistrar(const std::string& name, ComponentRegistry::Maker maker, uint8_t hooks) {
    ComponentRegistry::Register(name, maker, hooks);
  }
};
}  // namespace reflect_detail

}  // namespace engine

#define ENGINE_REFLECT_CONCAT_INNER(a, b) a##b
#define ENGINE_REFLECT_CONCAT(a, b) ENGINE_REFLECT_CONCAT_INNER(a, b)

// In the class body of a component: the name scene files use for it (the class name).
#define ENGINE_COMPONENT(ClassName)                                   \
  const std::string& TypeName() const override {                     \
    return ::engine::TypeName<ClassName>();                           \
  }

// At namespace scope in the component's .cpp: makes the type creatable by name.
#define ENGINE_REGISTER_COMPONENT(ClassName)                                                                 \
  static const ::engine::reflect_detail::ComponentRegistrar ENGINE_REFLECT_CONCAT(engineComponentRegistrar_, \
                                                                                  __LINE__)(                 \
      ::engine::TypeName<ClassName>(),                                                                      \
      []() -> std::unique_ptr<::engine::Component> { return std::make_unique<ClassName>(); },              \
      ::engine::HookMaskOf<ClassName>());
