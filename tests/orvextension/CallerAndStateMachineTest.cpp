// Timed callers and the state machine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "orvextension/Caller.h"
#include "orvextension/StateMachine.h"

using namespace engine;
using namespace OrvExtension;

namespace {
// Each frame advances game time by 0.1 s at normal scale, so moments can be counted in frames: 20
// frames are 2 s.
EngineConfig TenthSecondFrames() {
  EngineConfig cfg;
  cfg.fixedFrameTime = 0.1;
  return cfg;
}
}  // namespace

TEST(CallerTest, DelayCallerAnswersOncePerDelayWithAStrictComparison) {
  Engine engine(TenthSecondFrames());
  DelayCaller caller(2.0f);
  EXPECT_FALSE(caller.Call()) << "game time 0 is not past nextTime 0";
  engine.Frame();  // t = 0.1
  EXPECT_TRUE(caller.Call());
  // A successful call re-arms from the current time: 0.1 + 2 = 2.1. The next call in the same
  // frame is therefore refused.
  EXPECT_NEAR(caller.NextTime(), 2.1f, 1e-5);
  EXPECT_FALSE(caller.Call());
  engine.RunFrames(20);  // t = 2.1: exactly at nextTime is not yet due
  // Repeated steps of 0.1 need not add up to exactly 2.1 in floating point, so the equal case is
  // set up directly from the clock.
  caller.SetNextTime(Time::time());
  EXPECT_FALSE(caller.CanCall());
  engine.Frame();
  EXPECT_TRUE(caller.CanCall());
  EXPECT_TRUE(caller.Call());
  EXPECT_NEAR(caller.GetTimeLeft(), 2.0f, 1e-4);
}

TEST(CallerTest, PlainCallerStaysDueAndTimeScaleZeroFreezes) {
  Engine engine(TenthSecondFrames());
  engine.Frame();
  Caller plain;
  EXPECT_TRUE(plain.Call());
  EXPECT_TRUE(plain.Call()) << "a plain caller does not re-arm";

  DelayCaller delayed(0.5f);
  // Arms it for 0.1 + 0.5 = 0.6 s. The 50 frames below would be 5 s at normal scale, yet it stays
  // undue because game time does not move.
  delayed.ResetNextTime();
  Time::SetTimeScale(0);
  engine.RunFrames(50);
  EXPECT_FALSE(delayed.Call());
  Time::SetTimeScale(1);
}

TEST(CallerTest, RandomDelayWithEqualBoundsIsAFixedDelay) {
  Engine engine(TenthSecondFrames());
  engine.Frame();
  RandomDelayCaller random(1.5f, 1.5f);
  ASSERT_TRUE(random.Call());
  EXPECT_NEAR(random.GetTimeLeft(), 1.5f, 1e-5);
  random.SetTime(1.0f, 3.0f);
  // The delay is drawn anew on each reset, so many draws are checked against both bounds, with a
  // little room for float rounding.
  for (int i = 0; i < 50; ++i) {
    random.ResetNextTime();
    EXPECT_GE(random.GetTimeLeft(), 1.0f - 1e-5);
    EXPECT_LE(random.GetTimeLeft(), 3.0f + 1e-5);
  }
}

namespace {
struct Bot {
  std::vector<std::string> journal;
};
// The letter makes StateA and StateB distinct types with the same code, which matters because the
// machine picks states by type.
template <char Name>
struct Noting : BaseState<Bot> {
  std::string n = std::string(1, Name);
  void OnCreated() override { Owner()->journal.push_back(n + ".created"); }
  void Enter() override { Owner()->journal.push_back(n + ".enter"); }
  void Exit() override { Owner()->journal.push_back(n + ".exit"); }
  void HandleLogic() override { Owner()->journal.push_back(n + ".logic"); }
};
using StateA = Noting<'A'>;
using StateB = Noting<'B'>;
}  // namespace

TEST(StateMachineTest, ChangeStateCreatesLazilyAndReusesInstances) {
  Bot bot;
  StateMachine<Bot> machine(&bot, 0);
  machine.ChangeState<StateA>();
  BaseState<Bot>* firstA = machine.CurrentState();
  machine.ChangeState<StateB>();
  machine.ChangeState<StateA>();
  EXPECT_EQ(machine.CurrentState(), firstA);
  EXPECT_EQ(machine.CurrentStateName, TypeName<StateA>());
  // "A.created" appears once: the second change to A enters the kept instance without creating it
  // again.
  EXPECT_EQ(bot.journal, (std::vector<std::string>{"A.created", "A.enter", "A.exit", "B.created", "B.enter", "B.exit",
                                                   "A.enter"}));
}

TEST(StateMachineTest, BackToPrevStateAndSelfChange) {
  Bot bot;
  StateMachine<Bot> machine(&bot, 0);
  machine.ChangeState<StateA>();
  machine.ChangeState<StateB>();
  bot.journal.clear();
  // Going back does not toggle between two states: the first call moves from B to A, and the
  // second stays with A.
  machine.BackToPrevState();
  machine.BackToPrevState();  // PrevState now equals the current one: re-enters A
  EXPECT_EQ(bot.journal, (std::vector<std::string>{"B.exit", "A.enter", "A.exit", "A.enter"}));
  bot.journal.clear();
  machine.ChangeState<StateA>();
  EXPECT_EQ(machine.PrevState(), machine.CurrentState());
  EXPECT_EQ(bot.journal, (std::vector<std::string>{"A.exit", "A.enter"}));
}

TEST(StateMachineTest, HandleLogicRunsOnceEveryIntervalPlusOneFrames) {
  Bot bot;
  StateMachine<Bot> machine(&bot, 2);
  machine.ChangeState<StateA>();
  std::vector<int> logicCalls;
  for (int call = 1; call <= 9; ++call) {
    // Growth of the journal reveals a logic call. With an interval of 2, two updates pass and the
    // third runs, giving 3, 6 and 9.
    size_t before = bot.journal.size();
    machine.FrameUpdate();
    if (bot.journal.size() > before) logicCalls.push_back(call);
  }
  EXPECT_EQ(logicCalls, (std::vector<int>{3, 6, 9}));
}
