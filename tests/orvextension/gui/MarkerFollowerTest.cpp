// World markers: interface elements kept over world points, and the points that own them.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "orvextension/PoolObjects.h"
#include "orvextension/gui/BasicFP.h"
#include "orvextension/gui/TransformFollowerManager.h"
#include "orvextension/gui/TransformFollowerUI.h"

using namespace engine;
using OrvExtension::GUI::BasicFP;
using OrvExtension::GUI::TransformFollowerManager;
using OrvExtension::GUI::TransformFollowerUI;

namespace {

// Builds a small world for the marker tests: a tagged main camera, a canvas with a full-size
// "Markers" area, a follower manager pointed at both, and an inactive marker template. The screen
// is 720 by 1280, so its middle is (360, 640), the offset that the centre-anchored checks
// subtract. Followers come either straight from the Follower helper or through a BasicFP point
// that takes one from the template.
class MarkerFollowerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsoleEnabled(false);
    engine = std::make_unique<Engine>();
    TweenSystem::Install(*engine);
    UISystem::Ensure()->SetScreenSize(Vector2(720, 1280));
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    camera = cameraObject->AddComponent<Camera>();

    GameObject* canvasObject = GameObject::CreateWith<RectTransform, Canvas>("Canvas");
    GameObject* markers = GameObject::Create("Markers");
    markers->transform()->SetParent(canvasObject->transform(), false);
    area = markers->AddComponent<RectTransform>();
    area->StretchToParent();

    GameObject* managerObject = GameObject::Create("Followers");
    // The object stays inactive while the manager is added, so its wake-up is held back until
    // SetActive(true), when the parent area and canvas are already assigned.
    managerObject->SetActive(false);
    manager = managerObject->AddComponent<TransformFollowerManager>();
    manager->worldFollowerParent = area;
    manager->mainCavas = canvasObject->GetComponent<Canvas>();
    managerObject->SetActive(true);

    GameObject* templateObject = GameObject::Create("Marker");
    // The template stays inactive, so it is not a live marker itself. The pool test expects the
    // follower it gets to be active all the same.
    templateObject->SetActive(false);
    templateObject->AddComponent<RectTransform>()->SetSizeDelta({50, 50});
    markerTemplate = templateObject->AddComponent<TransformFollowerUI>();
    engine->RunFrames(1);  // lays the canvas out
  }
  void TearDown() override {
    // The engine goes before console logging returns, so whatever is logged while the scene is
    // torn down stays off the console.
    engine.reset();
    Log::SetConsoleEnabled(true);
  }

  // Makes a follower by hand, without the pool. Both anchors are set to one point, so
  // anchoredPosition is measured from that point of the area: the middle by default, the lower
  // left corner for {0, 0}.
  TransformFollowerUI* Follower(Vector2 anchor = {0.5f, 0.5f}) {
    GameObject* go = GameObject::Create("Follower");
    go->transform()->SetParent(area->transform(), false);
    auto* rect = go->AddComponent<RectTransform>();
    rect->SetAnchors(anchor, anchor);
    return go->AddComponent<TransformFollowerUI>();
  }
  Vector2 ScreenOf(const Vector3& world) const {
    Vector3 s = camera->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  static void ExpectNear(Vector2 actual, Vector2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.01f) << what;
  }

  // The raw pointers below are borrowed from the scene and must not be used once TearDown has
  // reset this engine.
  std::unique_ptr<Engine> engine;
  Camera* camera = nullptr;
  RectTransform* area = nullptr;
  TransformFollowerManager* manager = nullptr;
  TransformFollowerUI* markerTemplate = nullptr;
};

TEST_F(MarkerFollowerTest, FollowerSitsOverItsTargetForAnyAnchor) {
  GameObject* target = GameObject::Create("Target");
  target->transform()->SetPosition({2, 1, 10});
  TransformFollowerUI* centred = Follower();
  TransformFollowerUI* corner = Follower({0, 0});
  centred->SetTarget(target->transform());
  corner->SetTarget(target->transform());
  engine->RunFrames(1);
  const Vector2 screen = ScreenOf({2, 1, 10});
  // Guards the test itself: the target must lie right of and above the middle, or a dropped offset
  // or a swapped sign could pass unnoticed.
  ASSERT_GT(screen.x, 360);
  ASSERT_GT(screen.y, 640);
  // The same screen point reads differently per anchor. A point at (460, 740) would be (100, 100)
  // from the middle and (460, 740) from the corner.
  ExpectNear(centred->rect->anchoredPosition(), screen - Vector2(360, 640), "centre anchor");
  ExpectNear(corner->rect->anchoredPosition(), screen, "corner anchor");
  // And on the screen the two pivots land on the target's screen point.
  engine->RunFrames(1);
  ExpectNear(Vector2(centred->transform()->position().x, centred->transform()->position().y), screen, "on screen");

  // A point straight ahead of the camera projects to the middle of the screen, which is zero for a
  // centre anchor.
  target->transform()->SetPosition({0, 0, 10});
  engine->RunFrames(1);
  ExpectNear(centred->rect->anchoredPosition(), {0, 0}, "follows the move");
}

TEST_F(MarkerFollowerTest, FixedPointThenNoTargetFallsBackToTheCornerSpot) {
  TransformFollowerUI* follower = Follower();
  follower->SetTargetPosition({-1, 0, 5});
  engine->RunFrames(1);
  ExpectNear(follower->rect->anchoredPosition(), ScreenOf({-1, 0, 5}) - Vector2(360, 640), "fixed point");

  GameObject* target = GameObject::Create("Gone");
  follower->SetTarget(target->transform());
  // Nobody tells the follower that its target is gone; it has to notice by itself. Landing on
  // kNoTargetPosition also shows that SetTarget dropped the earlier fixed point, which would
  // otherwise be used again.
  Destroy(target);
  engine->RunFrames(2);
  ExpectNear(follower->rect->anchoredPosition(), TransformFollowerUI::kNoTargetPosition, "no target");
}

TEST_F(MarkerFollowerTest, CameraIsTakenFromTheMainCameraOnceOnFirstNeed) {
  LogCapture capture;
  TransformFollowerUI* follower = Follower();
  follower->SetTargetPosition({0, 0, 5});
  engine->RunFrames(3);
  // Three frames with a single line mean the camera is kept after the first lookup. The capture
  // starts after SetUp's frame, so the line also proves that no lookup happened before a follower
  // needed one.
  EXPECT_EQ(capture.Count("Get cam"), 1u);
  EXPECT_EQ(manager->Cam(), camera);
}

TEST_F(MarkerFollowerTest, PointTakesItsFollowerFromThePoolAndShowsHidesAndDestroysIt) {
  GameObject* pointObject = GameObject::Create("Checkpoint");
  pointObject->transform()->SetPosition({1, 0, 8});
  // Held inactive until the template is assigned, since activating a point without one logs an
  // error.
  pointObject->SetActive(false);
  auto* point = pointObject->AddComponent<BasicFP>();
  point->followerTemplate = markerTemplate;
  EXPECT_FALSE(point->HasFollower()) << "made on first use only";
  pointObject->SetActive(true);

  TransformFollowerUI* follower = point->Follower();
  ASSERT_TRUE(follower);
  EXPECT_EQ(point->Follower(), follower) << "one follower per point";
  EXPECT_EQ(follower->transform()->parent(), area->transform());
  EXPECT_EQ(follower->target.get(), pointObject->transform());
  EXPECT_TRUE(follower->gameObject()->activeSelf());
  engine->RunFrames(1);
  ExpectNear(follower->rect->anchoredPosition(), ScreenOf({1, 0, 8}) - Vector2(360, 640), "over the point");

  // No frame runs between these calls and checks, so the follower must be shown and hidden inside
  // SetActive itself.
  pointObject->SetActive(false);
  EXPECT_FALSE(follower->gameObject()->activeSelf());
  pointObject->SetActive(true);
  EXPECT_TRUE(follower->gameObject()->activeSelf());

  // A Ref can still be asked whether its object lives after the destruction, when the raw follower
  // pointer may no longer be used.
  Ref<GameObject> followerObject = follower->gameObject();
  Destroy(pointObject);
  engine->RunFrames(2);
  EXPECT_FALSE(followerObject.alive());
}

TEST_F(MarkerFollowerTest, PointWithoutTemplateOrManagerSaysSo) {
  GameObject* pointObject = GameObject::Create("Bare");
  pointObject->SetActive(false);
  auto* point = pointObject->AddComponent<BasicFP>();
  LogCapture capture;
  pointObject->SetActive(true);
  EXPECT_TRUE(capture.Contains("no follower template", LogLevel::Error));
  EXPECT_FALSE(point->HasFollower());

  Destroy(manager->gameObject());
  engine->RunFrames(1);
  // With the template now present, the missing manager is the one thing left that can make
  // Follower() return null.
  point->followerTemplate = markerTemplate;
  EXPECT_EQ(point->Follower(), nullptr);
  EXPECT_TRUE(capture.Contains("no TransformFollowerManager", LogLevel::Error));
}

TEST_F(MarkerFollowerTest, ScaleUpAndDownRunOnRealTime) {
  TransformFollowerUI* follower = Follower();
  // With game time stopped, the scale can reach 1.3 just by real time. Thirteen frames are about
  // 0.22 seconds.
  Time::SetTimeScale(0);
  follower->ScaleUp();
  engine->RunFrames(13);
  EXPECT_NEAR(follower->transform()->localScale().x, 1.3f, 1e-4f);
  follower->ScaleDown();
  engine->RunFrames(13);
  EXPECT_NEAR(follower->transform()->localScale().x, 1.0f, 1e-4f);
  // The time scale is static and this fixture's SetUp does not set it, so the test puts it back.
  Time::SetTimeScale(1);
}

}  // namespace
