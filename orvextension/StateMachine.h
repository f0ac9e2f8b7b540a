// A small generic state machine over an owner of type T. States are created lazily, one
// instance per state class, and reused for the life of the machine.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/TypeName.h"

namespace OrvExtension {

template <class T>
class StateMachine;

template <class T>
class BaseState {
 public:
  virtual ~BaseState() = default;
  void Init(StateMachine<T>* machine) { owningMachine = machine; }
  StateMachine<T>* stateMachine() const { return owningMachine; }
  T* Owner() const { return owningMachine ? owningMachine->Owner() : nullptr; }

  virtual void OnCreated() {}
  virtual void Enter() {}
  virtual void HandleLogic() {}
  virtual void FrameUpdate() {}
  virtual void PhysicsUpdate() {}
  virtual void Exit() {}

 private:
  StateMachine<T>* owningMachine = nullptr;
};

template <class T>
class StateMachine {
 public:
  // Starts in a do-nothing state (entered at once); PrevState is another do-nothing state.
  StateMachine(T* owner, int handleLogicInterval)
      : owner(owner),
        handleLogicInterval(handleLogicInterval),
        initialCurrent(std::make_unique<BaseState<T>>()),
        initialPrev(std::make_unique<BaseState<T>>()) {
    current = initialCurrent.get();
    prev = initialPrev.get();
    current->Enter();
  }
  StateMachine(const StateMachine&) = delete;
  StateMachine& operator=(const StateMachine&) = delete;

  T* Owner() const { return owner; }
  BaseState<T>* CurrentState() const { return current; }
  BaseState<T>* PrevState() const { return prev; }
  std::string CurrentStateName;
  int HandleLogicInterval() const { return handleLogicInterval; }
  int FrameCount() const { return frameCount; }

  template <class TState>
  BaseState<T>* GetState() {
    const std::string& key = engine::TypeName<TState>();
    auto it = states.find(key);
    if (it == states.end()) {
      auto created = std::make_unique<TState>();
      BaseState<T>* raw = created.get();
      states.emplace(key, std::move(created));
      raw->Init(this);
      raw->OnCreated();
      return raw;
    }
    return it->second.get();
  }

  template <class TState>
  void ChangeState() {
    CurrentStateName = engine::TypeName<TState>();
    current->Exit();
    BaseState<T>* next = GetState<TState>();
    prev = current;
    current = next;
    current->Enter();
  }

  void BackToPrevState() {
    current->Exit();
    prev->Enter();
    current = prev;
  }

  // Called by the owner once per frame: FrameUpdate every frame, HandleLogic on one frame
  // of every handleLogicInterval + 1.
  void FrameUpdate() {
    current->FrameUpdate();
    if (frameCount < handleLogicInterval) {
      ++frameCount;
    } else {
      current->HandleLogic();
      frameCount = 0;
    }
  }

 private:
  T* owner;
  int handleLogicInterval;
  int frameCount = 0;
  std::map<std::string, std::unique_ptr<BaseState<T>>> states;
  std::unique_ptr<BaseState<T>> initialCurrent;
  std::unique_ptr<BaseState<T>> initialPrev;
  BaseState<T>* current;
  BaseState<T>* prev;
};

}  // namespace OrvExtension
