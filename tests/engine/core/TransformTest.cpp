// Transforms: world and local placement through a hierarchy, re-parenting, sibling order.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/core/Core.h"

using namespace engine;

namespace {
// Compares each component by itself, because rotations through floats seldom give exact values.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(TransformTest, WorldPlacementComposesThroughParents) {
  Engine engine;
  Transform* parent = GameObject::Create("P")->transform();
  Transform* child = GameObject::Create("C")->transform();
  child->SetParent(parent, false);
  parent->SetPosition({10, 0, 0});
  parent->SetRotation(Quaternion::Euler(0, 90, 0));  // a right turn: +Z becomes +X
  parent->SetLocalScale({2, 2, 2});
  child->SetLocalPosition({0, 0, 1});
  // The local (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0) and moved by 10 along X, which
  // gives (12, 0, 0).
  ExpectNear(child->position(), {12, 0, 0});
  ExpectNear(child->forward(), {1, 0, 0});
  ExpectNear(child->lossyScale(), {2, 2, 2});
  ExpectNear(child->InverseTransformPoint(child->position()), {0, 0, 0});

  child->SetPosition({10, 4, 0});
  // The way back: the world offset from the parent is (0, 4, 0), the turn about Y leaves it alone,
  // and dividing by the scale of 2 gives (0, 2, 0).
  ExpectNear(child->localPosition(), {0, 2, 0});
}

// Moves and reads in any order, on any node of a tree (a chain with side branches, as a
// skeleton or a wheel with its pieces), always read the placement the locals make now.
TEST(TransformTest, ReadsBetweenMovesAnywhereInATreeSeeEveryMove) {
  Engine engine;
  std::vector<Transform*> nodes{GameObject::Create("N0")->transform()};
  for (int i = 1; i < 12; ++i) {
    nodes.push_back(GameObject::Create("N" + std::to_string(i))->transform());
    // For i from 6 up, (i * 7) % 6 equals i % 6, so nodes 6 to 11 hang one each from nodes 0 to 5.
    // Node 11 is the deepest, with six ancestors.
    nodes[i]->SetParent(nodes[i < 6 ? i - 1 : (i * 7) % 6], false);  // a chain of 6, then branches off it
  }
  // Works the world position out afresh from local values alone, going from the node up to the
  // root and putting each parent's matrix on the left. It never asks for a world value, so a stale
  // one cannot hide in the expected result.
  auto expected = [](const Transform* t) {
    Matrix4x4 m = Matrix4x4::identity();
    for (; t; t = t->parent()) m = Matrix4x4::TRS(t->localPosition(), t->localRotation(), t->localScale()) * m;
    return m.MultiplyPoint3x4(Vector3::zero());
  };
  // The fixed seed repeats the same moves on every run, so a failing step number can be found
  // again.
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> pick(0, 11), kind(0, 3);
  std::uniform_real_distribution<float> value(-2.0f, 2.0f);
  for (int step = 0; step < 2000; ++step) {
    Transform* t = nodes[pick(rng)];
    switch (kind(rng)) {
      case 0: t->SetLocalPosition({value(rng), value(rng), value(rng)}); break;
      case 1: t->SetLocalRotation(Quaternion::Euler(value(rng) * 90, value(rng) * 90, 0)); break;
      // Setting a world position needs the current placement of every ancestor to work out the
      // local one, so it also fails if an earlier move above this node was missed.
      case 2: t->SetPosition({value(rng), value(rng), value(rng)}); break;
      default: {
        SCOPED_TRACE(step);
        // The tolerance is wider than the default because rounding adds up through as many as
        // seven levels.
        ExpectNear(t->position(), expected(t), 1e-3f);
      }
    }
  }
  // Reads every node once more, which catches moves that no random read happened to follow.
  for (Transform* t : nodes) ExpectNear(t->position(), expected(t), 1e-3f);
}

TEST(TransformTest, SetParentKeepsWorldOrLocalPlacement) {
  Engine engine;
  Transform* a = GameObject::Create("A")->transform();
  Transform* b = GameObject::Create("B")->transform();
  Transform* item = GameObject::Create("Item")->transform();
  a->SetPosition({5, 0, 0});
  b->SetPosition({0, 0, -3});
  b->SetRotation(Quaternion::Euler(0, 180, 0));
  item->SetPosition({1, 1, 1});

  item->SetParent(a, true);
  ExpectNear(item->position(), {1, 1, 1});
  // The world position stays at (1, 1, 1), so the local one becomes 1 - 5 = -4 along X.
  ExpectNear(item->localPosition(), {-4, 1, 1});

  item->SetParent(b, false);
  ExpectNear(item->localPosition(), {-4, 1, 1});
  // With false the local (-4, 1, 1) is kept. The half turn of the new parent makes it (4, 1, -1),
  // and its offset of -3 along Z gives (4, 1, -4).
  ExpectNear(item->position(), {4, 1, -4});

  item->SetParent(nullptr, true);
  ExpectNear(item->position(), {4, 1, -4});
  EXPECT_EQ(item->parent(), nullptr);
}

TEST(TransformTest, ParentingUnderOwnChildIsRefused) {
  Engine engine;
  Transform* a = GameObject::Create("A")->transform();
  Transform* b = GameObject::Create("B")->transform();
  b->SetParent(a);
  LogCapture capture;
  // Accepting this would close a loop, and any walk from a node up to its root would never end.
  a->SetParent(b);
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_TRUE(capture.Contains("own child", LogLevel::Error));
}

TEST(TransformTest, SiblingOrderAndChildLookup) {
  Engine engine;
  Transform* root = GameObject::Create("Root")->transform();
  std::vector<Transform*> kids;
  for (const char* n : {"a", "b", "c"}) {
    kids.push_back(GameObject::Create(n)->transform());
    kids.back()->SetParent(root);
  }
  kids[2]->SetAsFirstSibling();
  EXPECT_EQ(root->GetChild(0), kids[2]);
  EXPECT_EQ(kids[0]->GetSiblingIndex(), 1);
  // An index past the end is held to the last place, so the order goes from c, a, b to a, b, c.
  kids[2]->SetSiblingIndex(99);
  EXPECT_EQ(root->GetChild(2), kids[2]);
  EXPECT_EQ(root->Find("b"), kids[1]);
}

TEST(TransformTest, ReparentingUnderAnInactiveParentDisables) {
  struct Flag : Component {
    int enables = 0, disables = 0;
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
  };
  Engine engine;
  GameObject* off = GameObject::Create("Off");
  off->SetActive(false);
  auto* flag = GameObject::Create("Item")->AddComponent<Flag>();
  flag->transform()->SetParent(off->transform());
  EXPECT_FALSE(flag->gameObject()->activeInHierarchy());
  // The item's own active flag is untouched. It is disabled only because an ancestor is inactive.
  EXPECT_EQ(flag->disables, 1);
  flag->transform()->SetParent(nullptr);
  // The first enable came when the component was added to an active object, the second when it
  // left the inactive parent.
  EXPECT_EQ(flag->enables, 2);
}

TEST(TransformTest, ChangeVersionGrowsWhenAnAncestorMoves) {
  Engine engine;
  Transform* parent = GameObject::Create("P")->transform();
  Transform* child = GameObject::Create("C")->transform();
  child->SetParent(parent);
  uint64_t before = child->changeVersion();
  parent->SetPosition({0, 1, 0});
  EXPECT_GT(child->changeVersion(), before);
  ExpectNear(child->position(), {0, 1, 0});

  // Setting what is already there is no change; the smallest real change is one.
  parent->SetLocalRotation(Quaternion::Euler(0, 30, 0));
  parent->SetLocalScale({2, 2, 2});
  before = child->changeVersion();
  parent->SetPosition({0, 1, 0});
  parent->SetLocalRotation(Quaternion::Euler(0, 30, 0));
  parent->SetLocalScale({2, 2, 2});
  child->SetLocalPosition(child->localPosition());
  EXPECT_EQ(child->changeVersion(), before);
  // A step this small shows that values are compared exactly. A comparison with a tolerance would
  // drop it and leave children in their old place.
  parent->SetLocalPosition({0, 1, 1e-6f});
  EXPECT_GT(child->changeVersion(), before);
  before = child->changeVersion();
  // For so small an angle the dot product of the old and new rotations rounds to 1 in a float, so
  // a comparison made that way would miss the change.
  parent->SetLocalRotation(parent->localRotation() * Quaternion::AngleAxis(0.01f, Vector3::up()));
  EXPECT_GT(child->changeVersion(), before);
}
