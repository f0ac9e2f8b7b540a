// UIEvent<Args...>: the listener list of a control (a button's onClick, a slider's
// onValueChanged). Listeners can be tied to an owner object and are then dropped when it
// is gone; adding or removing while the event runs is safe.
#pragma once

#include "engine/core/Event.h"

namespace engine {

template <class... Args>
class UIEvent {
 public:
  using Handler = typename Event<Args...>::Handler;
  SubscriptionId AddListener(Handler h) { return event.Add(std::move(h)); }
  SubscriptionId AddListener(const Object* owner, Handler h) { return event.Add(owner, std::move(h)); }
  void RemoveListener(SubscriptionId id) { event.Remove(id); }
  void RemoveAllListeners() { event.Clear(); }
  void Invoke(Args... args) { event.Invoke(args...); }
  size_t ListenerCount() const { return event.Count(); }

 private:
  Event<Args...> event;
};

}  // namespace engine
