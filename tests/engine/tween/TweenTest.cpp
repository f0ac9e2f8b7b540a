/*
 * Covers the life of a single tween: starting, looping, delaying, pausing, completing and being
 * killed, by hand or because its target went away. Most tests create a tween on a local float,
 * advance the engine by a frame count at 60 per second, and compare the value and the callback
 * counters with what that moment requires. Exact comparisons are used where a tween must land on
 * its end, and tolerances in mid-flight. The last test runs without the fixture to see what
 * happens when no engine exists.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TweenTestUtil.h"
#include "engine/tween/TweenSystem.h"

using namespace engine;

using TweenBasics = TweenFixture;

TEST_F(TweenBasics, ReachesTheEndExactlyAtItsDuration) {
  float x = 0.0f;
  int completes = 0, starts = 0, updates = 0;
  Tween t = Linear(x, 10.0f, 0.5f)
                .OnStart([&] { ++starts; })
                .OnUpdate([&] { ++updates; })
                .OnComplete([&] { ++completes; });
  EXPECT_TRUE(t.IsActive());
  e.RunFrames(15);
  EXPECT_NEAR(x, 5.0f, 1e-4f);
  e.RunFrames(14);
  // After 29 of 30 frames the value is about 9.67: the tween must not finish a frame early.
  EXPECT_LT(x, 10.0f);
  EXPECT_EQ(completes, 0);
  e.RunFrames(1);  // frame 30: 0.5 s
  EXPECT_EQ(x, 10.0f);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(updates, 30);
  EXPECT_FALSE(t.IsActive());
  // Extra frames show that an ended tween fires nothing more and is no longer counted as active.
  e.RunFrames(5);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenBasics, LoopsRestartYoyoAndIncrement) {
  struct Case {
    LoopType type;
    float atHalfOfSecondLoop;
    float atEnd;
  };
  // Three loops of 0 -> 10 over 0.5 s each.
  const Case cases[] = {
      {LoopType::Restart, 5.0f, 10.0f},
      {LoopType::Yoyo, 5.0f, 10.0f},
      {LoopType::Incremental, 15.0f, 30.0f},
  };
  // Restart and Yoyo pass through the same values at both checks, 5 and 10; the values collected
  // at each step tell Yoyo apart, as its second loop ends at 0. Incremental starts each loop where
  // the last one ended, so halfway through the second it is at 10 + 5 = 15.
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    float x = 0.0f;
    int steps = 0, completes = 0;
    std::vector<float> atSteps;
    Tween t = Linear(x, 10.0f, 0.5f).SetLoops(3, c.type).OnStepComplete([&] {
      ++steps;
      atSteps.push_back(x);
    });
    t.OnComplete([&] { ++completes; });
    EXPECT_FLOAT_EQ(t.Duration(), 1.5f);
    e.RunFrames(45);  // half of the second loop
    EXPECT_NEAR(x, c.atHalfOfSecondLoop, 1e-3f);
    EXPECT_EQ(steps, 1);
    e.RunFrames(45);
    EXPECT_EQ(x, c.atEnd);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t.IsActive());
    if (c.type == LoopType::Yoyo) {
      EXPECT_EQ(atSteps, (std::vector<float>{10.0f, 0.0f, 10.0f}));
    }
    if (c.type == LoopType::Incremental) {
      EXPECT_EQ(atSteps, (std::vector<float>{10.0f, 20.0f, 30.0f}));
    }
  }
}

TEST_F(TweenBasics, YoyoComesBackToTheStart) {
  float x = 2.0f;
  int completes = 0;
  Linear(x, 10.0f, 0.5f).SetLoops(2, LoopType::Yoyo).OnComplete([&] { ++completes; });
  e.RunFrames(30);
  EXPECT_EQ(x, 10.0f);
  e.RunFrames(15);
  // Halfway back from 10 to the start value 2 is 6; a return to 0 would give 5.
  EXPECT_NEAR(x, 6.0f, 1e-3f);
  e.RunFrames(15);
  EXPECT_EQ(x, 2.0f);
  EXPECT_EQ(completes, 1);
}

TEST_F(TweenBasics, EndlessLoopsRunUntilKilled) {
  float x = 0.0f;
  int steps = 0;
  Tween t = Linear(x, 1.0f, 0.25f).SetLoops(-1, LoopType::Yoyo).OnStepComplete([&] { ++steps; });
  e.RunFrames(600);
  // 600 frames are 10 s, which holds 40 loops of 0.25 s.
  EXPECT_EQ(steps, 40);
  EXPECT_TRUE(t.IsPlaying());
  t.Kill();
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenBasics, DelayWaitsAndTheStartValueIsReadWhenItEnds) {
  float x = 0.0f;
  int starts = 0;
  Tween t = Linear(x, 10.0f, 0.5f).SetDelay(0.5f).OnStart([&] { ++starts; });
  e.RunFrames(29);
  EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(starts, 0);
  x = 4.0f;  // moved during the delay: the tween starts from here
  // This reaches 0.75 s, which is 0.25 s past the delay and half of the tween: 4 + (10 - 4) / 2 =
  // 7. A start value read at creation would give 5.
  e.RunFrames(16);
  EXPECT_EQ(starts, 1);
  EXPECT_NEAR(x, 7.0f, 1e-3f);
  e.RunFrames(15);
  EXPECT_EQ(x, 10.0f);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenBasics, UnscaledTweensRunWhileGameTimeIsFrozen) {
  float game = 0.0f, real = 0.0f;
  int delayed = 0;
  Tween g = Linear(game, 1.0f, 0.5f);
  Tween r = Linear(real, 1.0f, 0.5f).SetUpdate(true);
  // The last argument puts the delayed call on unscaled time as well, so it fires although the
  // time scale is 0.
  Tweens::DelayedCall(0.25f, [&] { ++delayed; }, true);
  Time::SetTimeScale(0.0f);
  e.RunFrames(30);
  EXPECT_EQ(real, 1.0f);
  EXPECT_FALSE(r.IsActive());
  EXPECT_EQ(delayed, 1);
  EXPECT_EQ(game, 0.0f);
  EXPECT_TRUE(g.IsActive());
  Time::SetTimeScale(2.0f);  // slow motion the other way: twice as fast
  // 15 frames are 0.25 s of real time and, at double speed, the 0.5 s of game time the frozen
  // tween still needs.
  e.RunFrames(15);
  EXPECT_EQ(game, 1.0f);
}

TEST_F(TweenBasics, KillWithoutCompletingLeavesTheValueAndSkipsOnComplete) {
  float x = 0.0f;
  int completes = 0, kills = 0;
  Tween t = Linear(x, 10.0f, 1.0f).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
  e.RunFrames(30);
  t.Kill();
  float stopped = x;
  EXPECT_NEAR(stopped, 5.0f, 1e-3f);
  EXPECT_FALSE(t.IsActive());
  // Every call on an ended tween does nothing.
  t.Complete();
  t.Play();
  t.Restart();
  // A callback accepted by the ended tween would show up as 100 in completes.
  t.SetEase(Ease::OutBack).OnComplete([&] { completes += 100; });
  e.RunFrames(60);
  EXPECT_EQ(x, stopped);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(kills, 1);
}

TEST_F(TweenBasics, KillWithCompleteAndCompleteJumpToTheEndOnce) {
  for (bool viaKill : {true, false}) {
    SCOPED_TRACE(viaKill ? "Kill(true)" : "Complete()");
    float x = 3.0f;
    int completes = 0, kills = 0, starts = 0;
    // Not started yet: completing reads the start value first, then shows the end.
    Tween t = Linear(x, 10.0f, 1.0f)
                  .SetLoops(2, LoopType::Incremental)
                  .OnStart([&] { ++starts; })
                  .OnComplete([&] { ++completes; })
                  .OnKill([&] { ++kills; });
    viaKill ? t.Kill(true) : t.Complete();
    // Two incremental loops each add 10 - 3 = 7, so the end is 3 + 14 = 17. Both ways of ending go
    // past the remaining loops to the final value, and both also fire OnStart and OnKill once.
    EXPECT_EQ(x, 17.0f);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(t.IsActive());
    t.Complete();
    e.RunFrames(3);
    EXPECT_EQ(completes, 1);
  }
}

TEST_F(TweenBasics, CompleteOnAnEndlessTweenEndsItsCurrentLoop) {
  float x = 0.0f;
  int completes = 0;
  Tween t = Linear(x, 1.0f, 0.5f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++completes; });
  e.RunFrames(40);  // in the second (backward) loop
  t.Complete();
  // Frame 40 is 0.67 s, inside the loop that runs from 1 back to 0 between 0.5 s and 1 s. With no
  // final loop to jump to, the end is that of the current one.
  EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenBasics, PauseRewindRestartAndGoto) {
  float x = 0.0f;
  // Without this the tween would be gone once it completed, and the second Restart below would do
  // nothing.
  Tween t = Linear(x, 10.0f, 1.0f).SetAutoKill(false);
  e.RunFrames(30);
  t.Pause();
  e.RunFrames(30);
  EXPECT_NEAR(x, 5.0f, 1e-3f);
  EXPECT_FALSE(t.IsPlaying());
  t.Goto(0.75f);
  // Goto and Rewind write the value at once: no frame runs between the calls and these checks, and
  // the tween is paused.
  EXPECT_NEAR(x, 7.5f, 1e-4f);
  t.Rewind();
  EXPECT_EQ(x, 0.0f);
  t.Restart();
  e.RunFrames(60);
  EXPECT_EQ(x, 10.0f);
  EXPECT_TRUE(t.IsComplete());
  EXPECT_TRUE(t.IsActive());  // auto-kill off: still there to restart
  t.Restart();
  e.RunFrames(30);
  EXPECT_NEAR(x, 5.0f, 1e-3f);
  t.Kill();
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenBasics, SpeedBasedAndRelative) {
  GameObject* go = GameObject::Create("mover");
  go->transform()->SetPosition({1, 0, 0});
  // 4 units at 2 units per second: 2 s.
  Tween t = Tweens::Move(go->transform(), {4, 0, 0}, 2.0f).SetSpeedBased().SetRelative().SetEase(Ease::Linear);
  e.RunFrames(60);
  EXPECT_NEAR(go->transform()->position().x, 3.0f, 1e-3f);
  e.RunFrames(60);
  EXPECT_EQ(go->transform()->position(), Vector3(5, 0, 0));
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenBasics, TransformShortcutsLandOnTheirEnds) {
  GameObject* parent = GameObject::Create("parent");
  parent->transform()->SetPosition({10, 0, 0});
  GameObject* go = GameObject::Create("child");
  // Passing false keeps the child's local position, so its world position is the parent's 10 plus
  // the local value. That lets the checks below tell local from world moves.
  go->transform()->SetParent(parent->transform(), false);
  Transform* t = go->transform();
  Tweens::MoveLocal(t, {0, 2, 0}, 0.5f).SetEase(Ease::OutBack);
  Tweens::RotateLocal(t, Vector3(0, 0, 15), 0.5f).SetEase(Ease::InOutSine);
  Tweens::Scale(t, 2.0f, 0.5f);
  e.RunFrames(30);
  EXPECT_EQ(t->localPosition(), Vector3(0, 2, 0));
  EXPECT_EQ(t->position(), Vector3(10, 2, 0));
  EXPECT_LT(Quaternion::Angle(t->localRotation(), Quaternion::Euler(0, 0, 15)), 0.01f);
  EXPECT_EQ(t->localScale(), Vector3(2, 2, 2));
  // The short way from +15 to -15 degrees, never through 180.
  float maxAngle = 0.0f;
  Tweens::RotateLocal(t, Vector3(0, 0, -15), 0.5f).OnUpdate([&] {
    // Measures the turn away from no rotation. The short way stays within 15 degrees on both
    // sides, while the long way would reach 180.
    maxAngle = std::max(maxAngle, Quaternion::Angle(Quaternion::identity(), t->localRotation()));
  });
  e.RunFrames(30);
  EXPECT_LE(maxAngle, 15.01f);
  EXPECT_LT(Quaternion::Angle(t->localRotation(), Quaternion::Euler(0, 0, -15)), 0.01f);
}

// Sets `*destroyedFlag` when destroyed; a setter that touches it afterwards is a use after free.
class Probe : public Component {
 public:
  float value = 0.0f;
  // Points to a flag owned by the test, which must outlive the component; null means nobody is
  // told.
  bool* destroyedFlag = nullptr;
  void OnDestroy() override {
    if (destroyedFlag) *destroyedFlag = true;
  }
};

TEST_F(TweenBasics, ATweenWhoseTargetIsDestroyedEndsWithoutTouchingIt) {
  GameObject* go = GameObject::Create("target");
  bool destroyed = false;
  Probe* probe = go->AddComponent<Probe>();
  probe->destroyedFlag = &destroyed;
  int calledAfterDeath = 0, completes = 0, kills = 0;
  Tween generic = Tween::To([probe] { return probe->value; },
                            [probe, &destroyed, &calledAfterDeath](float v) {
                              if (destroyed) ++calledAfterDeath;
                              probe->value = v;  // ASan would flag this after the delete
                            },
                            1.0f, 1.0f)
                      .SetTarget(probe)
                      .OnComplete([&] { ++completes; })
                      .OnKill([&] { ++kills; });
  // Endless on purpose: it cannot finish by itself, so being inactive later proves that the loss
  // of its target ended it.
  Tween move = Tweens::Move(go->transform(), {5, 0, 0}, 1.0f).SetLoops(-1);
  Sequence seq = Sequence::Create();
  seq.Append(Tweens::Scale(go->transform(), 3.0f, 1.0f)).AppendInterval(1.0f);
  e.RunFrames(10);
  Destroy(go);
  e.RunFrames(1);  // deleted at the end of this frame
  e.RunFrames(60);
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(calledAfterDeath, 0);
  EXPECT_FALSE(generic.IsActive());
  EXPECT_FALSE(move.IsActive());
  EXPECT_TRUE(seq.IsActive());  // the sequence has no target of its own: it plays on, harmlessly
  EXPECT_EQ(completes, 0);
  // Losing the target counts as a kill and not as a completion, so OnKill runs once and OnComplete
  // does not.
  EXPECT_EQ(kills, 1);
  // The sequence lasts 2 s, or 120 frames. The check above comes at frame 71 and this run brings
  // it to 131.
  e.RunFrames(60);
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenBasics, KillByTargetKillsOnlyThatTargetsTweens) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  Tween ta1 = Tweens::Move(a->transform(), {1, 0, 0}, 1.0f);
  Tween ta2 = Tweens::Scale(a->transform(), 2.0f, 1.0f);
  Tween tb = Tweens::Move(b->transform(), {1, 0, 0}, 1.0f);
  EXPECT_TRUE(Tweens::IsTweening(a->transform()));
  // The flag completes the tweens before they end, and the result is the number killed. No frame
  // has run yet, so the move to {1, 0, 0} comes from this call alone.
  EXPECT_EQ(Tweens::Kill(a->transform(), true), 2);
  EXPECT_FALSE(ta1.IsActive());
  EXPECT_FALSE(ta2.IsActive());
  EXPECT_EQ(a->transform()->position(), Vector3(1, 0, 0));  // completed on the way out
  EXPECT_TRUE(tb.IsActive());
  EXPECT_EQ(Tweens::KillAll(), 1);
  EXPECT_FALSE(tb.IsActive());
  // KillAll without the flag leaves values where they are, so b has not moved.
  EXPECT_EQ(b->transform()->position(), Vector3(0, 0, 0));
}

TEST_F(TweenBasics, CallbacksMayStartAndKillTweens) {
  float x = 0.0f, y = 0.0f;
  Tween second;
  Tween first = Linear(x, 1.0f, 0.5f).OnComplete([&] { second = Linear(y, 1.0f, 0.5f); });
  Tween victim = Linear(y, 5.0f, 10.0f);
  // Kills another tween while the system is updating. This runs on each update of first, so the
  // later calls land on a tween that has already ended.
  first.OnUpdate([&] { victim.Kill(); });
  e.RunFrames(30);
  EXPECT_FALSE(victim.IsActive());
  EXPECT_TRUE(second.IsActive());
  // It starts on the frame after the one it was made in, and lasts its duration from there.
  e.RunFrames(29);
  // The new tween has advanced 29 of its 30 frames. Had it also advanced on the frame that created
  // it, it would be finished here.
  EXPECT_NEAR(y, 29.0f / 30.0f, 1e-3f);
  e.RunFrames(1);
  EXPECT_EQ(y, 1.0f);
}

// Uses TEST and not TEST_F, so no fixture sets up an engine. The handle that comes back is empty,
// yet chaining SetEase and calling Complete on it must still work and leave x alone.
TEST(TweenNoEngine, CallsWithoutAnEngineAnswerAnEmptyHandle) {
  Log::SetConsoleEnabled(false);
  LogCapture log;
  float x = 0.0f;
  Tween t = Tween::To([&] { return x; }, [&](float v) { x = v; }, 1.0f, 1.0f).SetEase(Ease::InQuad);
  EXPECT_FALSE(t.IsActive());
  t.Complete();
  EXPECT_EQ(x, 0.0f);
  EXPECT_TRUE(log.Contains("no engine", LogLevel::Error));
  // The console setting outlives the test, so it is switched back on. The checks above are
  // EXPECTs, which carry on after a failure; an ASSERT would return early and skip this line.
  Log::SetConsoleEnabled(true);
}
