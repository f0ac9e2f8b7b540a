// What a new player meets in the shipped game, driven through the screen and the keyboard
// as a player would: typing a name, the play clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "game/data/DataManagerB.h"
#include "game/gameplay/GameplayManagerB.h"
#include "game/rider/Biker.h"
#include "game/rider/ControlPositionJoyStick.h"
#include "game/rider/InputManagerB.h"
#include "game/screens/NameGUI.h"
#include "tests/game/app/ShippedGameFixture.h"

namespace game {
namespace {

using engine::Input;
using engine::KeyCode;

class FirstPlay : public test::ShippedGame {
 protected:
  NameGUI* NameScreen() { return dynamic_cast<NameGUI*>(Screen("NameGUI")); }
  engine::InputField* NameField() { return NameScreen() ? NameScreen()->nameField.get() : nullptr; }
};

TEST_F(FirstPlay, KeysTypedInTheNameFieldGoToItAlone) {
  ASSERT_TRUE(RunStartUp());
  ASSERT_TRUE(IsOpen("NameGUI")) << "a first start asks for a name";
  engine::InputField* field = NameField();
  ASSERT_NE(field, nullptr);
  ASSERT_TRUE(RunUntilReachable(NameField()));
  Tap(CenterOf(field));
  ASSERT_TRUE(field->isFocused()) << "a tap on the field starts the edit";
  const std::string suggested = field->text();

  // N is also the key that opens the name screen: inside the field it types an n.
  Type(KeyCode::N, "n");
  EXPECT_EQ(field->text(), suggested + "n");
  EXPECT_EQ(field->caretPosition(), static_cast<int>(field->text().size()));

  ASSERT_NE(NameScreen()->confirmButton.get(), nullptr);
  Tap(CenterOf(NameScreen()->confirmButton.get()));
  EXPECT_EQ(DataManagerB::UserName(), suggested + "n");
  ASSERT_TRUE(RunUntil([] { return AppManagerB::Ins()->IsLoaded; }, 120)) << "confirming lets the player in";
  Frames(30);

  // In play, N opens the name screen over the ride; typing there steers, jumps and
  // switches nothing.
  Biker* rider = GameplayManagerB::Ins()->Player();
  ASSERT_NE(rider, nullptr);
  Type(KeyCode::N, "");
  ASSERT_TRUE(RunUntil([] { return IsOpen("NameGUI"); }, 10));
  ASSERT_TRUE(RunUntilReachable(NameField()));
  field = NameField();
  Tap(CenterOf(field));
  ASSERT_TRUE(field->isFocused());
  std::vector<engine::Vector2> moves;
  auto sub = ControlPositionJoyStick::OnChangeMoveInput.Add([&moves](engine::Vector2 v) { moves.push_back(v); });
  const engine::Vector3 before = rider->transform()->position();
  bool jumped = false;
  Input::SimulateKeyDown(KeyCode::W);
  Input::SimulateKeyDown(KeyCode::D);
  Input::SimulateText("wd");
  for (int i = 0; i < 40; ++i) {
    Frames(1);
    jumped |= InputManagerB::Ins()->IsPressedJump;
  }
  Input::SimulateKeyUp(KeyCode::W);
  Input::SimulateKeyUp(KeyCode::D);
  Input::SimulateKeyDown(KeyCode::Space);
  Input::SimulateText(" ");
  Frames(1);
  jumped |= InputManagerB::Ins()->IsPressedJump;
  Input::SimulateKeyUp(KeyCode::Space);
  // The developer chords: T+1 slows time down, F+1 starts the jetpack.
  Input::SimulateKeyDown(KeyCode::T);
  Input::SimulateKeyDown(KeyCode::F);
  Frames(1);
  Type(KeyCode::Alpha1, "1");
  Input::SimulateKeyUp(KeyCode::T);
  Input::SimulateKeyUp(KeyCode::F);
  Frames(2);
  ControlPositionJoyStick::OnChangeMoveInput.Remove(sub);

  EXPECT_EQ(field->text(), suggested + "nwd 1");
  ASSERT_FALSE(moves.empty()) << "the stick wrapper of the play screen raises every frame";
  for (engine::Vector2 v : moves) EXPECT_EQ(v, engine::Vector2::zero()) << "typed w/d steered the rider";
  EXPECT_FALSE(jumped) << "a typed space jumped";
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f) << "T+1 typed into the field changed the time scale";
  EXPECT_FALSE(rider->IsFlying) << "F+1 typed into the field started the jetpack";
  EXPECT_LT((rider->transform()->position() - before).magnitude(), 0.5f);

  // Return ends the edit; the same keys then reach the game again.
  Type(KeyCode::Return, "");
  EXPECT_FALSE(field->isFocused());
  EXPECT_TRUE(IsOpen("NameGUI"));
  Input::SimulateKeyDown(KeyCode::T);
  Frames(1);
  Type(KeyCode::Alpha1, "1");
  Input::SimulateKeyUp(KeyCode::T);
  Frames(1);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.1f) << "the chord works again outside the field";
  engine::Time::SetTimeScale(1);
}

TEST_F(FirstPlay, ThePlayClockStartsWithTheRide) {
  ASSERT_TRUE(RunStartUp());
  ASSERT_TRUE(IsOpen("NameGUI"));
  Frames(600);  // ten seconds over the name screen
  GameplayManagerB* gameplay = GameplayManagerB::Ins();
  EXPECT_FLOAT_EQ(gameplay->PlayTime(), 0.0f) << "the clock ran under the loading and name screens";
  NameScreen()->ClickConfirm();
  ASSERT_TRUE(RunUntil([] { return AppManagerB::Ins()->IsLoaded; }, 120));
  Frames(60);
  EXPECT_NEAR(gameplay->PlayTime(), 1.0f, 0.05f);
}

}  // namespace
}  // namespace game
