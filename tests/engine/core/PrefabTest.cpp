/*
 * Checks that instantiating a template, a live object or a component yields an independent
 * hierarchy whose internal references lead into the copy. The first test copies a fixture template
 * twice; the second builds a small hierarchy by hand and copies that. Both read the shared hook
 * log to verify that a copy's Awake calls finish before its first OnEnable, so the log must be
 * empty when copying starts.
 */
#include <gtest/gtest.h>

#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "tests/engine/core/ReflectTestTypes.h"

namespace {

using namespace engine;
using reflect_test::FirstWith;
using reflect_test::HookLog;
using reflect_test::LastWith;
using reflect_test::TestLinks;
using reflect_test::TestSpinner;

class PrefabTest : public ::testing::Test {
 protected:
  // The hook log outlives a single test, so it is emptied here; the resource root has to be set
  // before the first Load.
  void SetUp() override {
    Resources::SetRoot(reflect_test::FixtureRoot() + "/resources");
    HookLog().clear();
  }
  Engine engine;
};

TEST_F(PrefabTest, TemplateCopiesPointIntoThemselves) {
  auto rig = Resources::Load<Prefab>("Prefabs/Rig");
  ASSERT_NE(rig, nullptr);
  GameObject* holder = GameObject::Create("Holder");
  holder->transform()->SetPosition({10, 0, 0});

  GameObject* a = Instantiate(rig, holder->transform());
  GameObject* b = Instantiate(*rig, Vector3(0, 0, 5), Quaternion::Euler(0, 90, 0));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  for (GameObject* copy : {a, b}) {
    SCOPED_TRACE(copy == a ? "a" : "b");
    auto* links = copy->GetComponent<TestLinks>();
    ASSERT_NE(links, nullptr);
    ASSERT_TRUE(links->wheel.alive());
    // Comparing with Find on the same copy proves the reference was remapped: a pointer into the
    // template or the other copy would fail.
    EXPECT_EQ(links->wheel.get(), copy->transform()->Find("Body/Wheel"));
    ASSERT_TRUE(links->spinner.alive());
    EXPECT_EQ(links->spinner->gameObject(), copy->transform()->Find("Tail")->gameObject());
    EXPECT_EQ(links->spinner->speed, 5);
    EXPECT_FALSE(links->spinner->enabled());
    EXPECT_EQ(links->self.get(), copy);
    ASSERT_EQ(links->items.size(), 2u);
    EXPECT_EQ(links->items[1]->name(), "Tail");
    EXPECT_TRUE(links->wheelAtAwake);
    EXPECT_NEAR(links->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_NEAR(links->tilt.eulerAngles().y, 90, 1e-3);
    ASSERT_NE(links->theme, nullptr);
    // Assets are shared rather than cloned: each copy holds the very pointer that a direct load
    // returns.
    EXPECT_EQ(links->theme, Resources::Load<reflect_test::TestTheme>("Data/Theme"));
    EXPECT_EQ(copy->tag(), "Player");
    EXPECT_EQ(copy->layer(), 3);
  }
  EXPECT_NE(a->GetComponent<TestLinks>()->wheel.get(), b->GetComponent<TestLinks>()->wheel.get());
  // With a parent the template's placement is local to it; the other copy got world values.
  EXPECT_EQ(a->transform()->parent(), holder->transform());
  EXPECT_NEAR(a->transform()->Find("Body/Wheel")->position().x, 10, 1e-5);
  EXPECT_NEAR(b->transform()->position().z, 5, 1e-5);
  // A yaw of 90 degrees takes (0, 0, 2) to (2, 0, 0); adding b's position (0, 0, 5) leaves x at 2.
  EXPECT_NEAR(b->transform()->Find("Body/Wheel")->position().x, 2, 1e-5);  // (0,0,2) turned right

  // Across each copy: every Awake, then the OnEnables (the disabled Tail spinner gets none).
  EXPECT_EQ(HookLog().size(), 2u * 5u);
  // Copy a was made first, so the first five entries are its own.
  const std::vector<std::string> expected = {"Awake:Rig", "Awake:Wheel", "Awake:Tail", "OnEnable:Rig",
                                             "OnEnable:Wheel"};
  EXPECT_EQ(std::vector<std::string>(HookLog().begin(), HookLog().begin() + 5), expected);
}

TEST_F(PrefabTest, LiveCopyRemapsInsideRefsAndKeepsOutsideOnes) {
  GameObject* outside = GameObject::Create("Outside");
  GameObject* root = GameObject::Create("Bike");
  GameObject* body = GameObject::Create("Body");
  GameObject* wheel = GameObject::Create("Wheel");
  GameObject* twin = GameObject::Create("Wheel");  // same name: the path uses its index
  // The order of these SetParent calls fixes the child indices under the body: wheel becomes 0 and
  // twin 1.
  body->transform()->SetParent(root->transform());
  wheel->transform()->SetParent(body->transform());
  twin->transform()->SetParent(body->transform());
  twin->transform()->SetLocalPosition({0, 0, -1});
  auto* spin = twin->AddComponent<TestSpinner>();
  spin->speed = 42;
  auto* links = root->AddComponent<TestLinks>();
  links->wheel = twin->transform();
  links->spinner = spin;
  links->outside = outside;
  links->self = root;
  links->tint = Color::red();
  root->transform()->SetPosition({1, 2, 3});
  // Drops what the setup logged, so the exact comparison below sees only the calls made for the
  // copy.
  HookLog().clear();

  Transform* parent = GameObject::Create("Parent")->transform();
  // Passing a component copies its whole game object with the children and returns the matching
  // component on the copy.
  TestLinks* copied = Instantiate(links, parent);
  ASSERT_NE(copied, nullptr);
  ASSERT_NE(copied, links);
  GameObject* copy = copied->gameObject();
  EXPECT_EQ(copy->name(), "Bike");
  EXPECT_EQ(copy->transform()->parent(), parent);
  EXPECT_EQ(copy->transform()->localPosition().y, 2);
  Transform* copyBody = copy->transform()->GetChild(0);
  ASSERT_EQ(copyBody->childCount(), 2);
  EXPECT_EQ(copied->wheel.get(), copyBody->GetChild(1));  // the second "Wheel", as in the original
  ASSERT_TRUE(copied->spinner.alive());
  EXPECT_EQ(copied->spinner->gameObject(), copyBody->GetChild(1)->gameObject());
  EXPECT_EQ(copied->spinner->speed, 42);
  EXPECT_EQ(copied->self.get(), copy);
  EXPECT_EQ(copied->outside.get(), outside);  // outside the original: the same object
  // Red has no green while the default white has full green, so 0 shows that the tint was carried
  // over.
  EXPECT_EQ(copied->tint.g, 0);
  EXPECT_EQ(links->wheel.get(), twin->transform());  // the original is untouched

  EXPECT_EQ(HookLog(), (std::vector<std::string>{"Awake:Bike", "Awake:Wheel", "OnEnable:Bike", "OnEnable:Wheel"}));
  EXPECT_LT(LastWith("Awake:"), FirstWith("OnEnable:"));

  // Without a parent the copy takes the original's world placement.
  GameObject* loose = Instantiate(twin);
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(loose->transform()->parent(), nullptr);
  // The root is at z 3 and twin at local z -1, so the expected world z is 2; keeping the local
  // value would give -1.
  EXPECT_NEAR(loose->transform()->position().z, twin->transform()->position().z, 1e-5);
  EXPECT_EQ(loose->GetComponent<TestSpinner>()->speed, 42);
}

}  // namespace
