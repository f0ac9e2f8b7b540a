/*
 * Builds timelines by turning calls on a Sequence handle into timed entries in its SequenceCore.
 * Each adding call locks the core, works out a start time from the current end, the last start or
 * the caller's seconds, and leaves the insertion to the core. The same handle comes back even when
 * an item is refused, so a chain carries on.
 */
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenCore.h"
#include "engine/tween/TweenSystem.h"

namespace engine {

Sequence::Sequence(const std::shared_ptr<detail::SequenceCore>& c) : Tween(c) {}

Sequence Sequence::Create() {
  TweenSystem* system = TweenSystem::Get();
  if (!system) return {};
  auto c = std::make_shared<detail::SequenceCore>();
  // Registered before the local pointer goes away, because the handle holds only a weak reference.
  system->Add(c);
  return Sequence(c);
}

std::shared_ptr<detail::SequenceCore> Sequence::LockSequence(const char* operation) const {
  auto c = Lock();
  if (!c) {
    Log::Warning(Str("Tween: ", operation, " on an ended or empty sequence is ignored; make it with Sequence::Create()."));
    return nullptr;
  }
  return std::static_pointer_cast<detail::SequenceCore>(c);
}

Sequence& Sequence::Append(Tween tween) {
  if (auto s = LockSequence("Append")) s->Insert(s->End(), tween.Lock());
  return *this;
}

Sequence& Sequence::Prepend(Tween tween) {
  auto s = LockSequence("Prepend");
  auto child = tween.Lock();
  if (!s || !child) return *this;
  double length = child->FullDuration();
  // An endless child reports an infinite length, which would push the other entries out to
  // infinity. Insert will make it play once, so one pass and its delay are counted.
  if (child->loops < 0) length = child->delay + child->duration;
  // Shifting comes first, or the new child would be moved as well. Prepending 1 s to items at 0
  // and 0.5 puts them at 1 and 1.5, with the child at 0.
  s->Shift(length);
  s->Insert(0.0, child);
  return *this;
}

Sequence& Sequence::Insert(float seconds, Tween tween) {
  if (auto s = LockSequence("Insert")) s->Insert(seconds, tween.Lock());
  return *this;
}

Sequence& Sequence::Join(Tween tween) {
  if (auto s = LockSequence("Join")) s->Insert(s->lastStart, tween.Lock());
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (auto s = LockSequence("AppendInterval")) {
    if (s->started) {
      Log::Warning("Tween: cannot add to a sequence that has already started; build sequences before they play.");
      return *this;
    }
    double at = s->End();
    // The empty callback only marks the end of the gap. After a 1 s tween, an interval of 0.5 puts
    // the marker at 1.5 and lastStart at 1, so Join runs alongside the gap and Append follows it.
    s->InsertCallback(at + std::max(0.0f, seconds), nullptr);
    s->lastStart = at;
  }
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  if (auto s = LockSequence("PrependInterval")) {
    if (s->started) {
      Log::Warning("Tween: cannot add to a sequence that has already started; build sequences before they play.");
      return *this;
    }
    s->Shift(std::max(0.0f, seconds));
  }
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  if (auto s = LockSequence("AppendCallback")) s->InsertCallback(s->End(), std::move(callback));
  return *this;
}

Sequence& Sequence::PrependCallback(std::function<void()> callback) {
  if (auto s = LockSequence("PrependCallback")) s->InsertCallback(0.0, std::move(callback));
  return *this;
}

Sequence& Sequence::InsertCallback(float seconds, std::function<void()> callback) {
  if (auto s = LockSequence("InsertCallback")) s->InsertCallback(seconds, std::move(callback));
  return *this;
}

}  // namespace engine
