// Routines: every wait, time-scale behaviour, nesting, stopping and ending with the object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Core.h"

using namespace engine;

namespace {

// Host gathers the routine bodies that the tests share. Each step leaves an entry in marks, so a
// test can check both the order of the steps and, through the frame number in the text, when a
// wait ended.
struct Host : Component {
  std::vector<std::string> marks;
  Routine Waits(float game, float real) {
    marks.push_back("begin");
    co_await WaitForSeconds(game);
    marks.push_back("game@" + std::to_string(Time::frameCount()));
    co_await WaitForSecondsRealtime(real);
    marks.push_back("real@" + std::to_string(Time::frameCount()));
  }
  Routine Child() {
    co_await NextFrame();
    co_await NextFrame();
    marks.push_back("child done");
  }
  Routine Parent() {
    co_await Child();
    marks.push_back("parent done");
  }
  // The coroutine keeps the reference and not a copy, so the counter has to live for as long as
  // the routine may be resumed. The increment comes before the wait, so the count is one for the
  // start plus one for each later resume.
  Routine Forever(int& ticks) {
    while (true) {
      ++ticks;
      co_await NextFrame();
    }
  }
};

struct RoutineTest : ::testing::Test {
  EngineConfig Config() {
    EngineConfig cfg;
    cfg.fixedFrameTime = 0.1;  // whole frames per wait: 0.1 s per frame
    return cfg;
  }
};

}  // namespace

TEST_F(RoutineTest, GameAndRealTimeWaitsResumeOnTime) {
  Engine engine(Config());
  auto* host = GameObject::Create("H")->AddComponent<Host>();
  // The game wait of 0.3 s takes three frames of 0.1 s and ends in frame 3. The real wait begins
  // only then and takes two more, so it ends in frame 5. The sixth frame is spare and lets the
  // count of running routines fall to zero.
  host->StartCoroutine(host->Waits(0.3f, 0.2f));
  ASSERT_EQ(host->marks, (std::vector<std::string>{"begin"}));  // ran at once up to the first wait
  engine.RunFrames(6);
  EXPECT_EQ(host->marks, (std::vector<std::string>{"begin", "game@3", "real@5"}));
  EXPECT_EQ(engine.RunningRoutineCount(), 0u);
}

TEST_F(RoutineTest, TimeScaleZeroFreezesGameWaitsButNotRealtimeWaits) {
  Engine engine(Config());
  auto* host = GameObject::Create("H")->AddComponent<Host>();
  Time::SetTimeScale(0);
  host->StartCoroutine(host->Waits(0.1f, 0.1f));
  // Twenty frames are far more than the single frame this wait needs at normal speed, so only the
  // zero scale can be holding it.
  engine.RunFrames(20);
  EXPECT_EQ(host->marks, (std::vector<std::string>{"begin"}));

  auto* other = GameObject::Create("R")->AddComponent<Host>();
  other->StartCoroutine(other->Waits(0.0f, 0.0f));  // a zero game wait still passes at scale 0
  struct RealOnly : Component {
    bool done = false;
    Routine Run() {
      co_await WaitForSecondsRealtime(0.3f);
      done = true;
    }
  };
  auto* real = GameObject::Create("Real")->AddComponent<RealOnly>();
  real->StartCoroutine(real->Run());
  // The real wait of 0.3 s needs exactly these three frames, although game time stands still
  // throughout.
  engine.RunFrames(3);
  EXPECT_TRUE(real->done);
  Time::SetTimeScale(1);
  engine.RunFrames(2);
  // 20 and 3 frames have passed at scale 0, so frame 24 is the first in which game time moves, and
  // its 0.1 s is all that the held wait was asking for.
  EXPECT_EQ(host->marks[1], "game@24");
}

TEST_F(RoutineTest, WaitUntilNextFrameAndOperation) {
  Engine engine(Config());
  auto* host = GameObject::Create("H")->AddComponent<Host>();
  bool flag = false;
  auto op = std::make_shared<AsyncOperation>();
  std::vector<int64_t> resumedAt;
  struct Runner : Component {};
  auto* runner = GameObject::Create("Run")->AddComponent<Runner>();
  // The closure has a name because the coroutine reaches its captures through the closure object,
  // which must outlive every suspended wait. A temporary lambda called on the spot would leave
  // them dangling.
  auto body = [&]() -> Routine {
    co_await NextFrame();
    resumedAt.push_back(Time::frameCount());
    co_await WaitUntil([&] { return flag; });
    resumedAt.push_back(Time::frameCount());
    co_await WaitForOperation(op);
    resumedAt.push_back(Time::frameCount());
  };
  runner->StartCoroutine(body());
  engine.RunFrames(3);
  flag = true;
  engine.RunFrames(2);
  op->Complete();
  engine.Frame();
  // The first wait ends in frame 1. The flag is set after frame 3 and so is seen in frame 4, and
  // the operation completes after frame 5 and so resumes the body in frame 6.
  EXPECT_EQ(resumedAt, (std::vector<int64_t>{1, 4, 6}));
  (void)host;
}

TEST_F(RoutineTest, AwaitingAnotherRoutineWaitsForItsEnd) {
  Engine engine(Config());
  auto* host = GameObject::Create("H")->AddComponent<Host>();
  host->StartCoroutine(host->Parent());
  engine.RunFrames(4);
  EXPECT_EQ(host->marks, (std::vector<std::string>{"child done", "parent done"}));
}

TEST_F(RoutineTest, StopCoroutineAndStopAll) {
  Engine engine(Config());
  auto* host = GameObject::Create("H")->AddComponent<Host>();
  int a = 0, b = 0;
  RoutineHandle ha = host->StartCoroutine(host->Forever(a));
  host->StartCoroutine(host->Forever(b));
  engine.RunFrames(2);
  host->StopCoroutine(ha);
  EXPECT_FALSE(ha.IsRunning());
  engine.RunFrames(2);
  // One tick at the start and two from the frames make 3, and the stop freezes it there. The other
  // routine of the same object runs on for two frames and reaches 5.
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 5);
  host->StopAllCoroutines();
  engine.RunFrames(2);
  EXPECT_EQ(b, 5);
}

TEST_F(RoutineTest, RoutinesEndWhenTheirObjectIsDeactivatedOrDestroyed) {
  Engine engine(Config());
  GameObject* parent = GameObject::Create("P");
  auto* inner = GameObject::Create("C")->AddComponent<Host>();
  inner->transform()->SetParent(parent->transform());
  auto* doomed = GameObject::Create("D")->AddComponent<Host>();
  int innerTicks = 0, doomedTicks = 0;
  RoutineHandle hi = inner->StartCoroutine(inner->Forever(innerTicks));
  doomed->StartCoroutine(doomed->Forever(doomedTicks));
  engine.Frame();
  parent->SetActive(false);  // the child's routine ends with its hierarchy
  Destroy(doomed->gameObject());
  engine.RunFrames(3);
  EXPECT_FALSE(hi.IsRunning());
  // One tick came at the start and one from the single frame before the parent was switched off.
  // The destroyed object's counter stops at 2 for the same reason.
  EXPECT_EQ(innerTicks, 2);
  EXPECT_EQ(doomedTicks, 2);
  parent->SetActive(true);
  engine.RunFrames(2);
  EXPECT_EQ(innerTicks, 2) << "a reactivated object does not resume old routines";
  EXPECT_EQ(engine.RunningRoutineCount(), 0u);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefusedWithALogLine) {
  Engine engine(Config());
  GameObject* go = GameObject::Create("Off");
  auto* host = go->AddComponent<Host>();
  go->SetActive(false);
  LogCapture capture;
  int ticks = 0;
  RoutineHandle h = host->StartCoroutine(host->Forever(ticks));
  EXPECT_FALSE(h.IsRunning());
  // A started routine normally runs up to its first wait inside StartCoroutine, so a count of zero
  // shows that the body was never entered.
  EXPECT_EQ(ticks, 0);
  EXPECT_TRUE(capture.Contains("inactive", LogLevel::Warning));
}

TEST_F(RoutineTest, DelayedCallsInGameAndRealTime) {
  Engine engine(Config());
  auto* host = GameObject::Create("H")->AddComponent<Host>();
  int game = 0, real = 0;
  host->Invoke([&] { ++game; }, 0.25f);
  host->Invoke([&] { ++real; }, 0.25f, true);
  Time::SetTimeScale(0);
  // At 0.1 s per frame the third frame, at 0.3 s, is the first past the delay of 0.25 s. The scale
  // was changed after both calls were scheduled, so it has to act on waits already under way.
  engine.RunFrames(3);
  EXPECT_EQ(game, 0);
  EXPECT_EQ(real, 1);
  Time::SetTimeScale(1);
  engine.RunFrames(3);
  EXPECT_EQ(game, 1);
}

TEST_F(RoutineTest, ARoutineThatStopsItselfEndsCleanly) {
  Engine engine(Config());
  auto* host = GameObject::Create("H")->AddComponent<Host>();
  int after = 0;
  auto body = [&]() -> Routine {
    co_await NextFrame();
    // This call returns into the body that it stops. A coroutine may be destroyed only while
    // suspended, so the body still runs on to its next wait, and it is never resumed from there.
    host->StopAllCoroutines();
    co_await NextFrame();
    ++after;
  };
  host->StartCoroutine(body());
  engine.RunFrames(3);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(engine.RunningRoutineCount(), 0u);
}
