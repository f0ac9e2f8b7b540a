/*
 * Reads and writes object trees as JSON, for scene and template files and for copying live
 * objects. ObjectTreeLoader flattens the forms of a document into a list with parents before
 * children and is then driven in order: Validate(), CreateNext() until all objects exist,
 * FillNext() until it returns false. Fields pass through one visitor interface, where
 * JsonFieldReader fills members from JSON and JsonFieldWriter does the reverse. ObjectScope
 * translates between live objects and paths such as "Body/Door". Loader and reader point into the
 * JSON instead of copying it, so the document must outlive them.
 */
#include "engine/core/detail/Serialization.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Asset.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

const char* KindOfJson(const Json& node) {
  switch (node.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "an array";
    case Json::value_t::string: return "a string";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a number";
    default: return "a value";
  }
}

// Children of `t` (or the roots) matched by one path step: a name, or "#n" for the n-th.
GameObject* Step(const std::vector<GameObject*>& candidates, std::string_view step) {
  // "#2" picks the third candidate, and "#1a" matches nothing, not even an object of that name. A
  // lone "#" is treated as a name.
  if (step.size() > 1 && step[0] == '#') {
    size_t index = 0;
    for (char c : step.substr(1)) {
      if (c < '0' || c > '9') return nullptr;
      index = index * 10 + static_cast<size_t>(c - '0');
    }
    return index < candidates.size() ? candidates[index] : nullptr;
  }
  // With equal names the first sibling wins, which is why StepOf() writes an index for duplicates.
  for (GameObject* go : candidates)
    if (go && go->name() == step) return go;
  return nullptr;
}

std::vector<GameObject*> ChildObjects(const GameObject* go) {
  // Children being destroyed are kept in the list, so "#n" counts the same positions that
  // WriteObject() writes.
  std::vector<GameObject*> out;
  for (Transform* child : go->transform()->Children()) out.push_back(child->gameObject());
  return out;
}

// A name when it picks `go` unambiguously, else its index.
std::string StepOf(const std::vector<GameObject*>& siblings, const GameObject* go) {
  size_t index = 0, same = 0;
  for (size_t i = 0; i < siblings.size(); ++i) {
    if (siblings[i] == go) index = i;
    if (siblings[i]->name() == go->name()) ++same;
  }
  const std::string& name = go->name();
  // Siblings Wheel, Wheel and Door give "#0", "#1" and "Door". A name that is empty, starts with
  // '#' or holds a '/' is also written as an index, since Step() or the splitting of the path
  // would misread it.
  bool plain = same == 1 && !name.empty() && name[0] != '#' && name.find('/') == std::string::npos;
  return plain ? name : Str("#", index);
}

Object* FindInstance(uint64_t id) {
  Engine* engine = Engine::Current();
  if (!engine) return nullptr;
  // Walks the engine's objects and their components, so the cost of one instance reference grows
  // with the world. Objects being destroyed are skipped and count as not found.
  for (GameObject* go : engine->AllObjects()) {
    if (!go || go->IsDestroying()) continue;
    if (go->GetInstanceID() == id) return go;
    for (const auto& c : go->Components())
      if (c->GetInstanceID() == id) return c.get();
  }
  return nullptr;
}

}  // namespace

// --- ObjectScope ---------------------------------------------------------------------------

ObjectScope ObjectScope::ForTemplate(GameObject* root) {
  // Paths start below the root and leave its name out: "Body/Door" is Door under Body under the
  // root, and an empty path is the root itself.
  ObjectScope scope;
  scope.root = root;
  return scope;
}

ObjectScope ObjectScope::ForRoots(std::vector<GameObject*> roots) {
  // Paths start with the name of one of the roots, as in "Car/Body/Door"; an empty path names
  // nothing.
  ObjectScope scope;
  scope.roots = std::move(roots);
  return scope;
}

GameObject* ObjectScope::Resolve(std::string_view path) const {
  GameObject* current = nullptr;
  bool first = true;
  if (root) {
    current = root;
    first = false;
    if (path.empty()) return root;
  }
  // Without a template root the first step is looked up among the roots; later steps search the
  // children of the object just found. A trailing slash changes nothing, since the rest of the
  // path is then empty.
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view step = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    current = first ? Step(roots, step) : Step(ChildObjects(current), step);
    first = false;
    if (!current) return nullptr;
  }
  return current;
}

std::optional<std::string> ObjectScope::PathOf(const GameObject* go) const {
  if (!go) return std::nullopt;
  std::vector<std::string> steps;
  const GameObject* current = go;
  while (current) {
    if (root && current == root) break;
    Transform* parent = current->transform()->parent();
    if (!parent) {
      if (root) return std::nullopt;  // reached the top without meeting the template root
      bool found = false;
      for (GameObject* r : roots) found = found || r == current;
      if (!found) return std::nullopt;
      steps.push_back(StepOf(roots, current));
      current = nullptr;
      break;
    }
    steps.push_back(StepOf(ChildObjects(parent->gameObject()), current));
    current = parent->gameObject();
  }
  if (root && current != root) return std::nullopt;
  std::string path;
  // The climb collected the steps from the object upwards, so "Door", "Body" become "Body/Door"
  // here. The template root has no steps and gives an empty path, which differs from the nullopt
  // of an object outside the scope.
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
    if (!path.empty()) path += '/';
    path += *it;
  }
  return path;
}

// --- JsonFieldReader -----------------------------------------------------------------------

JsonFieldReader::JsonFieldReader(const Json& fields, std::string file, std::string pointer, std::string owner,
                                 const ObjectScope* scope)
    : file(std::move(file)), owner(std::move(owner)), scope(scope) {
  // The bottom frame stands for the whole value and has no field name. `fields` is held by
  // pointer, so it must outlive the reader.
  frames.push_back({&fields, std::move(pointer), "", {}});
}

void JsonFieldReader::FailText(std::string_view what) {
  // Callers leave the visited value untouched, hence the closing words. A typical message is:
  // car.json: /root/components/0/fields/speed: field 'speed' of component Car: expects a number,
  // got a string; it keeps its default.
  ++errorCount;
  const Frame& f = frames.back();
  std::string field = f.field.empty() ? std::string() : Str(" field '", f.field, "'");
  Log::Error(Str(file, ": ", f.pointer.empty() ? "/" : f.pointer, ":", field, " of ", owner, ": ", what,
                 "; it keeps its default"));
}

void JsonFieldReader::Fail(std::string_view expected) {
  FailText(Str("expects ", expected, ", got ", KindOfJson(Node())));
}

bool JsonFieldReader::EnterField(const char* name) {
  Frame& top = frames.back();
  // Recorded before the lookup, and a missing key returns false without an error, so the member
  // keeps its default. LeaveField() is due after a true result; a false one has pushed no frame.
  top.visited.insert(name);
  if (!top.node->is_object()) return false;
  auto it = top.node->find(name);
  if (it == top.node->end()) return false;
  std::string fieldName = top.field.empty() ? std::string(name) : Str(top.field, ".", name);
  // The new frame is built in full before the push, as growing `frames` may move the frame that
  // `top` refers to.
  frames.push_back({&*it, Str(top.pointer, "/", PointerStep(name)), std::move(fieldName), {}});
  return true;
}

void JsonFieldReader::LeaveField() { frames.pop_back(); }

bool JsonFieldReader::BeginObject() {
  if (!Node().is_object()) {
    Fail("an object");
    return false;
  }
  return true;
}

void JsonFieldReader::EndObject() {
  Frame& top = frames.back();
  // Keys that no EnterField() asked for are reported as warnings. They do not raise errorCount, so
  // Validate() still accepts the file.
  for (auto it = top.node->begin(); it != top.node->end(); ++it) {
    if (top.visited.count(it.key())) continue;
    ++warningCount;
    Log::Warning(Str(file, ": ", top.pointer, "/", PointerStep(it.key()), ": ", owner, " has no field '", it.key(),
                     "'; it is ignored (misspelt or removed?)"));
  }
}

bool JsonFieldReader::BeginArray(size_t& size) {
  if (!Node().is_array()) {
    Fail("an array");
    return false;
  }
  size = Node().size();
  return true;
}

bool JsonFieldReader::EnterElement(size_t index) {
  const Frame& top = frames.back();
  if (index >= top.node->size()) return false;
  frames.push_back({&(*top.node)[index], Str(top.pointer, "/", index), Str(top.field, "[", index, "]"), {}});
  return true;
}

void JsonFieldReader::LeaveElement() { frames.pop_back(); }
void JsonFieldReader::EndArray() {}

void JsonFieldReader::VisitBool(bool& value) {
  if (Node().is_boolean())
    value = Node().get<bool>();
  else
    Fail("true or false");
}

void JsonFieldReader::VisitInteger(int64_t& value, int64_t min, int64_t max) {
  const Json& n = Node();
  int64_t v = 0;
  // The unsigned case must come first, because is_number_integer() is true for unsigned values
  // too. Comparing before the cast keeps a value above the int64 range from turning negative.
  if (n.is_number_unsigned()) {
    uint64_t u = n.get<uint64_t>();
    if (u > static_cast<uint64_t>(max)) {
      FailText(Str("value ", u, " is out of range [", min, ", ", max, "]"));
      return;
    }
    v = static_cast<int64_t>(u);
  } else if (n.is_number_integer()) {
    v = n.get<int64_t>();
  } else if (n.is_number_float() && std::floor(n.get<double>()) == n.get<double>() &&
             std::fabs(n.get<double>()) < 9.2e18) {
    // A whole number written as 3.0 is accepted and 3.5 is refused. The bound of 9.2e18 lies just
    // under 2^63, so the cast cannot overflow.
    v = static_cast<int64_t>(n.get<double>());
  } else {
    Fail("an integer");
    return;
  }
  if (v < min || v > max) {
    FailText(Str("value ", v, " is out of range [", min, ", ", max, "]"));
    return;
  }
  value = v;
}

void JsonFieldReader::VisitFloat(double& value) {
  if (Node().is_number())
    value = Node().get<double>();
  else
    Fail("a number");
}

void JsonFieldReader::VisitString(std::string& value) {
  if (Node().is_string())
    value = Node().get<std::string>();
  else
    Fail("a string");
}

bool JsonFieldReader::ReadFloats(float* out, int count, bool allowObject) {
  const Json& n = Node();
  static const char* keys[4] = {"x", "y", "z", "w"};
  // All elements are checked before the first is written, so a failed read leaves `out` as it was.
  // Logging is left to the caller, which knows the accepted forms.
  if (n.is_array() && static_cast<int>(n.size()) == count) {
    for (int i = 0; i < count; ++i)
      if (!n[i].is_number()) return false;
    for (int i = 0; i < count; ++i) out[i] = n[i].get<float>();
    return true;
  }
  if (allowObject && n.is_object()) {
    // An object may name just some of the components: {"y": 5} over (1, 2, 3) gives (1, 5, 3),
    // because callers seed `out` with the present value. An unknown key or a value that is not a
    // number refuses the whole object.
    for (auto it = n.begin(); it != n.end(); ++it) {
      bool known = false;
      for (int i = 0; i < count; ++i) known = known || it.key() == keys[i];
      if (!known || !it->is_number()) return false;
    }
    for (int i = 0; i < count; ++i)
      if (auto it = n.find(keys[i]); it != n.end()) out[i] = it->get<float>();
    return true;
  }
  return false;
}

void JsonFieldReader::VisitVector2(Vector2& value) {
  float f[2] = {value.x, value.y};
  if (!ReadFloats(f, 2, true)) return Fail("[x, y]");
  value = {f[0], f[1]};
}

void JsonFieldReader::VisitVector3(Vector3& value) {
  float f[3] = {value.x, value.y, value.z};
  if (!ReadFloats(f, 3, true)) return Fail("[x, y, z]");
  value = {f[0], f[1], f[2]};
}

void JsonFieldReader::VisitVector4(Vector4& value) {
  float f[4] = {value.x, value.y, value.z, value.w};
  if (!ReadFloats(f, 4, true)) return Fail("[x, y, z, w]");
  value = {f[0], f[1], f[2], f[3]};
}

void JsonFieldReader::VisitQuaternion(Quaternion& value) {
  float f[4] = {value.x, value.y, value.z, value.w};
  // The length decides the meaning: three numbers are Euler degrees, four are the quaternion
  // itself. An object with x, y, z or w sets quaternion components, never degrees.
  if (Node().is_array() && Node().size() == 3) {
    if (!ReadFloats(f, 3, false)) return Fail("Euler degrees [x, y, z] or [x, y, z, w]");
    value = Quaternion::Euler(f[0], f[1], f[2]);
    return;
  }
  if (!ReadFloats(f, 4, true)) return Fail("Euler degrees [x, y, z] or [x, y, z, w]");
  value = Quaternion(f[0], f[1], f[2], f[3]);
}

void JsonFieldReader::VisitColor(Color& value) {
  const Json& n = Node();
  if (n.is_string()) {
    Color c;
    if (!Color::TryParseHtml(n.get<std::string>(), c))
      return FailText(Str("'", n.get<std::string>(), "' is not a colour; write \"#RRGGBB\" or \"#RRGGBBAA\""));
    value = c;
    return;
  }
  // Alpha starts at 1 and not at the present value, so [r, g, b] gives an opaque colour. Objects
  // such as {"r": 1} are not accepted here.
  float f[4] = {value.r, value.g, value.b, 1.0f};
  bool ok = n.is_array() && n.size() == 3 ? ReadFloats(f, 3, false) : ReadFloats(f, 4, false);
  if (!ok) return Fail("\"#RRGGBB[AA]\" or [r, g, b, a]");
  value = Color(f[0], f[1], f[2], f[3]);
}

void JsonFieldReader::VisitRef(Object*& target, const RefKind& kind) {
  const Json& n = Node();
  // JSON null clears the reference, while the failures logged below leave the target as it was.
  if (n.is_null()) {
    target = nullptr;
    return;
  }
  std::string path, typeName;
  int index = 0;
  bool byInstance = false;
  uint64_t instance = 0;
  if (n.is_string()) {
    path = n.get<std::string>();
  } else if (n.is_object() && n.contains("path") && n["path"].is_string()) {
    path = n["path"].get<std::string>();
    if (auto t = n.find("type"); t != n.end()) {
      if (!t->is_string()) return Fail("{\"path\": \"A/B\", \"type\": \"ComponentName\"}");
      typeName = t->get<std::string>();
    }
    if (auto i = n.find("index"); i != n.end()) {
      if (!i->is_number_integer() || i->get<int64_t>() < 0) return Fail("{\"path\": .., \"index\": n >= 0}");
      index = static_cast<int>(i->get<int64_t>());
    }
  } else if (n.is_object() && n.contains("instance") && n["instance"].is_number_unsigned()) {
    byInstance = true;
    instance = n["instance"].get<uint64_t>();
  } else {
    return Fail("an object path \"A/B\" or {\"path\": \"A/B\", \"type\": \"ComponentName\"}");
  }
  // No live objects are consulted during validation: the path is checked against the forms of the
  // file through refChecker, and `target` is not touched. Instance references pass unchecked.
  if (validateOnly) {
    if (refChecker && !byInstance)
      if (std::string problem = refChecker(path, typeName); !problem.empty()) FailText(problem);
    return;
  }
  if (!scope) return FailText("references to objects work only inside templates and scenes");

  Object* found = nullptr;
  if (byInstance) {
    if (!scope->allowInstanceRefs) return FailText("instance references work only when copying live objects");
    found = FindInstance(instance);
    if (!found) {
      target = nullptr;  // the outside object is gone: a null ref, as for the original
      return;
    }
    // The id may be that of a component where the field wants a GameObject; its owner is taken
    // then.
    if (!kind.accepts(found)) {
      if (auto* c = dynamic_cast<Component*>(found); c && kind.wantsGameObject) found = c->gameObject();
    }
  } else {
    GameObject* go = scope->Resolve(path);
    if (!go) return FailText(Str("no object at path '", path, "' in this file"));
    if (kind.wantsGameObject)
      found = go;
    else
      found = kind.pick(go, typeName, index);
    if (!found)
      return FailText(Str("object '", path, "' has no ", typeName.empty() ? std::string(kind.typeName) : typeName,
                          " component", index > 0 ? Str(" number ", index) : std::string()));
  }
  // Both routes end in this check, and `target` is assigned after it, so a reference of the wrong
  // type never reaches the member.
  if (!kind.accepts(found)) return FailText(Str("the referenced object is not a ", kind.typeName));
  target = found;
}

void JsonFieldReader::VisitAsset(std::shared_ptr<Asset>& asset, const AssetKind& kind) {
  const Json& n = Node();
  if (n.is_null()) {
    asset = nullptr;
    return;
  }
  if (!n.is_string()) return Fail(Str("a resource path of a ", kind.typeName));
  // Validation checks the form of the value but loads nothing, so a path to a missing asset is
  // reported when the fields are filled.
  if (validateOnly) return;
  const std::string path = n.get<std::string>();
  auto loaded = Resources::LoadAs(path, kind);
  if (!loaded) return FailText(Str("the ", kind.typeName, " '", path, "' could not be loaded (see above)"));
  asset = std::move(loaded);
}

// --- JsonFieldWriter -----------------------------------------------------------------------

JsonFieldWriter::JsonFieldWriter(const ObjectScope* scope) : scope(scope) {}

bool JsonFieldWriter::EnterField(const char* name) {
  // operator[] adds the key with a null value, and turns a node that is still null into an object,
  // so a visited field appears in the output even if nothing is written to it.
  Json& child = Node()[name];
  stack.push_back(&child);
  return true;
}
void JsonFieldWriter::LeaveField() { stack.pop_back(); }
bool JsonFieldWriter::BeginObject() {
  Node() = Json::object();
  return true;
}
void JsonFieldWriter::EndObject() {}
bool JsonFieldWriter::BeginArray(size_t& /*size*/) {
  Node() = Json::array();
  return true;
}
bool JsonFieldWriter::EnterElement(size_t /*index*/) {
  // The pointer taken to the new element holds until the next push_back on the array, and
  // LeaveElement() has popped it by then.
  Node().push_back(nullptr);
  stack.push_back(&Node().back());
  return true;
}
void JsonFieldWriter::LeaveElement() { stack.pop_back(); }
void JsonFieldWriter::EndArray() {}
void JsonFieldWriter::VisitBool(bool& value) { Node() = value; }
void JsonFieldWriter::VisitInteger(int64_t& value, int64_t /*min*/, int64_t /*max*/) { Node() = value; }
void JsonFieldWriter::VisitFloat(double& value) { Node() = value; }
void JsonFieldWriter::VisitString(std::string& value) { Node() = value; }
void JsonFieldWriter::VisitVector2(Vector2& v) { Node() = Json::array({v.x, v.y}); }
void JsonFieldWriter::VisitVector3(Vector3& v) { Node() = Json::array({v.x, v.y, v.z}); }
void JsonFieldWriter::VisitVector4(Vector4& v) { Node() = Json::array({v.x, v.y, v.z, v.w}); }
// Four numbers, never three, as the reader takes three for Euler degrees.
void JsonFieldWriter::VisitQuaternion(Quaternion& q) { Node() = Json::array({q.x, q.y, q.z, q.w}); }
void JsonFieldWriter::VisitColor(Color& c) { Node() = Json::array({c.r, c.g, c.b, c.a}); }

void JsonFieldWriter::VisitRef(Object*& target, const RefKind& kind) {
  Node() = nullptr;
  if (!target) return;
  auto* component = dynamic_cast<Component*>(target);
  GameObject* go = component ? component->gameObject() : dynamic_cast<GameObject*>(target);
  std::optional<std::string> path = scope && go ? scope->PathOf(go) : std::nullopt;
  if (path) {
    // An object has a single Transform, so the path alone identifies it, as it does for a
    // GameObject.
    if (kind.wantsGameObject || kind.wantsTransform || !component) {
      Node() = *path;
      return;
    }
    int index = 0;
    // Counts earlier components of the same type on the object: the third Wheel gets index 2. For
    // the first the key is left out, which the reader takes as 0.
    for (const auto& c : go->Components()) {
      if (c.get() == component) break;
      if (kind.accepts(c.get()) && c->TypeName() == component->TypeName()) ++index;
    }
    Json ref = {{"path", *path}, {"type", component->TypeName()}};
    if (index > 0) ref["index"] = index;
    Node() = std::move(ref);
    return;
  }
  // Reached for targets outside the scope. When live objects are copied these are named by id, so
  // the copy refers to the same outside object.
  if (scope && scope->allowInstanceRefs) {
    Node() = Json{{"instance", target->GetInstanceID()}};
    return;
  }
  Log::Warning(Str("JsonFieldWriter: a reference to '", go ? go->name() : target->name(),
                   "' lies outside the objects written; it is written as null"));
}

void JsonFieldWriter::VisitAsset(std::shared_ptr<Asset>& asset, const AssetKind& /*kind*/) {
  Node() = nullptr;
  if (!asset) return;
  // Assets are written by path, not by content, so one without a path could not be found again on
  // reading.
  if (asset->resourcePath().empty()) {
    Log::Warning(Str("JsonFieldWriter: asset '", asset->name(), "' was made in code and has no resource path; ",
                     "it is written as null"));
    return;
  }
  Node() = asset->resourcePath();
}

// --- Object trees --------------------------------------------------------------------------

namespace {

// The transform and flags of an object form, read and written with the field visitors.
struct ObjectProps {
  std::string name = "GameObject";
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  Vector3 position;
  Quaternion rotation = Quaternion::identity();
  Vector3 scale = Vector3::one();
  // One list of keys serves reading and writing, so the two stay in step. The defaults above apply
  // to keys that a form leaves out.
  void Reflect(FieldVisitor& v) {
    v("name", name);
    v("tag", tag);
    v("layer", layer);
    v("active", active);
    v("position", position);
    v("rotation", rotation);
    v("scale", scale);
  }
};

// Reads an object form's own keys; "components" and "children" are checked by the caller.
struct ObjectFormKeys {
  ObjectProps* props;
  void Reflect(FieldVisitor& v) {
    props->Reflect(v);
    // Entering and leaving at once marks the key as visited; otherwise EndObject() would warn that
    // it is unknown.
    v.EnterField("components") ? v.LeaveField() : void();
    v.EnterField("children") ? v.LeaveField() : void();
    v.EnterField("template") ? v.LeaveField() : void();
  }
};

// The resource path of the template an object form copies, or null for a plain form.
const Json* TemplateOf(const Json& desc) {
  if (!desc.is_object()) return nullptr;
  auto it = desc.find("template");
  return it != desc.end() ? &*it : nullptr;
}

// Templates being checked, innermost last: one that copies itself, directly or through
// others, would never finish loading.
std::vector<std::string>& TemplatesInCheck() {
  static std::vector<std::string> paths;
  return paths;
}

// Loads the template a form copies; null (logged) when it cannot be used. `pointer` and `file`
// place the form in messages.
std::shared_ptr<Prefab> LoadCopiedTemplate(const Json& path, const std::string& file, const std::string& pointer) {
  if (!path.is_string() || path.get<std::string>().empty()) {
    Log::Error(Str(file, ": ", pointer, "/template: expects the resource path of an object template, got ",
                   KindOfJson(path)));
    return nullptr;
  }
  const std::string name = path.get<std::string>();
  auto& inCheck = TemplatesInCheck();
  if (std::find(inCheck.begin(), inCheck.end(), name) != inCheck.end()) {
    Log::Error(Str(file, ": ", pointer, "/template: '", name, "' copies itself (through the templates it copies)"));
    return nullptr;
  }
  // The name is listed just while its template loads. If A copies B and B copies A, the second
  // request for A finds it here and fails, yet two copies of A side by side are accepted.
  inCheck.push_back(name);
  auto prefab = Resources::Load<Prefab>(name);
  inCheck.pop_back();
  if (!prefab)
    Log::Error(Str(file, ": ", pointer, "/template: no object template '", name, "' could be loaded (see above)"));
  return prefab;
}

struct ComponentFormKeys {
  void Reflect(FieldVisitor& v) {
    for (const char* key : {"type", "enabled", "fields"})
      if (v.EnterField(key)) v.LeaveField();
  }
};

}  // namespace

ObjectTreeLoader::ObjectTreeLoader(const Json& objects, std::string file, std::string pointer) : file(std::move(file)) {
  // The kind of document is told by its shape: an array is a scene with any number of roots,
  // anything else a template with one. This decides how CheckPath() starts.
  if (objects.is_array()) {
    isScene = true;
    for (size_t i = 0; i < objects.size(); ++i) Flatten(objects[i], Str(pointer, "/", i), -1, 1);
  } else {
    Flatten(objects, pointer, -1, 1);
  }
}

void ObjectTreeLoader::Flatten(const Json& desc, const std::string& pointer, int parent, int depth) {
  if (depth > kMaxDepth) {
    if (!tooDeep)
      Log::Error(Str(file, ": objects nest deeper than ", kMaxDepth, " levels (at depth ", depth, ", under ",
                     pointer.substr(0, 120), pointer.size() > 120 ? "..." : "",
                     "); the file is refused. Flatten the tree: ", kMaxDepth, " levels is the most a file may hold"));
    tooDeep = true;
    ++errorCount;
    return;
  }
  // A parent is appended before its children, so root A with children B and C gives the parents
  // -1, 0, 0, and CreateNext() has handled a parent before it reaches the child. Forms that are
  // not objects get an entry too, so Validate() can report them.
  entries.push_back({&desc, pointer, parent});
  int self = static_cast<int>(entries.size()) - 1;
  if (!desc.is_object()) return;
  if (auto c = desc.find("components"); c != desc.end() && c->is_array()) componentCount += c->size();
  if (auto ch = desc.find("children"); ch != desc.end() && ch->is_array())
    for (size_t i = 0; i < ch->size() && !tooDeep; ++i) Flatten((*ch)[i], Str(pointer, "/children/", i), self, depth + 1);
}

namespace {
std::string FormName(const Json& desc) {
  // The fallback must equal the default name in ObjectProps, or a path checked here would not
  // match the object created.
  auto it = desc.find("name");
  return it != desc.end() && it->is_string() ? it->get<std::string>() : std::string("GameObject");
}
}  // namespace

// The same walk as ObjectScope::Resolve, over the file's forms instead of live objects.
std::string ObjectTreeLoader::CheckPath(std::string_view path, std::string_view typeName) const {
  // Must follow the rules of Step(), or validation would accept paths that fail on the live
  // objects, or refuse good ones.
  auto pick = [](const std::vector<const Json*>& candidates, std::string_view step) -> const Json* {
    if (step.size() > 1 && step[0] == '#') {
      size_t index = 0;
      for (char c : step.substr(1)) {
        if (c < '0' || c > '9') return nullptr;
        index = index * 10 + static_cast<size_t>(c - '0');
      }
      return index < candidates.size() ? candidates[index] : nullptr;
    }
    for (const Json* c : candidates)
      if (FormName(*c) == step) return c;
    return nullptr;
  };
  auto childrenOf = [](const Json* desc) {
    std::vector<const Json*> out;
    if (auto ch = desc->find("children"); ch != desc->end() && ch->is_array())
      for (const Json& c : *ch)
        if (c.is_object()) out.push_back(&c);
    return out;
  };
  std::vector<const Json*> tops;
  for (const Entry& e : entries)
    if (e.parent < 0 && e.desc->is_object()) tops.push_back(e.desc);
  const Json* current = nullptr;
  // A template path starts from the root, so an empty one is valid; a scene path has to pick a
  // root first.
  if (!isScene) {
    if (tops.empty()) return "the template has no root object";
    current = tops.front();
  } else if (path.empty()) {
    return "an empty path names no object in a scene; start with a root object's name";
  }
  std::string_view rest = path;
  bool first = isScene;
  while (!rest.empty()) {
    size_t slash = rest.find('/');
    std::string_view step = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    current = first ? pick(tops, step) : pick(childrenOf(current), step);
    first = false;
    if (!current) return Str("no object at path '", path, "' in this file");
  }
  // Without a type name the path alone is confirmed. Whether the object carries a component that
  // fits the field shows when the field is filled.
  if (typeName.empty()) return {};
  if (auto comps = current->find("components"); comps != current->end() && comps->is_array())
    for (const Json& c : *comps)
      if (c.is_object() && c.value("type", std::string()) == typeName) return {};
  return Str("object '", path, "' has no ", typeName, " component in this file");
}

bool ObjectTreeLoader::Validate() {
  if (tooDeep) return false;
  int errors = 0;
  // Goes on after an error, so that one run reports as many as it can. Values read here land in
  // throwaway objects.
  for (const Entry& e : entries) {
    const Json& desc = *e.desc;
    if (!desc.is_object()) {
      Log::Error(Str(file, ": ", e.pointer, ": an object form must be a JSON object, got ", KindOfJson(desc)));
      ++errors;
      continue;
    }
    ObjectProps props;
    ObjectFormKeys keys{&props};
    JsonFieldReader reader(desc, file, e.pointer, "an object", nullptr);
    reader.Read(keys);
    errors += reader.errors();
    if (props.layer < 0 || props.layer > 31) {
      Log::Error(Str(file, ": ", e.pointer, "/layer: layer ", props.layer, " is out of range; layers are 0 to 31"));
      ++errors;
    }
    if (const Json* copied = TemplateOf(desc)) {
      if (desc.contains("components") || desc.contains("children")) {
        Log::Error(Str(file, ": ", e.pointer, ": a copy of a template takes its components and children from the ",
                       "template; remove \"components\" and \"children\" or the \"template\" key"));
        ++errors;
      }
      // Loading the template now brings a missing or self-copying one to light before this loader
      // has created an object.
      if (!LoadCopiedTemplate(*copied, file, e.pointer)) ++errors;
      continue;
    }
    if (auto ch = desc.find("children"); ch != desc.end() && !ch->is_array()) {
      Log::Error(Str(file, ": ", e.pointer, "/children: expects an array of objects, got ", KindOfJson(*ch)));
      ++errors;
    }
    auto comps = desc.find("components");
    if (comps == desc.end()) continue;
    if (!comps->is_array()) {
      Log::Error(Str(file, ": ", e.pointer, "/components: expects an array of components, got ", KindOfJson(*comps)));
      ++errors;
      continue;
    }
    for (size_t i = 0; i < comps->size(); ++i) {
      const Json& c = (*comps)[i];
      std::string pointer = Str(e.pointer, "/components/", i);
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
        Log::Error(Str(file, ": ", pointer, ": a component must be {\"type\": \"Name\", \"fields\": {...}}"));
        ++errors;
        continue;
      }
      const std::string type = c["type"].get<std::string>();
      ComponentFormKeys formKeys;
      JsonFieldReader formReader(c, file, pointer, Str("component ", type), nullptr);
      formReader.Read(formKeys);
      if (auto en = c.find("enabled"); en != c.end() && !en->is_boolean()) {
        Log::Error(Str(file, ": ", pointer, "/enabled: expects true or false, got ", KindOfJson(*en)));
        ++errors;
      }
      // A detached component is made just to visit its fields with their real types and ranges. In
      // validate-only mode the reader gives it no live references or assets, and it is destroyed
      // at the end of the iteration.
      std::unique_ptr<Component> probe = ComponentRegistry::Make(type);
      if (!probe) {
        Log::Error(Str(file, ": ", pointer, "/type: unknown component type '", type,
                       "'; register it with ENGINE_REGISTER_COMPONENT(", type, ") and link its library"));
        ++errors;
        continue;
      }
      if (auto f = c.find("fields"); f != c.end()) {
        JsonFieldReader reader(*f, file, pointer + "/fields", Str("component ", type), nullptr);
        reader.SetValidateOnly(true, [this](std::string_view path, std::string_view typeName) {
          return CheckPath(path, typeName);
        });
        reader.Read(*probe);
        errors += reader.errors();
      }
    }
  }
  errorCount += errors;
  return errors == 0;
}

GameObject* ObjectTreeLoader::CreateNext(Transform* topParent) {
  if (AllCreated()) return nullptr;
  // The size of `created` is the index of the next entry, so a call that takes an entry must
  // append exactly one element, null on failure, here or in CreateCopy(). Otherwise children would
  // look up the wrong parent.
  const Entry& e = entries[created.size()];
  if (const Json* copied = TemplateOf(*e.desc)) return CreateCopy(e, *copied, topParent);
  ObjectProps props;
  if (e.desc->is_object()) {
    ObjectFormKeys keys{&props};
    JsonFieldReader reader(*e.desc, file, e.pointer, "an object", nullptr);
    reader.Read(keys);
    errorCount += reader.errors();
  }
  GameObject* go = GameObject::Create(props.name);
  if (!go) {
    created.push_back(nullptr);
    return nullptr;
  }
  const bool top = e.parent < 0;
  // Deactivate before anything is attached so that no hook runs until the load activates it.
  if (top && holdTopsInactive)
    go->SetActive(false);
  else if (!props.active)
    go->SetActive(false);
  Transform* parent = top ? topParent : (created[e.parent] ? created[e.parent]->transform() : nullptr);
  if (parent) go->transform()->SetParent(parent, false);
  // The file's own flag is kept because a held root is inactive at this point; activation reads it
  // later.
  if (top) topsActive.push_back(props.active);
  go->transform()->SetLocalPosition(props.position);
  go->transform()->SetLocalRotation(props.rotation);
  go->transform()->SetLocalScale(props.scale);
  go->SetTag(props.tag);
  if (props.layer >= 0 && props.layer <= 31) go->SetLayer(props.layer);

  if (auto comps = e.desc->is_object() ? e.desc->find("components") : e.desc->end();
      e.desc->is_object() && comps != e.desc->end() && comps->is_array()) {
    for (size_t i = 0; i < comps->size(); ++i) {
      const Json& c = (*comps)[i];
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) continue;
      const std::string type = c["type"].get<std::string>();
      Component* component = ComponentRegistry::Create(type, go);
      if (!component) {
        Log::Error(Str(file, ": ", e.pointer, "/components/", i, "/type: unknown component type '", type,
                       "'; the object is created without it"));
        ++errorCount;
        continue;
      }
      if (auto en = c.find("enabled"); en != c.end() && en->is_boolean() && !en->get<bool>())
        component->SetEnabled(false);
      // Fields are queued and not read yet, since a reference may name an object later in the
      // file. The entry points at the JSON of the fields.
      if (auto f = c.find("fields"); f != c.end())
        pending.push_back({component, &*f, Str(e.pointer, "/components/", i, "/fields"), type});
    }
  }
  if (top) tops.push_back(go);
  created.push_back(go);
  return go;
}

// The whole copy is made and filled here, its references resolved inside it; the form's own
// keys, where given, replace those of the template's root.
GameObject* ObjectTreeLoader::CreateCopy(const Entry& e, const Json& path, Transform* topParent) {
  const bool top = e.parent < 0;
  ObjectProps props;
  ObjectFormKeys keys{&props};
  JsonFieldReader reader(*e.desc, file, e.pointer, "an object", nullptr);
  reader.Read(keys);
  errorCount += reader.errors();
  auto prefab = LoadCopiedTemplate(path, file, e.pointer);
  GameObject* root = nullptr;
  bool active = true;
  if (prefab) {
    // The nested loader is finished within this call, because its queue points into the template's
    // document, which `prefab` keeps alive here. One step of the outer load can therefore create a
    // whole tree.
    ObjectTreeLoader copy(prefab->Document().json["root"], prefab->file(), "/root");
    copy.holdTopsInactive = true;
    Transform* parent = top ? topParent : (created[e.parent] ? created[e.parent]->transform() : nullptr);
    while (!copy.AllCreated()) copy.CreateNext(parent);
    if (!copy.Tops().empty() && copy.Tops().front()) {
      root = copy.Tops().front();
      active = copy.TopsActive().front();
      // References inside the template resolve from its own root, so two copies in one scene each
      // refer to their own parts.
      ObjectScope scope = ObjectScope::ForTemplate(root);
      while (copy.FillNext(scope)) {
      }
    }
    errorCount += copy.errors();
  }
  if (!root) {
    ++errorCount;
    created.push_back(nullptr);
    return nullptr;
  }
  const Json& desc = *e.desc;
  // contains() is asked because `props` also holds defaults: without it, a form lacking "scale"
  // would reset the template's scale to (1, 1, 1).
  if (desc.contains("name")) root->SetName(props.name);
  if (desc.contains("tag")) root->SetTag(props.tag);
  if (desc.contains("layer") && props.layer >= 0 && props.layer <= 31) root->SetLayer(props.layer);
  if (desc.contains("position")) root->transform()->SetLocalPosition(props.position);
  if (desc.contains("rotation")) root->transform()->SetLocalRotation(props.rotation);
  if (desc.contains("scale")) root->transform()->SetLocalScale(props.scale);
  if (desc.contains("active")) active = props.active;
  // The copy was held inactive while it was made; a held top waits for the load to activate it.
  if (top) {
    topsActive.push_back(active);
    tops.push_back(root);
  }
  // A copy below another object, or a root that is not held, gets its state now. A held root
  // waits, with its flag stored in `topsActive`.
  if (!(top && holdTopsInactive)) root->SetActive(active);
  created.push_back(root);
  return root;
}

bool ObjectTreeLoader::FillNext(const ObjectScope& scope) {
  if (nextPending >= pending.size()) return false;
  PendingFields& p = pending[nextPending++];
  // The component may have been destroyed since it was created; its entry is then skipped.
  if (Component* c = p.component.get()) {
    JsonFieldReader reader(*p.fields, file, p.pointer, Str("component ", p.typeName), &scope);
    reader.Read(*c);
    errorCount += reader.errors();
  }
  return nextPending < pending.size();
}

namespace {

Json WriteObject(GameObject* go, const ObjectScope& scope, int depth) {
  ObjectProps props;
  props.name = go->name();
  props.tag = go->tag();
  props.layer = go->layer();
  props.active = go->activeSelf();
  props.position = go->transform()->localPosition();
  props.rotation = go->transform()->localRotation();
  props.scale = go->transform()->localScale();
  JsonFieldWriter writer(&scope);
  Json out = writer.Write(props);
  Json components = Json::array();
  for (const auto& c : go->Components()) {
    // The Transform's values are already in `props`, and the loader sets them on the transform of
    // the object it creates.
    if (dynamic_cast<Transform*>(c.get())) continue;
    if (c->IsDestroying()) continue;
    if (!ComponentRegistry::Has(c->TypeName())) {
      Log::Warning(Str("Instantiate: component ", c->TypeName(), " on '", go->name(),
                       "' is not registered (ENGINE_COMPONENT / ENGINE_REGISTER_COMPONENT); the copy lacks it"));
      continue;
    }
    JsonFieldWriter fields(&scope);
    components.push_back({{"type", c->TypeName()}, {"enabled", c->enabled()}, {"fields", fields.Write(*c)}});
  }
  out["components"] = std::move(components);
  Json children = Json::array();
  // Every child, dying or not, so that "#n" path steps keep their meaning in the copy.
  if (depth >= ObjectTreeLoader::kMaxDepth && !go->transform()->Children().empty()) {
    // Depth counts from 1 as in Flatten(), which refuses a whole tree beyond kMaxDepth; cutting
    // here keeps the copy loadable.
    Log::Error(Str("Instantiate: '", go->name(), "' is ", depth, " levels deep; the copy leaves out what is below it"));
  } else {
    for (Transform* child : go->transform()->Children())
      children.push_back(WriteObject(child->gameObject(), scope, depth + 1));
  }
  out["children"] = std::move(children);
  return out;
}

}  // namespace

Json WriteObjectTree(GameObject* root) {
  if (!root) return nullptr;
  ObjectScope scope = ObjectScope::ForTemplate(root);
  // References within the tree are written as paths and so lead to the copy's own parts. Those to
  // the outside are written as instance ids and keep pointing at the same live objects.
  scope.allowInstanceRefs = true;
  return WriteObject(root, scope, 1);
}

}  // namespace engine
