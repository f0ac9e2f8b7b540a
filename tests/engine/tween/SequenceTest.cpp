/*
 * Plays sequences frame by frame and checks what their nested tweens and callbacks did at known
 * moments. The tests build a timeline, advance the engine at 60 frames per second, then compare
 * values with the position the playhead must have reached. Timing, start values, loops and
 * ownership of nested tweens are covered in turn.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TweenTestUtil.h"

using namespace engine;

using Sequences = TweenFixture;

TEST_F(Sequences, AppendJoinInsertIntervalAndCallbacksPlayInTimelineOrder) {
  std::vector<std::string> events;
  // Each entry joins a name with the frame it fired on, so one comparison checks both order and
  // timing. The callbacks hold a reference to events, which must outlive the sequence.
  auto mark = [&events](std::string name) { return [&events, name] { events.push_back(name + "@" + std::to_string(Time::frameCount())); }; };
  float a = 0, b = 0, c = 0, d = 0;
  Sequence s = Sequence::Create();
  s.PrependCallback(mark("first"))
      .Append(Linear(a, 1, 1.0f).OnStart(mark("A")))      // 0 .. 1
      .Append(Linear(b, 1, 1.0f).OnStart(mark("B")))      // 1 .. 2
      .Join(Linear(c, 1, 0.5f).OnStart(mark("C")))        // 1 .. 1.5
      .Insert(0.5f, Linear(d, 1, 0.25f).OnStart(mark("D")))  // 0.5 .. 0.75
      .AppendInterval(0.5f)                                // 2 .. 2.5
      .AppendCallback(mark("end"));                        // 2.5
  s.OnComplete(mark("done"));
  EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
  e.RunFrames(90);  // 1.5 s
  EXPECT_EQ(a, 1.0f);
  EXPECT_NEAR(b, 0.5f, 1e-3f);
  EXPECT_EQ(c, 1.0f);
  EXPECT_EQ(d, 1.0f);
  e.RunFrames(60);
  EXPECT_EQ(b, 1.0f);
  // Frame numbers are timeline seconds times 60: D at 0.5 s is frame 30 and the end at 2.5 s is
  // frame 150. Things due at time 0 fire on frame 1. B and C share a frame and keep the order they
  // were added in.
  EXPECT_EQ(events, (std::vector<std::string>{"first@1", "A@1", "D@30", "B@60", "C@60", "end@150", "done@150"}));
  EXPECT_FALSE(s.IsActive());
}

TEST_F(Sequences, EachStepStartsFromWhereThePreviousLeft) {
  GameObject* go = GameObject::Create("mover");
  Transform* t = go->transform();
  Sequence s = Sequence::Create();
  s.Append(Tweens::Move(t, {1, 0, 0}, 0.5f).SetEase(Ease::Linear))
      .Append(Tweens::Move(t, {1, 2, 0}, 0.5f).SetEase(Ease::Linear))
      .PrependInterval(0.5f);
  EXPECT_FLOAT_EQ(s.Duration(), 1.5f);
  e.RunFrames(29);
  EXPECT_EQ(t->position(), Vector3(0, 0, 0));
  e.RunFrames(1);
  // Frame 75 is 1.25 s. The prepended interval shifted both moves by 0.5 s, so the second runs
  // from 1.0 to 1.5 s and y is halfway to 2.
  e.RunFrames(45);  // halfway through the second move
  EXPECT_NEAR(t->position().x, 1.0f, 1e-4f);
  EXPECT_NEAR(t->position().y, 1.0f, 1e-3f);
  // A jump over the whole rest in one step still passes through each part in order.
  Sequence big = Sequence::Create();
  float x = 0, y = 0, xWhenSecondStarted = -1;
  big.Append(Linear(x, 1, 0.1f)).Append(Linear(y, 5, 0.1f).OnStart([&] { xWhenSecondStarted = x; }));
  big.Complete();
  EXPECT_EQ(xWhenSecondStarted, 1.0f);
  EXPECT_EQ(y, 5.0f);
  e.RunFrames(15);
  EXPECT_EQ(t->position(), Vector3(1, 2, 0));
}

TEST_F(Sequences, LoopsOfASequence) {
  for (LoopType type : {LoopType::Restart, LoopType::Yoyo}) {
    SCOPED_TRACE(static_cast<int>(type));
    float a = 0, b = 0;
    int callbacks = 0, steps = 0;
    Sequence s = Sequence::Create();
    s.Append(Linear(a, 1, 0.5f)).Append(Linear(b, 1, 0.5f)).InsertCallback(0.75f, [&] { ++callbacks; });
    s.SetLoops(2, type).OnStepComplete([&] { ++steps; });
    e.RunFrames(45);
    EXPECT_EQ(a, 1.0f);
    EXPECT_NEAR(b, 0.5f, 1e-3f);
    e.RunFrames(30);  // a quarter into the second pass
    // At 1.25 s Restart has the playhead at 0.25 s, with b put back to its start. Yoyo has it at
    // 0.75 s moving backward, so a is still at its end and b is half undone.
    if (type == LoopType::Restart) {
      EXPECT_NEAR(a, 0.5f, 1e-3f);
      EXPECT_EQ(b, 0.0f);
    } else {
      EXPECT_EQ(a, 1.0f);
      EXPECT_NEAR(b, 0.5f, 1e-3f);
    }
    e.RunFrames(45);
    EXPECT_EQ(a, type == LoopType::Restart ? 1.0f : 0.0f);
    EXPECT_EQ(b, type == LoopType::Restart ? 1.0f : 0.0f);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(callbacks, type == LoopType::Restart ? 2 : 1);  // callbacks fire going forward
    EXPECT_FALSE(s.IsActive());
  }
}

TEST_F(Sequences, NestedTweensAreDrivenByTheirSequenceOnly) {
  LogCapture log;
  float x = 0;
  Tween inner = Linear(x, 1, 1.0f);
  Sequence s = Sequence::Create();
  s.Append(inner);
  EXPECT_TRUE(inner.IsNested());
  inner.Kill();  // ignored, with a line saying what to do
  EXPECT_TRUE(log.Contains("control the sequence", LogLevel::Warning));
  EXPECT_TRUE(inner.IsActive());
  // Nesting twice or adding an endless tween is refused or fixed, with a line.
  Sequence other = Sequence::Create();
  other.Append(inner);
  EXPECT_TRUE(log.Contains("already in a sequence", LogLevel::Warning));
  float y = 0;
  other.Append(Linear(y, 1, 0.5f).SetLoops(-1));
  EXPECT_TRUE(log.Contains("endless", LogLevel::Warning));
  // The refused tween added no length, and the endless one counts as a single 0.5 s pass.
  EXPECT_FLOAT_EQ(other.Duration(), 0.5f);
  e.RunFrames(60);
  EXPECT_EQ(x, 1.0f);
  EXPECT_EQ(y, 1.0f);
  EXPECT_FALSE(s.IsActive());
  EXPECT_FALSE(inner.IsActive());  // nested tweens end with their sequence
}
