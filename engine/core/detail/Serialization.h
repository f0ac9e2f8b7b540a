// Internal: the JSON visitors behind object templates, scenes and data assets, and the
// object form shared by templates and scenes:
//
//   {"name": "Bike", "tag": "Player", "layer": 8, "active": true,
//    "position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],   // local to the parent
//    "components": [{"type": "Spinner", "enabled": true, "fields": {"speed": 90}}],
//    "children": [ {object}, ... ]}
//
// Every key is optional. Errors name the file, the JSON pointer of the value and the field;
// a field with a wrong value keeps its default.
//
// A form may instead copy an object template, so that one copy of it serves every file:
//
//   {"template": "GUI/NoInternetGUI", "name": "NoInternetGUI", "position": [0, 1, 0]}
//
// The copy's components and children are the template's (such a form has none of its own);
// its own keys, where given, replace those of the template's root. References from the file
// reach the copy's root by the name given in the form, not the objects inside it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/detail/Json.h"
#include "engine/core/Reflect.h"

namespace engine {

class GameObject;
class Scene;
class Transform;

// Where the object paths of one file resolve (see Reflect.h for the path form).
class ObjectScope {
 public:
  // A template: paths from the root's children; "" is the root.
  static ObjectScope ForTemplate(GameObject* root);
  // A scene: paths start with a root object's name.
  static ObjectScope ForRoots(std::vector<GameObject*> roots);

  GameObject* Resolve(std::string_view path) const;
  // The path of `go` inside the scope, or nullopt when it is outside.
  std::optional<std::string> PathOf(const GameObject* go) const;

  // Copies of live objects keep refs to objects outside the original: they are written as
  // {"instance": id} and resolved among the engine's live objects.
  bool allowInstanceRefs = false;

 private:
  GameObject* root = nullptr;  // template scope
  std::vector<GameObject*> roots;  // scene scope
};

// Fills fields from JSON. Without a scope (records, data assets) Ref fields are refused.
class JsonFieldReader final : public FieldVisitor {
 public:
  // `fields` must outlive the reader. `pointer` is the JSON pointer of `fields` in `file`;
  // `owner` names what is read in messages ("component Spinner").
  JsonFieldReader(const Json& fields, std::string file, std::string pointer, std::string owner,
                  const ObjectScope* scope = nullptr);

  // Checks shapes and types only: assets are not loaded, and refs are checked by `checkRef`
  // when given (answers an error text, empty when the path and type exist in the file).
  using RefChecker = std::function<std::string(std::string_view path, std::string_view typeName)>;
  void SetValidateOnly(bool value, RefChecker checkRef = {}) {
    validateOnly = value;
    refChecker = std::move(checkRef);
  }

  // Visits `target` (anything with Reflect) and warns about keys it did not ask for.
  template <class T>
  void Read(T& target) {
    if (!BeginObject()) return;
    target.Reflect(*this);
    EndObject();
  }

  int errors() const { return errorCount; }
  int warnings() const { return warningCount; }

  bool IsReading() const override { return true; }
  bool EnterField(const char* name) override;
  void LeaveField() override;
  bool BeginObject() override;
  void EndObject() override;
  bool BeginArray(size_t& size) override;
  bool EnterElement(size_t index) override;
  void LeaveElement() override;
  void EndArray() override;
  void VisitBool(bool& value) override;
  void VisitInteger(int64_t& value, int64_t min, int64_t max) override;
  void VisitFloat(double& value) override;
  void VisitString(std::string& value) override;
  void VisitVector2(Vector2& value) override;
  void VisitVector3(Vector3& value) override;
  void VisitVector4(Vector4& value) override;
  void VisitQuaternion(Quaternion& value) override;
  void VisitColor(Color& value) override;
  void VisitRef(Object*& target, const RefKind& kind) override;
  void VisitAsset(std::shared_ptr<Asset>& asset, const AssetKind& kind) override;

 private:
  struct Frame {
    const Json* node;
    std::string pointer;
    std::string field;  // the field this value belongs to (for messages)
    std::set<std::string> visited;
  };
  const Json& Node() const { return *frames.back().node; }
  void Fail(std::string_view expected);
  void FailText(std::string_view what);
  bool ReadFloats(float* out, int count, bool allowObject);

  std::string file;
  std::string owner;
  const ObjectScope* scope;
  std::vector<Frame> frames;
  bool validateOnly = false;
  RefChecker refChecker;
  int errorCount = 0;
  int warningCount = 0;
};

// Writes fields to JSON. Refs become paths inside the scope; outside it {"instance": id}
// when the scope allows that, else null with a warning.
class JsonFieldWriter final : public FieldVisitor {
 public:
  explicit JsonFieldWriter(const ObjectScope* scope = nullptr);

  template <class T>
  Json Write(T& source) {
    result = Json::object();
    stack = {&result};
    source.Reflect(*this);
    return result;
  }

  bool EnterField(const char* name) override;
  void LeaveField() override;
  bool BeginObject() override;
  void EndObject() override;
  bool BeginArray(size_t& size) override;
  bool EnterElement(size_t index) override;
  void LeaveElement() override;
  void EndArray() override;
  void VisitBool(bool& value) override;
  void VisitInteger(int64_t& value, int64_t min, int64_t max) override;
  void VisitFloat(double& value) override;
  void VisitString(std::string& value) override;
  void VisitVector2(Vector2& value) override;
  void VisitVector3(Vector3& value) override;
  void VisitVector4(Vector4& value) override;
  void VisitQuaternion(Quaternion& value) override;
  void VisitColor(Color& value) override;
  void VisitRef(Object*& target, const RefKind& kind) override;
  void VisitAsset(std::shared_ptr<Asset>& asset, const AssetKind& kind) override;

 private:
  Json& Node() { return *stack.back(); }
  const ObjectScope* scope;
  Json result;
  std::vector<Json*> stack;
};

// --- Object trees (templates and scenes) -------------------------------------------------

// The objects of a file in creation order (parents before children), so that creation and
// field filling can be spread over frames.
class ObjectTreeLoader {
 public:
  // Objects nest at most this deep in a scene or template (the shipped ones: under ten); a
  // deeper tree is refused whole rather than walked without a bound.
  static constexpr int kMaxDepth = 64;

  // `objects` is a JSON array of object forms (a scene) or one object (a template); it must
  // outlive the loader. `pointer` is its JSON pointer in `file`.
  ObjectTreeLoader(const Json& objects, std::string file, std::string pointer);

  // Checks the structure and every component's field types without creating anything (needs
  // no Engine). Logs each problem; false when any is an error.
  bool Validate();

  size_t ObjectCount() const { return entries.size(); }
  size_t ComponentCount() const { return componentCount; }

  // Creates object `index` (call in order) under its parent, or for a top object under
  // `topParent` (null: a root of the active scene). Returns it, null on failure.
  GameObject* CreateNext(Transform* topParent);
  bool AllCreated() const { return created.size() == entries.size(); }
  // Fills the fields of the next component; false when all are filled.
  bool FillNext(const ObjectScope& scope);
  const std::vector<GameObject*>& Tops() const { return tops; }
  // Wanted active flags of the top objects (they may be held inactive while loading).
  const std::vector<bool>& TopsActive() const { return topsActive; }
  // Top objects are created inactive while this is true (asynchronous scene loads).
  bool holdTopsInactive = false;
  int errors() const { return errorCount; }

 private:
  struct Entry {
    const Json* desc;
    std::string pointer;
    int parent;  // index in entries, -1 for a top object
  };
  struct PendingFields {
    Ref<Component> component;
    const Json* fields;
    std::string pointer;
    std::string typeName;
  };
  void Flatten(const Json& desc, const std::string& pointer, int parent, int depth);
  GameObject* CreateCopy(const Entry& e, const Json& path, Transform* topParent);
  std::string CheckPath(std::string_view path, std::string_view typeName) const;

  std::string file;
  bool isScene = false;
  std::vector<Entry> entries;
  std::vector<GameObject*> created;
  std::vector<GameObject*> tops;
  std::vector<bool> topsActive;
  std::vector<PendingFields> pending;
  size_t nextPending = 0;
  size_t componentCount = 0;
  int errorCount = 0;
  bool tooDeep = false;
};

// The object form of a live object and everything under it. Refs inside `root` become paths
// from it; refs outside become {"instance": id} (resolved again by a copy in the same run).
Json WriteObjectTree(GameObject* root);

}  // namespace engine
