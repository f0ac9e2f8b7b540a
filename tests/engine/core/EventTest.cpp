// Static events with owner-bound subscriptions.
#include <gtest/gtest.h>

#include "engine/core/Core.h"

using namespace engine;

namespace {
// Raises events whose handlers add to counters or note their names, then checks who ran and how
// many subscriptions remain. An empty component serves as owner, tying a subscription to an
// object's life; handlers added without an owner stay until removed by id. Owners die at the end
// of a frame, so tests run one after Destroy before expecting a change.
struct Listener : Component {};
}  // namespace

TEST(EventTest, RaisingWithNoSubscribersDoesNothing) {
  Event<int> e;
  e.Invoke(3);
  EXPECT_EQ(e.Count(), 0u);
}

TEST(EventTest, DestroyedSubscriberIsSkippedAndDropped) {
  Engine engine;
  Event<int> e;
  auto* alive = GameObject::Create("A")->AddComponent<Listener>();
  auto* doomed = GameObject::Create("B")->AddComponent<Listener>();
  int aliveHits = 0, doomedHits = 0;
  e.Add(alive, [&](int v) { aliveHits += v; });
  e.Add(doomed, [&](int v) { doomedHits += v; });
  Destroy(doomed->gameObject());
  engine.Frame();
  e.Invoke(2);
  EXPECT_EQ(aliveHits, 2);
  EXPECT_EQ(doomedHits, 0);
  EXPECT_EQ(e.Count(), 1u);
}

TEST(EventTest, ChangesDuringARaiseAreSafe) {
  Engine engine;
  Event<> e;
  std::vector<std::string> calls;
  // Declared before the first handler, which captures it by reference: the id is filled in once
  // the second handler has been added, ahead of the raise.
  SubscriptionId second = 0;
  e.Add([&] {
    calls.push_back("first");
    e.Remove(second);                                  // removes a later one
    e.Add([&] { calls.push_back("added"); });          // waits for the next raise
  });
  second = e.Add([&] { calls.push_back("second"); });
  SubscriptionId self = 0;
  self = e.Add([&] {
    calls.push_back("self");
    e.Remove(self);  // removes itself while running
  });
  e.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "self"}));
  calls.clear();
  // The first handler again removes the id that is already gone, which does nothing, and adds
  // another "added" that must wait. That is why the name appears once.
  e.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

TEST(EventTest, RemoveAllOfAnOwner) {
  Engine engine;
  Event<> e;
  auto* owner = GameObject::Create("O")->AddComponent<Listener>();
  int hits = 0;
  e.Add(owner, [&] { ++hits; });
  e.Add(owner, [&] { ++hits; });
  // Has no owner, so RemoveAll leaves it. The total would be 12 if nothing were removed.
  e.Add([&] { hits += 10; });
  e.RemoveAll(owner);
  e.Invoke();
  EXPECT_EQ(hits, 10);
}

TEST(HandleTest, RefKnowsWhenItsObjectIsGone) {
  Engine engine;
  Ref<GameObject> go = GameObject::Create("G");
  Ref<Listener> comp = go->AddComponent<Listener>();
  // A handle to a base type made from a derived one still compares equal to it.
  Ref<Component> base = comp;
  EXPECT_TRUE(go.alive());
  EXPECT_TRUE(base == comp);
  Destroy(go.get());
  EXPECT_TRUE(go.alive()) << "alive until the end of the frame";
  EXPECT_TRUE(go->IsDestroying());
  engine.Frame();
  EXPECT_FALSE(go.alive());
  EXPECT_FALSE(comp.alive());
  EXPECT_TRUE(go == nullptr);
  EXPECT_EQ(comp.get(), nullptr);
}

TEST(TypeNameTest, DropsNamespaces) {
  EXPECT_EQ(TypeName<engine::GameObject>(), "GameObject");
  EXPECT_EQ(TypeName<Listener>(), "Listener");
}
