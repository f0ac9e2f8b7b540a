// The autopilot on the rider's test course (assets/scenes/TestCourse.json), headless, with
// small course lines made here: it must ride the rider there through the input path only.
#include <gtest/gtest.h>

#include "tests/game/GameTestEngine.h"
#include <unistd.h>  // Required for: getpid (a data folder per test process)

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/storage/DataFolder.h"
#include "game/app/Autopilot.h"
#include "game/app/StageCourseB.h"
#include "game/rider/Biker.h"
#include "game/rider/ControlPositionJoyStick.h"
#include "game/tutorial/TutorialManagerB.h"
#include "orvextension/StoredSettingsExtension.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector3;

class AutopilotCourse : public ::testing::Test {
 protected:
  void SetUp() override {
    eng = test::MakeGameTestEngine("autopilot_course");
    ASSERT_NE(engine::SceneManager::LoadScene("TestCourse"), nullptr);
    GameObject* go = GameObject::Find("Biker");
    ASSERT_NE(go, nullptr);
    rider = go->GetComponent<Biker>();
    ASSERT_NE(rider, nullptr);
    rider->SetIsActivated(true);
    eng->RunFrames(2);
  }
  void TearDown() override {
    engine::Input::ClearSimulatedAxis("Horizontal");
    engine::Input::ClearSimulatedAxis("Vertical");
    eng.reset();
    engine::Log::SetConsoleEnabled(true);
  }

  StageCourseB* MakeCourse(const std::string& id, std::vector<CoursePointB> points) {
    GameObject* go = GameObject::Create("Course_" + id);
    auto* c = go->AddComponent<StageCourseB>();
    c->StageID = id;
    c->points = std::move(points);
    return c;
  }
  void Place(const char* start) {
    GameObject* point = GameObject::Find(start);
    ASSERT_NE(point, nullptr) << start;
    rider->SetPosition(point->transform(), false);
    eng->RunFrames(20);
  }
  Autopilot* StartPilot() {
    GameObject* go = GameObject::Create("Autopilot");
    return go->AddComponent<Autopilot>();
  }
  // Runs until the pilot finishes or `frames` pass; the frames run.
  int RunUntilFinished(Autopilot* pilot, int frames) {
    int i = 0;
    while (i < frames && !pilot->IsFinished()) {
      eng->Frame();
      ++i;
    }
    return i;
  }
  Vector3 Pos() const { return rider->transform()->position(); }

  std::unique_ptr<engine::Engine> eng;
  Biker* rider = nullptr;
};

// The gap lane: a 4 m gap between two 2 m high blocks (z 10..20 and 24..34).
std::vector<CoursePointB> GapLine(bool jump) {
  return {{{30, 2, 11}}, {{30, 2, 19.2f}, jump}, {{30, 2, 31}}};
}
// The free flat lane, bending left twice, with a stop on the way.
std::vector<CoursePointB> BendLine() {
  return {{{40, 0, 1}}, {{40, 0, 20}, false, 0.5f}, {{40, 0, 40}}, {{30, 0, 52}}, {{12, 0, 58}}};
}

TEST_F(AutopilotCourse, JumpsTheGapOnlyWhenTheCourseSaysSo) {
  for (bool jump : {true, false}) {
    SCOPED_TRACE(jump ? "with the jump point" : "without it");
    MakeCourse("bend", BendLine());  // a second course: the pilot must pick the one it stands on
    StageCourseB* gap = MakeCourse("gap", GapLine(jump));
    Place("Start_Gap");
    Autopilot* pilot = StartPilot();
    float lowest = Pos().y;
    int frames = 0;
    while (frames < 400 && !pilot->IsFinished() && rider->IsAlive() && Pos().y > -5) {
      eng->Frame();
      ++frames;
      lowest = std::min(lowest, Pos().y);
      if (frames == 1) {
        EXPECT_EQ(pilot->Course(), gap);
      }
    }
    if (jump) {
      EXPECT_TRUE(pilot->IsFinished());
      EXPECT_EQ(pilot->JumpsPressed(), 1);
      EXPECT_GT(lowest, 1.5f);  // never dropped into the gap
      EXPECT_NEAR(Pos().y, 2.0f, 0.2f);
      EXPECT_GT(Pos().z, 29.0f);
    } else {
      EXPECT_EQ(pilot->JumpsPressed(), 0);
      EXPECT_LT(lowest, 1.0f);  // rode off the edge into the gap
    }
    for (const char* name : {"Autopilot", "Course_gap", "Course_bend"}) engine::Destroy(GameObject::Find(name));
    eng->RunFrames(1);
  }
}

TEST_F(AutopilotCourse, FollowsBendsStopsAtAWaitAndEndsAtTheLastPoint) {
  StageCourseB* bend = MakeCourse("bend", BendLine());
  Place("Start_Flat");
  Autopilot* pilot = StartPilot();
  pilot->Follow(bend);
  int stoppedFrames = 0;
  float farthestFromLine = 0;
  int frames = 0;
  while (frames < 900 && !pilot->IsFinished()) {
    eng->Frame();
    ++frames;
    if (pilot->PointIndex() == 1 && pilot->LastStick().magnitude() == 0) ++stoppedFrames;
    farthestFromLine = std::max(farthestFromLine, bend->DistanceTo(Pos()));
  }
  ASSERT_TRUE(pilot->IsFinished()) << "stuck at point " << pilot->PointIndex() << " at " << Pos().x << ", " << Pos().z;
  // The wait of 0.5 s is held with the stick released (30 frames at 60 per second).
  EXPECT_GE(stoppedFrames, 28);
  EXPECT_LE(stoppedFrames, 34);
  EXPECT_LT(farthestFromLine, 2.5f);
  EXPECT_LT((Vector3(Pos().x, 0, Pos().z) - Vector3(12, 0, 58)).magnitude(), 2.0f);
  EXPECT_EQ(pilot->JumpsPressed(), 0);
  // Finished: the stick is let go and the rider brakes to rest.
  eng->RunFrames(150);
  EXPECT_NEAR(rider->CurrentSpeed(), 0.0f, 0.05f);
}

TEST_F(AutopilotCourse, GoesOnToTheNextCourseAndPicksUpAfterAReset) {
  StageCourseB* first = MakeCourse("a", {{{40, 0, 1}}, {{40, 0, 15}}});
  StageCourseB* second = MakeCourse("b", {{{40, 0, 15}}, {{40, 0, 30}}});
  first->next.Reset(second);
  Place("Start_Flat");
  Autopilot* pilot = StartPilot();
  pilot->Follow(first);
  RunUntilFinished(pilot, 600);
  ASSERT_TRUE(pilot->IsFinished());
  EXPECT_EQ(pilot->Course(), second);
  EXPECT_GT(Pos().z, 28.0f);

  // Put back on the start point (as a respawn would): it rides the first course again.
  GameObject* start = GameObject::Find("Start_Flat");
  rider->SetPosition(start->transform(), false);
  eng->RunFrames(3);
  EXPECT_FALSE(pilot->IsFinished());
  EXPECT_EQ(pilot->Course(), first);
  RunUntilFinished(pilot, 600);
  EXPECT_TRUE(pilot->IsFinished());
}

TEST_F(AutopilotCourse, HoldsASlowerPointsSpeedShare) {
  CoursePointB slow{{40, 0, 40}};
  slow.speed = 0.5f;
  StageCourseB* line = MakeCourse("slow", {{{40, 0, 1}}, slow});
  Place("Start_Flat");
  Autopilot* pilot = StartPilot();
  pilot->Follow(line);
  eng->RunFrames(90);  // past the speed-up
  const float z0 = Pos().z;
  float fastest = 0;
  for (int i = 0; i < 60; ++i) {
    eng->Frame();
    fastest = std::max(fastest, rider->CurrentSpeed());
  }
  const float average = (Pos().z - z0) / 1.0f;
  EXPECT_LT(fastest, 0.6f * rider->MaxSpeed());
  EXPECT_GT(average, 0.3f * rider->MaxSpeed());
  EXPECT_LT(average, 0.6f * rider->MaxSpeed());
}

TEST_F(AutopilotCourse, RidesOnlyThroughTheStickWrapper) {
  StageCourseB* line = MakeCourse("flat", {{{40, 0, 1}}, {{40, 0, 30}}});
  Place("Start_Flat");
  auto* stick = GameObject::FindObjectOfType<ControlPositionJoyStick>();
  ASSERT_NE(stick, nullptr);
  stick->SetEnabled(false);
  Autopilot* pilot = StartPilot();
  pilot->Follow(line);
  const Vector3 start = Pos();
  eng->RunFrames(120);
  EXPECT_LT((Pos() - start).magnitude(), 0.1f);  // no stick, no riding
  EXPECT_GT(pilot->LastStick().y, 0.9f);          // though it pushes forward

  stick->SetEnabled(true);
  RunUntilFinished(pilot, 600);
  EXPECT_TRUE(pilot->IsFinished());
}

TEST_F(AutopilotCourse, WithoutACourseOrARiderItLetsGo) {
  Autopilot* pilot = StartPilot();
  Place("Start_Flat");
  const Vector3 start = Pos();
  eng->RunFrames(60);
  EXPECT_EQ(pilot->Course(), nullptr);
  EXPECT_FALSE(pilot->IsFinished());
  EXPECT_LT((Pos() - start).magnitude(), 0.1f);

  MakeCourse("flat", {{{40, 0, 1}}, {{40, 0, 30}}});
  rider->Die(false);
  eng->RunFrames(30);
  EXPECT_EQ(pilot->LastStick().magnitude(), 0.0f);
}

// A help panel that is up is closed as its button would close it (and remembered); one that
// is hidden, or on its way out, is left alone.
TEST_F(AutopilotCourse, ClosesAHelpPanelThatIsUpAndNoOther) {
  using OrvExtension::StoredSettingsExtension;
  auto panel = [](const char* key, bool active) {
    GameObject* go = GameObject::Create(key);
    go->SetActive(false);
    auto* help = go->AddComponent<TutorialManagerB>();
    help->showKey = key;
    help->checkOnEnable = false;
    go->SetActive(active);
    return go;
  };
  GameObject* up = panel("HelpUp", true);
  GameObject* hidden = panel("HelpHidden", false);
  GameObject* leaving = panel("HelpLeaving", true);
  engine::Destroy(leaving);
  StartPilot();
  eng->RunFrames(2);
  EXPECT_FALSE(up->activeSelf());
  EXPECT_TRUE(StoredSettingsExtension::GetBool("HelpUp", false));
  EXPECT_FALSE(StoredSettingsExtension::GetBool("HelpHidden", false));
  EXPECT_FALSE(StoredSettingsExtension::GetBool("HelpLeaving", false));
  // A panel made later is answered too.
  GameObject* later = panel("HelpLater", true);
  eng->RunFrames(1);
  EXPECT_FALSE(later->activeSelf());
  EXPECT_FALSE(hidden->activeSelf());
}

}  // namespace
}  // namespace game
