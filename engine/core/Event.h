// Event<Args...>: a static multicast event. Each subscription may be tied to an owner
// object: once the owner is gone the subscription is skipped and dropped, never called.
// Raising with no subscribers does nothing; adding or removing during a raise is safe
// (a subscription added during a raise is first called by the next raise).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

using SubscriptionId = uint64_t;

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  // Subscribes `handler` for as long as `owner` lives (owner may be null: until removed).
  SubscriptionId Add(const Object* owner, Handler handler) {
    Entry entry;
    entry.id = ++lastId;
    entry.handler = std::move(handler);
    entry.owned = owner != nullptr;
    if (owner) entry.owner = owner->LifeToken();
    entries.push_back(std::move(entry));
    return lastId;
  }
  SubscriptionId Add(Handler handler) { return Add(nullptr, std::move(handler)); }

  void Remove(SubscriptionId id) {
    for (Entry& e : entries)
      if (e.id == id) e.removed = true;
    Compact();
  }
  // Removes every subscription of `owner`.
  void RemoveAll(const Object* owner) {
    if (!owner) return;
    const void* token = owner->LifeToken().get();
    for (Entry& e : entries) {
      auto locked = e.owner.lock();
      if (e.owned && locked.get() == token) e.removed = true;
    }
    Compact();
  }
  void Clear() {
    for (Entry& e : entries) e.removed = true;
    Compact();
  }

  void Invoke(Args... args) {
    if (entries.empty()) return;
    ++raising;
    const size_t count = entries.size();  // added during the raise wait for the next one
    for (size_t i = 0; i < count && i < entries.size(); ++i) {
      if (entries[i].removed) continue;
      if (entries[i].owned && entries[i].owner.expired()) {
        entries[i].removed = true;
        continue;
      }
      // Copy: the handler may remove itself (and so its std::function) while running.
      Handler handler = entries[i].handler;
      handler(args...);
    }
    --raising;
    Compact();
  }
  void operator()(Args... args) { Invoke(args...); }

  // Live subscriptions (owners still alive, not removed).
  size_t Count() const {
    size_t n = 0;
    for (const Entry& e : entries)
      if (!e.removed && !(e.owned && e.owner.expired())) ++n;
    return n;
  }

 private:
  struct Entry {
    SubscriptionId id = 0;
    Handler handler;
    bool owned = false;
    bool removed = false;
    std::weak_ptr<const void> owner;
  };

  void Compact() {
    if (raising > 0) return;
    std::erase_if(entries, [](const Entry& e) { return e.removed || (e.owned && e.owner.expired()); });
  }

  std::vector<Entry> entries;
  SubscriptionId lastId = 0;
  int raising = 0;
};

}  // namespace engine
