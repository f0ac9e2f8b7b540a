/*
 * Turns touches, the mouse and scripted pointers into interface events. Process gathers the
 * frame's inputs, lets go of pointers that vanished, then runs the rest through ProcessPointer,
 * which finds the object underneath and handles press, drag, release or hover. What a pointer
 * pressed, drags and hovers lives in its PointerEventData between frames, while pressedLastFrame
 * tells a new press from a held one. Both maps are keyed by pointer id and must gain and lose
 * entries together.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(EventSystem)

namespace {
std::vector<EventSystem*>& EnabledSystems() {
  static std::vector<EventSystem*> list;
  return list;
}

// Filters on the element and its ancestors up to the canvas all have to agree. They are
// asked whether or not they are enabled: a filter decides itself what being off means.
bool PassesFilters(GameObject* go, Vector2 p, GameObject* canvasObject) {
  for (Transform* t = go->transform(); t; t = t->parent()) {
    for (const auto& c : t->gameObject()->Components())
      if (auto* f = dynamic_cast<IRaycastFilter*>(c.get()); f && !f->IsRaycastLocationValid(p)) return false;
    // Tested after the filters, so those on the canvas object itself also have a say.
    if (t->gameObject() == canvasObject) break;
  }
  return true;
}
}  // namespace

// The most recently enabled system is current; when it is disabled, the one enabled before it
// takes over again.
EventSystem* EventSystem::current() {
  auto& list = EnabledSystems();
  return list.empty() ? nullptr : list.back();
}

void EventSystem::OnEnable() {
  UISystem::Ensure();
  auto& list = EnabledSystems();
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void EventSystem::OnDisable() { std::erase(EnabledSystems(), this); }
void EventSystem::OnDestroy() { std::erase(EnabledSystems(), this); }

// Both lists are walked from the end, putting the last canvas and its last graphic first.
// RaycastTopmost relies on this order when it takes the front hit.
std::vector<GameObject*> EventSystem::RaycastAll(Vector2 p) {
  std::vector<GameObject*> hits;
  std::vector<UISystem::GraphicEntry> entries;
  std::vector<Canvas*> roots = UISystem::DrawRoots();
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
    entries.clear();
    UISystem::CollectGraphics(*it, entries);
    for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
      Graphic* g = e->graphic;
      if (!g->raycastTarget) continue;
      // The clip edges count as inside.
      if (e->clipped && !(p.x >= e->clip.xMin() && p.x <= e->clip.xMax() && p.y >= e->clip.yMin() && p.y <= e->clip.yMax()))
        continue;
      RectTransform* rt = g->rectTransform();
      if (!rt || !rt->ContainsScreenPoint(p)) continue;
      GameObject* go = g->gameObject();
      if (!CanvasGroup::For(go).blocksRaycasts) continue;
      if (!PassesFilters(go, p, (*it)->gameObject())) continue;
      hits.push_back(go);
    }
  }
  return hits;
}

GameObject* EventSystem::RaycastTopmost(Vector2 p) {
  std::vector<GameObject*> hits = RaycastAll(p);
  return hits.empty() ? nullptr : hits.front();
}

// The new selection is stored before any handler runs, so OnDeselect already sees it. If that
// handler selects something else, the check before OnSelect fails and the overtaken object is not
// told it was selected.
void EventSystem::SetSelectedGameObject(GameObject* object) {
  if (selected.get() == object) return;
  Ref<GameObject> old = selected;
  selected.Reset(object);
  if (old) Execute<IDeselectHandler>(old.get(), [](IDeselectHandler& h) { h.OnDeselect(); });
  if (object && selected.get() == object) Execute<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
}

// The entry stays in force for later Process calls until it is replaced or removed, so a scripted
// press is held until a call with pressed false. Removing it while pressed also releases it, at
// its last position, unless another input carries the same id.
void EventSystem::SetScriptedPointer(int pointerId, Vector2 position, bool pressed, PointerButton button) {
  PointerInput in;
  in.pointerId = pointerId;
  in.position = position;
  in.pressed = pressed;
  in.button = button;
  scripted[pointerId] = in;
}
void EventSystem::RemoveScriptedPointer(int pointerId) { scripted.erase(pointerId); }
void EventSystem::ClearScriptedPointers() { scripted.clear(); }

const PointerEventData* EventSystem::GetPointer(int pointerId) const {
  auto it = pointers.find(pointerId);
  return it == pointers.end() ? nullptr : &it->second;
}

// Answers from the last processed position, not from a fresh raycast.
bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  const PointerEventData* p = GetPointer(pointerId);
  return p && p->pointerCurrentRaycast.alive();
}

void EventSystem::Process() {
  std::vector<PointerInput> inputs;
  // A pointerSource replaces device input entirely, even when it supplies no pointers.
  if (pointerSource) {
    pointerSource(inputs);
  } else if (readInput) {
    for (int i = 0; i < Input::touchCount(); ++i) {
      Touch t = Input::GetTouch(i);
      PointerInput in;
      in.pointerId = t.fingerId;
      in.position = t.position;
      in.pressed = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
      inputs.push_back(in);
    }
    // A desktop mouse also hovers (enter/exit) while no button is down.
    Engine* engine = Engine::Current();
    if (engine && !engine->config().headless && !Input::touchSupported() && Input::touchCount() == 0) {
      PointerInput in;
      in.pointerId = -1;
      Vector3 m = Input::mousePosition();
      in.position = Vector2(m.x, m.y);
      in.isMouse = true;
      inputs.push_back(in);
    }
  }
  // Scripted pointers are merged last, so they win over an input with the same id.
  for (const auto& [key, in] : scripted) {
    const auto id = key;  // a lambda may not capture a structured binding in every compiler
    auto same = std::find_if(inputs.begin(), inputs.end(), [&](const PointerInput& p) { return p.pointerId == id; });
    if (same != inputs.end())
      *same = in;
    else
      inputs.push_back(in);
  }

  // Pointers that vanished while pressed are released where they were last seen.
  for (auto it = pointers.begin(); it != pointers.end();) {
    bool present = std::any_of(inputs.begin(), inputs.end(), [&](const PointerInput& p) { return p.pointerId == it->first; });
    if (present) {
      ++it;
      continue;
    }
    // Release comes before the hover is cleared, so OnPointerUp and a possible click arrive before
    // OnPointerExit. Both need the pointer's state, which is erased only afterwards.
    if (pressedLastFrame[it->first]) Release(it->second, RaycastTopmost(it->second.position));
    UpdateHover(it->second, nullptr);
    pressedLastFrame.erase(it->first);
    it = pointers.erase(it);
  }

  for (const PointerInput& in : inputs) {
    // An existing entry is kept as it is, carrying the press and drag across frames. A new one
    // starts at the input's position, so its first delta is zero instead of a jump.
    auto [it, created] = pointers.try_emplace(in.pointerId, this);
    PointerEventData& st = it->second;
    if (created) {
      st.pointerId = in.pointerId;
      st.position = in.position;
    }
    // An unknown id reads as false, so a pointer that first appears already pressed counts as a
    // new press.
    bool wasPressed = pressedLastFrame[in.pointerId];
    ProcessPointer(in, st, wasPressed);
    pressedLastFrame[in.pointerId] = in.pressed;
  }
  OnProcessed.Invoke();
}

// Only the parts of the two parent chains below their nearest common ancestor are told. Moving
// from child A to child B of one panel exits A and enters B, while the panel hears nothing. With
// no object underneath there is no common ancestor, so the whole old chain exits. Both chains run
// from the innermost object outwards.
void EventSystem::UpdateHover(PointerEventData& st, GameObject* over) {
  GameObject* old = st.pointerEnter.get();
  if (old == over) return;
  std::vector<GameObject*> oldChain, newChain;
  for (GameObject* g = old; g; g = g->transform()->parent() ? g->transform()->parent()->gameObject() : nullptr)
    oldChain.push_back(g);
  for (GameObject* g = over; g; g = g->transform()->parent() ? g->transform()->parent()->gameObject() : nullptr)
    newChain.push_back(g);
  GameObject* common = nullptr;
  for (GameObject* g : newChain)
    if (std::find(oldChain.begin(), oldChain.end(), g) != oldChain.end()) {
      common = g;
      break;
    }
  // Set before the handlers run, so they already see the new object in pointerEnter.
  st.pointerEnter.Reset(over);
  for (GameObject* g : oldChain) {
    if (g == common) break;
    Execute<IPointerExitHandler>(g, [&](IPointerExitHandler& h) { h.OnPointerExit(st); });
  }
  for (GameObject* g : newChain) {
    if (g == common) break;
    Execute<IPointerEnterHandler>(g, [&](IPointerEnterHandler& h) { h.OnPointerEnter(st); });
  }
}

void EventSystem::ProcessPointer(const PointerInput& in, PointerEventData& st, bool wasPressed) {
  // Must come before the position is overwritten, since the old one is still needed here.
  st.delta = in.position - st.position;
  st.position = in.position;
  st.button = in.button;
  GameObject* over = RaycastTopmost(in.position);
  st.pointerCurrentRaycast.Reset(over);

  if (in.pressed && !wasPressed) {
    st.delta = Vector2::zero();
    st.pressPosition = in.position;
    st.rawPointerPress.Reset(over);
    st.eligibleForClick = true;
    st.dragging = false;
    // Set again at the start of a press and before OnPointerDown, so a handler that clears it
    // affects this press only.
    st.useDragThreshold = true;
    st.used = false;
    UpdateHover(st, over);
    // Pressing the selected object again keeps it selected. Clearing comes before OnPointerDown,
    // so a selection made by that handler survives.
    if (GetEventHandler<ISelectHandler>(over) != selected.get()) SetSelectedGameObject(nullptr);
    GameObject* pressed = ExecuteHierarchy<IPointerDownHandler>(over, [&](IPointerDownHandler& h) { h.OnPointerDown(st); });
    // With no taker for the press itself, the click handler is remembered instead, because Release
    // clicks only an object that matches pointerPress.
    if (!pressed) pressed = GetEventHandler<IPointerClickHandler>(over);
    float now = Time::unscaledTime();
    if (pressed && pressed == st.pointerPress.get() && now - st.clickTime < 0.3f)
      ++st.clickCount;
    else
      st.clickCount = 1;
    st.clickTime = now;
    st.pointerPress.Reset(pressed);
    st.pointerDrag.Reset(GetEventHandler<IDragHandler>(over));
    return;
  }
  if (in.pressed && wasPressed) {
    UpdateHover(st, over);
    GameObject* drag = st.pointerDrag.get();
    if (!drag) return;
    float threshold = static_cast<float>(pixelDragThreshold);
    // Squared lengths avoid a root: with a threshold of 10, a move of (6, 8) gives 100 and just
    // starts the drag. The distance is measured from the press position, so slow movement adds up
    // over frames.
    if (!st.dragging && (!st.useDragThreshold || (st.position - st.pressPosition).sqrMagnitude() >= threshold * threshold)) {
      Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(st); });
      st.dragging = true;
    }
    // A pointer held still sends no OnDrag. The frame that begins a drag can send its first OnDrag
    // too.
    if (st.dragging && st.delta.sqrMagnitude() > 0) {
      // A drag takes the pointer from whatever was pressed: no click will follow.
      if (st.pointerPress.get() != drag) {
        Execute<IPointerUpHandler>(st.pointerPress.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(st); });
        st.eligibleForClick = false;
        st.pointerPress.Reset();
        st.rawPointerPress.Reset();
      }
      Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(st); });
    }
    return;
  }
  if (!in.pressed && wasPressed) {
    Release(st, over);
    // A lifted touch no longer points at anything, so its hover ends; a mouse stays where it is
    // and keeps hovering.
    if (!in.isMouse) UpdateHover(st, nullptr);
    return;
  }
  UpdateHover(st, over);
}

// Handlers run in the order up, click, end drag, and the press state is cleared only after them,
// so they can still read it. A click needs the click handler under the release to be the pressed
// object: pressing one button and releasing over another gives only OnPointerUp.
void EventSystem::Release(PointerEventData& st, GameObject* over) {
  GameObject* pressed = st.pointerPress.get();
  Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(st); });
  GameObject* clickHandler = GetEventHandler<IPointerClickHandler>(over);
  if (pressed && pressed == clickHandler && st.eligibleForClick)
    Execute<IPointerClickHandler>(pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(st); });
  if (GameObject* drag = st.pointerDrag.get(); drag && st.dragging)
    Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(st); });
  st.eligibleForClick = false;
  st.pointerPress.Reset();
  st.rawPointerPress.Reset();
  st.pointerDrag.Reset();
  st.dragging = false;
}

}  // namespace engine
