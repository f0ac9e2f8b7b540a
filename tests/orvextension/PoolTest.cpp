// The pool: reuse order, no double queueing, auto-recycle, shared names, placement, templates.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Core.h"
#include "orvextension/PoolExtension.h"
#include "orvextension/PoolObjects.h"

using namespace engine;
using OrvExtension::PoolExtension;
using OrvExtension::PoolObjects;
using OrvExtension::RecylableObject;

namespace {
// Counts its hook calls so the tests can tell a reused copy from a new one and catch a repeated
// recycle. OnSpawn passes on to the base so that the base's own spawn work still happens.
struct Spark : RecylableObject {
  ENGINE_COMPONENT(Spark)
  int spawns = 0;
  int recycles = 0;
  void OnSpawn() override {
    ++spawns;
    RecylableObject::OnSpawn();
  }
  void OnRecyle() override { ++recycles; }
};
ENGINE_REGISTER_COMPONENT(Spark)

struct PoolTest : ::testing::Test {
  Engine engine;
  // A live template, switched off so that it takes no part in the scene.
  Spark* MakeTemplate(const std::string& name, bool autoRecycle = false, float seconds = 0) {
    // Copies take over the auto-recycle settings and come out active even though the template is
    // off. The object's name becomes the pool name, so tests choose a queue through `name`.
    GameObject* go = GameObject::Create(name);
    auto* spark = go->AddComponent<Spark>();
    spark->isAutoRecyle = autoRecycle;
    spark->timeAutoRecyle = seconds;
    go->SetActive(false);
    return spark;
  }
  PoolObjects* pool() { return PoolObjects::Ins(); }
};
}  // namespace

TEST_F(PoolTest, RecyclingTwiceQueuesOnceAndCallsOnRecyleOnce) {
  Spark* tmpl = MakeTemplate("Spark");
  Spark* a = pool()->Spawn<Spark>(tmpl);
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a, tmpl);
  EXPECT_TRUE(a->gameObject()->activeSelf());
  EXPECT_EQ(a->PoolName(), "Spark");
  a->Recyle();
  a->Recyle();
  // The third attempt goes through the pool instead of the object and must be ignored just the
  // same.
  pool()->Destroy(a);
  EXPECT_EQ(a->recycles, 1);
  EXPECT_EQ(pool()->WaitingCount("Spark"), 1u);
  EXPECT_TRUE(a->IsInPool());
  EXPECT_FALSE(a->gameObject()->activeSelf());
  // Waiting copies are inactive and kept under the pool's own transform.
  EXPECT_EQ(a->transform()->parent(), pool()->transform());
  // Only one waits, so the second spawn must make a fresh copy rather than hand `a` out twice.
  EXPECT_EQ(pool()->Spawn<Spark>(tmpl), a);
  EXPECT_NE(pool()->Spawn<Spark>(tmpl), a);
}

TEST_F(PoolTest, CopiesComeBackInTheOrderTheyWereRecycled) {
  Spark* tmpl = MakeTemplate("Spark");
  Spark* a = pool()->Spawn<Spark>(tmpl);
  Spark* b = pool()->Spawn<Spark>(tmpl);
  ASSERT_NE(a, b);
  EXPECT_EQ(a->transform()->parent(), nullptr);  // a new copy stays at the scene root
  // Recycled in the opposite order to their creation, so getting `b` first proves first in, first
  // out; a stack would hand out `a`.
  b->Recyle();
  a->Recyle();
  Spark* first = pool()->Spawn<Spark>(tmpl);
  Spark* second = pool()->Spawn<Spark>(tmpl);
  EXPECT_EQ(first, b);
  EXPECT_EQ(second, a);
  // OnSpawn runs for the fresh copy and again on reuse.
  EXPECT_EQ(b->spawns, 2);
  EXPECT_FALSE(b->IsInPool());
  EXPECT_EQ(b->transform()->parent(), pool()->transform());  // Spawn without a parent leaves it there
}

TEST_F(PoolTest, AutoRecycleFiresAfterItsGameTimeAndNotAfterAHandRecycle) {
  Spark* tmpl = MakeTemplate("Spark", true, 0.5f);
  Spark* s = pool()->Spawn<Spark>(tmpl);
  engine.RunFrames(29);  // 0.483 s
  EXPECT_FALSE(s->IsInPool());
  // 32 frames in all, about 0.533 s at 60 per second, just past the 0.5 s limit.
  engine.RunFrames(3);
  EXPECT_TRUE(s->IsInPool());
  EXPECT_EQ(s->recycles, 1);

  // Spawned again, recycled by hand at 0.2 s and spawned once more at 0.3 s: the first wait
  // (due at 0.5 s) must be gone, only the new one (due at 0.8 s) counts.
  ASSERT_EQ(pool()->Spawn<Spark>(tmpl), s);
  engine.RunFrames(12);
  s->Recyle();
  engine.RunFrames(6);
  ASSERT_EQ(pool()->Spawn<Spark>(tmpl), s);
  // 12 + 6 + 15 = 33 frames: past the first wait's due time but well before the second's. A
  // leftover wait would have recycled the copy by now.
  engine.RunFrames(15);  // 0.55 s after the first of these spawns
  EXPECT_FALSE(s->IsInPool());
  EXPECT_EQ(s->recycles, 2);
  // 51 frames, 0.85 s, so the new wait has run out. The three recycles are the automatic one
  // above, the one by hand and this one.
  engine.RunFrames(18);
  EXPECT_TRUE(s->IsInPool());
  EXPECT_EQ(s->recycles, 3);
}

TEST_F(PoolTest, AutoRecycleWaitsInGameTime) {
  Spark* s = pool()->Spawn<Spark>(MakeTemplate("Spark", true, 0.1f));
  Time::SetTimeScale(0);
  // Half a second of frames, five times the delay, without any game time passing. The 8 frames
  // after it are about 0.133 s and are enough.
  engine.RunFrames(30);
  EXPECT_FALSE(s->IsInPool());
  Time::SetTimeScale(1);
  engine.RunFrames(8);
  EXPECT_TRUE(s->IsInPool());
}

TEST_F(PoolTest, TemplatesWithTheSameNameShareOneQueue) {
  Spark* one = MakeTemplate("Fx");
  Spark* other = MakeTemplate("Fx");
  Spark* s = pool()->Spawn<Spark>(one);
  s->Recyle();
  // The queue is found by name alone, so a copy made from one template is handed out for the
  // other. Templates that share a name must therefore be interchangeable.
  EXPECT_EQ(pool()->Spawn<Spark>(other), s);
}

TEST_F(PoolTest, SpawnPlacement) {
  Spark* tmpl = MakeTemplate("Spark");
  Spark* s = pool()->Spawn<Spark>(tmpl, Vector3(1, 2, 3), Quaternion::Euler(0, 90, 0));
  EXPECT_EQ(s->transform()->position(), Vector3(1, 2, 3));
  s->Recyle();
  // A missing parent still zeroes the local placement, under whatever parent it has.
  Spark* again = pool()->Spawn<Spark>(tmpl, static_cast<Transform*>(nullptr));
  ASSERT_EQ(again, s);
  EXPECT_EQ(s->transform()->localPosition(), Vector3::zero());
  EXPECT_EQ(s->transform()->localRotation(), Quaternion::identity());
  EXPECT_EQ(s->transform()->parent(), pool()->transform());

  GameObject* holder = GameObject::Create("Holder");
  holder->transform()->SetPosition(Vector3(5, 0, 0));
  s->Recyle();
  Spark* held = pool()->Spawn<Spark>(tmpl, holder->transform());
  EXPECT_EQ(held->transform()->parent(), holder->transform());
  // The local placement is zeroed under the holder, so the copy lands at the holder's own
  // position.
  EXPECT_EQ(held->transform()->position(), Vector3(5, 0, 0));
  held->Recyle();
  // The copy last sat under the holder, yet the position given here is reached in world space.
  EXPECT_EQ(pool()->Spawn<Spark>(tmpl, Vector3(0, 7, 0))->transform()->position(), Vector3(0, 7, 0));
}

TEST_F(PoolTest, AWaitingObjectDestroyedMeanwhileIsReplacedByANewCopy) {
  Spark* tmpl = MakeTemplate("Spark");
  Spark* a = pool()->Spawn<Spark>(tmpl);
  Spark* b = pool()->Spawn<Spark>(tmpl);
  Ref<Spark> bRef = b;
  a->Recyle();
  b->Recyle();
  // Destruction takes effect during the next frame. After that `a` dangles and is not used again.
  Destroy(a->gameObject());
  engine.Frame();
  Spark* fresh = pool()->Spawn<Spark>(tmpl);
  ASSERT_NE(fresh, nullptr);
  // The dead entry at the head of the queue is used up by this spawn and answered with a new copy;
  // `b`, behind it, is handed out only by the next one.
  EXPECT_NE(fresh, b);
  EXPECT_FALSE(fresh->IsInPool());
  EXPECT_EQ(fresh->PoolName(), "Spark");
  EXPECT_EQ(pool()->Spawn<Spark>(tmpl), bRef.get());  // the rest of the queue still waits
}

TEST_F(PoolTest, PrefabTemplatesUseTheirRootNameOrAuthoredPoolName) {
  auto coin = Prefab::FromText(R"({"root": {"name": "Coin", "components": [
      {"type": "RecylableObject", "fields": {"isAutoRecyle": false}}]}})",
                               "coin.json");
  auto named = Prefab::FromText(R"({"root": {"name": "Gem", "components": [
      {"type": "RecylableObject", "fields": {"poolName": "Coin"}}]}})",
                                "gem.json");
  ASSERT_TRUE(coin && named);
  EXPECT_EQ(PoolObjects::PoolNameOf(*coin), "Coin");
  // An authored pool name wins over the root name: the Gem prefab declares "Coin" and so draws
  // from the Coin queue, which is why the last spawn returns the coin copy.
  EXPECT_EQ(PoolObjects::PoolNameOf(*named), "Coin");
  RecylableObject* c = pool()->Spawn<RecylableObject>(coin, Vector3(0, 1, 0));
  ASSERT_NE(c, nullptr);
  // The copy carries the plain root name, with no suffix for being a copy.
  EXPECT_EQ(c->gameObject()->name(), "Coin");
  EXPECT_EQ(c->PoolName(), "Coin");
  c->Recyle();
  EXPECT_EQ(pool()->Spawn<RecylableObject>(named), c);
}

TEST_F(PoolTest, BadTemplatesAreLoggedAndAnswerNull) {
  LogCapture capture;
  // The casts pick the overloads for a component template and for a prefab, so both null paths are
  // covered.
  EXPECT_EQ(pool()->Spawn<Spark>(static_cast<Spark*>(nullptr)), nullptr);
  EXPECT_EQ(pool()->Spawn<Spark>(std::shared_ptr<Prefab>()), nullptr);
  auto plain = Prefab::FromText(R"({"root": {"name": "Plain"}})", "plain.json");
  ASSERT_TRUE(plain);
  EXPECT_EQ(pool()->GetNewObject(plain), nullptr);
  EXPECT_TRUE(capture.Contains("no RecylableObject", LogLevel::Error));
  // Asking for the wrong type answers null with a line, and the object is not lost.
  auto coin = Prefab::FromText(R"({"root": {"name": "Coin", "components": [{"type": "RecylableObject"}]}})",
                               "coin.json");
  EXPECT_EQ(pool()->Spawn<Spark>(coin), nullptr);
  EXPECT_TRUE(capture.Contains("is not a Spark", LogLevel::Error));
  // The copy was made before its type was found not to fit, and it went into the queue, where a
  // request for the right type can still get it.
  EXPECT_EQ(pool()->WaitingCount("Coin"), 1u);
}

TEST_F(PoolTest, PoolExtensionRecyclesTheListInOrderAndEmptiesIt) {
  Spark* tmpl = MakeTemplate("Spark");
  std::vector<Ref<Spark>> list{pool()->Spawn<Spark>(tmpl), pool()->Spawn<Spark>(tmpl), pool()->Spawn<Spark>(tmpl)};
  // Raw pointers are kept aside because Recyle empties the list. The middle one is destroyed next
  // and only its address stays here.
  std::vector<Spark*> order{list[0].get(), list[1].get(), list[2].get()};
  Destroy(order[1]->gameObject());
  engine.Frame();  // a dead element is skipped
  PoolExtension::Recyle(list);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(pool()->WaitingCount("Spark"), 2u);
  // The first and third come back in list order, with no gap left by the dead one.
  EXPECT_EQ(pool()->Spawn<Spark>(tmpl), order[0]);
  EXPECT_EQ(pool()->Spawn<Spark>(tmpl), order[2]);
}

TEST_F(PoolTest, WaitingObjectsSurviveASceneChange) {
  Spark* tmpl = MakeTemplate("Spark");
  // Without this the template would be unloaded with its scene, and the last spawn would have
  // nothing to refer to.
  DontDestroyOnLoad(tmpl->gameObject());
  Ref<Spark> waiting = pool()->Spawn<Spark>(tmpl);
  Ref<Spark> leftInWorld = pool()->Spawn<Spark>(tmpl);
  waiting->Recyle();
  Scene* old = engine.ActiveScene();
  // The new scene becomes active before the old one is unloaded, so there is an active scene
  // throughout.
  engine.SetActiveScene(engine.CreateScene("World2"));
  engine.UnloadScene(old);
  EXPECT_TRUE(waiting.alive());
  // This copy was still in use at the root of the old scene and goes with it, while the waiting
  // one lives on under the pool.
  EXPECT_FALSE(leftInWorld.alive());
  EXPECT_EQ(pool()->Spawn<Spark>(tmpl), waiting.get());
}
