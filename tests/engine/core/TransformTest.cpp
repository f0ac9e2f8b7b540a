// Transforms: world and local placement through a hierarchy, re-parenting, sibling order.
#include <gtest/gtest.h>

#include "engine/core/Core.h"

using namespace engine;

namespace {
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
  ExpectNear(child->position(), {12, 0, 0});
  ExpectNear(child->forward(), {1, 0, 0});
  ExpectNear(child->lossyScale(), {2, 2, 2});
  ExpectNear(child->InverseTransformPoint(child->position()), {0, 0, 0});

  child->SetPosition({10, 4, 0});
  ExpectNear(child->localPosition(), {0, 2, 0});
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
  ExpectNear(item->localPosition(), {-4, 1, 1});

  item->SetParent(b, false);
  ExpectNear(item->localPosition(), {-4, 1, 1});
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
  EXPECT_EQ(flag->disables, 1);
  flag->transform()->SetParent(nullptr);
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
  parent->SetLocalPosition({0, 1, 1e-6f});
  EXPECT_GT(child->changeVersion(), before);
  before = child->changeVersion();
  parent->SetLocalRotation(parent->localRotation() * Quaternion::AngleAxis(0.01f, Vector3::up()));
  EXPECT_GT(child->changeVersion(), before);
}
