// EventSystem: turns pointers (touches, the mouse as finger 0, scripted pointers) into
// interface events. Each frame, for each pointer, the topmost element that takes touches
// is found (raycastTarget graphics in draw order, canvases by sortingOrder, filtered by
// canvas groups, RectMask2D clips and IRaycastFilter components); events go to the
// nearest object at or above it with a handler for them.
//
// Order per pointer: enter/exit when the element under it changes; on press, down (and
// selection); while held, begin-drag once it moved pixelDragThreshold pixels from the
// press, then drag each frame it moves; on release, up to the pressed object, click when
// released over the object that took the press, end-drag. Screen points are pixels with
// the origin at the bottom-left, y up.
#pragma once

#include "engine/core/Reflect.h"
#include <functional>
#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/Vector2.h"

namespace engine {

class GameObject;
class EventSystem;

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };

struct PointerEventData {
  PointerEventData() = default;
  explicit PointerEventData(EventSystem* system) : eventSystem(system) {}

  EventSystem* eventSystem = nullptr;
  int pointerId = 0;
  Vector2 position;
  Vector2 delta;
  Vector2 pressPosition;
  PointerButton button = PointerButton::Left;
  bool dragging = false;
  bool eligibleForClick = false;
  bool useDragThreshold = true;
  int clickCount = 0;
  float clickTime = 0;
  // What the event system resolved for this pointer.
  Ref<GameObject> pointerEnter;
  Ref<GameObject> pointerPress;     // took the down (or the click) event
  Ref<GameObject> rawPointerPress;  // the element under the press
  Ref<GameObject> pointerDrag;
  Ref<GameObject> pointerCurrentRaycast;
  // Set by a handler that consumed the event (informational).
  bool used = false;
  void Use() { used = true; }
};

// Handler interfaces: a component implements any of them.
struct IEventSystemHandler {
  virtual ~IEventSystemHandler() = default;
};
struct IPointerDownHandler : virtual IEventSystemHandler {
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler : virtual IEventSystemHandler {
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler : virtual IEventSystemHandler {
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IPointerEnterHandler : virtual IEventSystemHandler {
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
struct IPointerExitHandler : virtual IEventSystemHandler {
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
struct IBeginDragHandler : virtual IEventSystemHandler {
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler : virtual IEventSystemHandler {
  virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler : virtual IEventSystemHandler {
  virtual void OnEndDrag(PointerEventData& e) = 0;
};
struct ISelectHandler : virtual IEventSystemHandler {
  virtual void OnSelect() = 0;
};
struct IDeselectHandler : virtual IEventSystemHandler {
  virtual void OnDeselect() = 0;
};
// A hit filter: an element whose object (or an ancestor's) component answers false is not
// hit at that point, and the touch goes on to what lies below.
struct IRaycastFilter {
  virtual ~IRaycastFilter() = default;
  virtual bool IsRaycastLocationValid(Vector2 screenPoint) = 0;
};

// One pointer as input gives it this frame.
struct PointerInput {
  int pointerId = 0;
  Vector2 position;
  bool pressed = false;
  PointerButton button = PointerButton::Left;
  bool isMouse = false;  // a hovering mouse gets enter/exit while not pressed
};

class EventSystem : public Component {
 public:
  ENGINE_COMPONENT(EventSystem)
  void Reflect(FieldVisitor& v) override {
    v("pixelDragThreshold", pixelDragThreshold);
  }

  // The enabled event system (the most recently enabled one), or null.
  static EventSystem* current();

  int pixelDragThreshold = 10;

  // --- Selection (an input field being edited).
  GameObject* currentSelectedGameObject() const { return selected.get(); }
  void SetSelectedGameObject(GameObject* object);

  // --- Input. Each frame the system reads the pointers from the input source (the
  // engine's touches and mouse) plus the scripted pointers below.
  // Scripted pointers stay as set until changed or removed (tests, demos, replays).
  void SetScriptedPointer(int pointerId, Vector2 position, bool pressed, PointerButton button = PointerButton::Left);
  void RemoveScriptedPointer(int pointerId);
  void ClearScriptedPointers();
  // Replaces where pointers come from; by default the engine's input (when built with it).
  using PointerSource = std::function<void(std::vector<PointerInput>&)>;
  void SetPointerSource(PointerSource source) { pointerSource = std::move(source); }
  // Reads input with `useInput` false to see scripted pointers only.
  void SetReadInput(bool useInput) { readInput = useInput; }

  // Runs one step of pointer processing now (the UISystem calls it each frame, before the
  // fixed steps), then raises OnProcessed.
  void Process();
  // Raised after each Process: what reads the frame's pointers (a movement stick) can hand
  // them on before the physics steps of the same frame.
  static inline Event<> OnProcessed;
  // The topmost element taking touches at `screenPoint`, or null.
  static GameObject* RaycastTopmost(Vector2 screenPoint);
  // Everything hit at `screenPoint`, topmost first.
  static std::vector<GameObject*> RaycastAll(Vector2 screenPoint);

  // True while some pointer is over an element (for game code that ignores UI touches).
  bool IsPointerOverGameObject(int pointerId = 0) const;
  // The state of a pressed (or hovering) pointer; null when the pointer is not known.
  const PointerEventData* GetPointer(int pointerId) const;

  // --- Sending events by hand (bubbling to the nearest handler, like the system does).
  template <class Handler>
  static GameObject* GetEventHandler(GameObject* object);
  template <class Handler>
  static bool Execute(GameObject* object, const std::function<void(Handler&)>& call);
  template <class Handler>
  static GameObject* ExecuteHierarchy(GameObject* object, const std::function<void(Handler&)>& call);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void ProcessPointer(const PointerInput& in, PointerEventData& state, bool wasPressed);
  void Release(PointerEventData& state, GameObject* over);
  void UpdateHover(PointerEventData& state, GameObject* over);

  std::map<int, PointerEventData> pointers;
  std::map<int, bool> pressedLastFrame;
  std::map<int, PointerInput> scripted;
  PointerSource pointerSource;
  bool readInput = true;
  Ref<GameObject> selected;
};

// ---------------------------------------------------------------------------------------

template <class Handler>
GameObject* EventSystem::GetEventHandler(GameObject* object) {
  for (GameObject* go = object; go;) {
    for (const auto& c : go->Components())
      if (c->isActiveAndEnabled() && dynamic_cast<Handler*>(c.get())) return go;
    Transform* p = go->transform()->parent();
    go = p ? p->gameObject() : nullptr;
  }
  return nullptr;
}

template <class Handler>
bool EventSystem::Execute(GameObject* object, const std::function<void(Handler&)>& call) {
  if (!object) return false;
  // Collect first: a handler may add or remove components.
  std::vector<Ref<Component>> targets;
  for (const auto& c : object->Components())
    if (c->isActiveAndEnabled() && dynamic_cast<Handler*>(c.get())) targets.emplace_back(c.get());
  for (const Ref<Component>& t : targets)
    if (Component* c = t.get(); c && c->isActiveAndEnabled()) call(*dynamic_cast<Handler*>(c));
  return !targets.empty();
}

template <class Handler>
GameObject* EventSystem::ExecuteHierarchy(GameObject* object, const std::function<void(Handler&)>& call) {
  GameObject* target = GetEventHandler<Handler>(object);
  if (target) Execute<Handler>(target, call);
  return target;
}

}  // namespace engine
