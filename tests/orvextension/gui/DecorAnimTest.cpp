// Decorative animations: their paths, their clocks (real or game time) and what Stop leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "orvextension/gui/BGLoop.h"
#include "orvextension/gui/ClockWiseAnimation.h"
#include "orvextension/gui/ColoringAnim.h"
#include "orvextension/gui/FadingSpriteRenderer.h"
#include "orvextension/gui/LoadingTextAnim.h"
#include "orvextension/gui/MaterialOffsetAnim.h"
#include "orvextension/gui/ScaleAnim.h"
#include "orvextension/gui/ShakingAnim.h"
#include "orvextension/gui/SpinningAnim.h"
#include "orvextension/gui/SpringAnimation.h"
#include "orvextension/gui/YoYoAnimation.h"

using namespace engine;
using namespace OrvExtension::Animation;

namespace {

// The tolerance applies to each axis separately, not to the distance between the points, and a
// tolerance of 0 asks for equal values. The label tells which check of a test failed.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// Every test builds its objects in a new engine with the tween system installed, sets public
// fields on an animation, runs a known number of frames and reads the transform, colour or text
// back. Setting the time scale to 0 tells the two clocks apart: real-time animations keep moving,
// game-time ones stand still.
class DecorAnimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsoleEnabled(false);
    engine = std::make_unique<Engine>();
    TweenSystem::Install(*engine);
  }
  void TearDown() override {
    Time::SetTimeScale(1);
    engine.reset();
    Log::SetConsoleEnabled(true);
  }
  // Frames of 1/60 s; a tween made in one frame starts on the next.
  void Seconds(float s) { engine->RunFrames(static_cast<int>(s * 60.0f + 0.5f)); }

  std::unique_ptr<Engine> engine;
};

TEST_F(DecorAnimTest, LoadingTextStepsEveryHalfSecondOfRealTimeAndStartsOver) {
  GameObject* go = GameObject::CreateWith<RectTransform, Text>("Loading");
  go->AddComponent<LoadingTextAnim>();
  Time::SetTimeScale(0);  // real time: it keeps going while paused
  auto* text = go->GetComponent<Text>();
  std::vector<std::pair<int, std::string>> changes;
  std::string last = text->text();
  // 150 frames are 2.5 seconds. With a step every 30 frames, the fifth change comes about 120
  // frames after the first, which leaves room to spare.
  for (int frame = 1; frame <= 150; ++frame) {
    engine->Frame();
    if (text->text() != last) changes.emplace_back(frame, last = text->text());
  }
  ASSERT_GE(changes.size(), 5u);
  const char* expected[] = {"Loading", "Loading.", "Loading..", "Loading...", "Loading"};
  // Only the gaps between changes are timed. The frame of the first change depends on when the
  // animation starts, so it is left open.
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(changes[i].second, expected[i]);
    if (i > 0) {
      EXPECT_NEAR(changes[i].first - changes[i - 1].first, 30, 1) << "half a second per step";
    }
  }
}

TEST_F(DecorAnimTest, LoopingAnimStartsOnceWithAutoPlayOrOnEveryEnable) {
  GameObject* off = GameObject::CreateWith<RectTransform, Text>("Off");
  off->AddComponent<LoadingTextAnim>()->autoPlay = false;
  GameObject* onEnable = GameObject::CreateWith<RectTransform, Text>("OnEnable");
  // The object is switched off before the component is added, so startInEnable is already set when
  // the first enable happens.
  onEnable->SetActive(false);
  auto* anim = onEnable->AddComponent<LoadingTextAnim>();
  anim->startInEnable = true;
  onEnable->SetActive(true);
  // The text starts at "Loading" and gains a dot at 0.5 s and at 1.0 s. Reading at 1.1 s keeps
  // clear of a step, where one frame could change the answer.
  Seconds(1.1f);
  EXPECT_EQ(off->GetComponent<Text>()->text(), "") << "autoPlay off: never started";
  EXPECT_EQ(onEnable->GetComponent<Text>()->text(), "Loading..");
  onEnable->SetActive(false);
  onEnable->SetActive(true);
  // No frame runs between the enable and this check, so the restart has to write its first text at
  // once.
  EXPECT_EQ(onEnable->GetComponent<Text>()->text(), "Loading") << "re-enabling starts over";
}

TEST_F(DecorAnimTest, YoYoPathFollowsPivotAxisAndReverse) {
  // With position p and distance d, Positive runs from p to p + d, Negative from p - d to p, and
  // Center from p - d/2 to p + d/2; reverse swaps the ends. For y = 2 and d = 1, Center gives 1.5
  // to 2.5. The other two axes keep their values.
  struct Case {
    AnimPivot pivot;
    AnimAxis axis;
    bool reverse;
    Vector3 start, end;
  } cases[] = {
      {AnimPivot::Positive, AnimAxis::Y, false, {1, 2, 3}, {1, 3, 3}},
      {AnimPivot::Negative, AnimAxis::Y, false, {1, 1, 3}, {1, 2, 3}},
      {AnimPivot::Center, AnimAxis::Y, false, {1, 1.5f, 3}, {1, 2.5f, 3}},
      {AnimPivot::Positive, AnimAxis::Y, true, {1, 3, 3}, {1, 2, 3}},
      {AnimPivot::Positive, AnimAxis::X, false, {1, 2, 3}, {2, 2, 3}},
      {AnimPivot::Negative, AnimAxis::Z, false, {1, 2, 2}, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    GameObject* go = GameObject::Create("YoYo");
    go->transform()->SetLocalPosition({1, 2, 3});
    auto* yoyo = go->AddComponent<YoYoAnimation>();
    // With autoPlay off, Play() is the only start. The ends and the placement are checked straight
    // after it, without a frame in between.
    yoyo->autoPlay = false;
    yoyo->pivot = c.pivot;
    yoyo->axis = c.axis;
    yoyo->reverse = c.reverse;
    yoyo->distance = 1;
    yoyo->Play();
    ExpectNear(yoyo->StartPoint(), c.start, 1e-5f, "start");
    ExpectNear(yoyo->EndPoint(), c.end, 1e-5f, "end");
    ExpectNear(go->transform()->localPosition(), c.start, 1e-5f, "placed at the start");
    yoyo->Stop();
  }
}

TEST_F(DecorAnimTest, YoYoOnATemplateElementStartsFromItsLaidOutPlace) {
  Resources::SetRoot(std::string(BP_SOURCE_DIR) + "/tests/fixtures/gui_lists/resources");
  GameObject* panel = Instantiate(Resources::Load<Prefab>("Decor/Bobbing"));
  ASSERT_TRUE(panel);
  auto* yoyo = panel->transform()->Find("Arrow")->gameObject()->GetComponent<YoYoAnimation>();
  ASSERT_TRUE(yoyo);
  // The path is read only after a frame has run, when the arrow has its laid-out place to start
  // from.
  engine->RunFrames(1);
  // Anchored at the top centre of a 400-high panel, 50 below it: y = 200 - 50 locally.
  ExpectNear(yoyo->StartPoint(), {0, 145, 0}, 1e-4f, "start");
  // The two ends lie 5 on either side of 150, so this is a path of length 10 centred on the
  // laid-out place.
  ExpectNear(yoyo->EndPoint(), {0, 155, 0}, 1e-4f, "end");
  // This fixture's TearDown does not clear the resource cache, so the test that loads a prefab
  // does it itself.
  Resources::ClearCache();
}

TEST_F(DecorAnimTest, YoYoGoesAndComesBackWithPausesOnRealTime) {
  GameObject* go = GameObject::Create("YoYo");
  auto* yoyo = go->AddComponent<YoYoAnimation>();
  // The timeline after the first frame is: wait until 0.5 s, travel until 1.5 s, stay until 2.0 s,
  // travel back until 3.0 s. The checks fall at 0.5, 1.5, 1.9, 3.0 and 3.5 s.
  yoyo->distance = 1;
  yoyo->timeDo = 1;
  yoyo->timeDelay = 0.5f;
  yoyo->useStay = true;
  yoyo->timeStay1 = 0.5f;
  Time::SetTimeScale(0);
  engine->RunFrames(1);  // Start: placed at the start, tween made
  Seconds(0.5f);
  EXPECT_NEAR(go->transform()->localPosition().y, 0, 1e-4f) << "still waiting out the delay";
  Seconds(1.0f);
  EXPECT_NEAR(go->transform()->localPosition().y, 1, 1e-4f) << "at the end";
  Seconds(0.4f);
  EXPECT_NEAR(go->transform()->localPosition().y, 1, 1e-4f) << "staying";
  Seconds(1.1f);
  EXPECT_NEAR(go->transform()->localPosition().y, 0, 0.02f) << "back at the start";
  Seconds(0.5f);
  // Half a second after the return the object has already moved, so the 0.5 s delay is served once
  // before the first trip and not again on each round.
  EXPECT_GT(go->transform()->localPosition().y, 0.1f) << "and round again";
  yoyo->Stop();
  const float stopped = go->transform()->localPosition().y;
  Seconds(0.5f);
  // Stop leaves this object where it is, unlike the spin, scale and swing animations, which go
  // back to their original state. The comparison is therefore exact.
  EXPECT_EQ(go->transform()->localPosition().y, stopped);
}

TEST_F(DecorAnimTest, YoYoOnGameTimeFreezesWhilePaused) {
  GameObject* go = GameObject::Create("YoYo");
  auto* yoyo = go->AddComponent<YoYoAnimation>();
  // The default is real time, as the test before this one shows by moving at time scale 0 without
  // touching this field.
  yoyo->alwayUpdate = false;
  Time::SetTimeScale(0);
  Seconds(1.0f);
  EXPECT_EQ(go->transform()->localPosition().y, 0);
  Time::SetTimeScale(1);
  Seconds(0.5f);
  // The threshold is low on purpose: distance and duration are left at their defaults, and the
  // check only has to show that movement began once time ran again.
  EXPECT_GT(go->transform()->localPosition().y, 0.03f);
}

TEST_F(DecorAnimTest, SpinningTurnsFullCirclesAndStopRestoresTheRotationFoundAtCreation) {
  GameObject* go = GameObject::Create("Spin");
  const Quaternion root = Quaternion::Euler({0, 0, 20});
  // The rotation is set before the component is added, because the one found at creation is what
  // Stop restores.
  go->transform()->SetLocalRotation(root);
  auto* spin = go->AddComponent<SpinningAnim>();
  spin->spinY = true;
  spin->timeDo = 1;
  Time::SetTimeScale(0);
  engine->RunFrames(1);
  Seconds(0.5f);
  // Half a turn about the local y axis.
  ExpectNear(go->transform()->localRotation() * Vector3::forward(), root * Vector3::back(), 1e-3f, "half turn");
  Seconds(0.5f);
  EXPECT_NEAR(Quaternion::Angle(go->transform()->localRotation(), root), 0, 0.5f) << "a full turn";
  // A quarter of a second is a quarter turn, so the angle is near 90 degrees and 45 leaves a wide
  // margin.
  Seconds(0.25f);
  EXPECT_GT(Quaternion::Angle(go->transform()->localRotation(), root), 45) << "and it goes on";
  spin->Stop();
  EXPECT_NEAR(Quaternion::Angle(go->transform()->localRotation(), root), 0, 1e-3f);
}

TEST_F(DecorAnimTest, ReversedSpinTurnsTheOtherWay) {
  GameObject* go = GameObject::Create("Spin");
  auto* spin = go->AddComponent<SpinningAnim>();
  spin->spinZ = true;
  spin->reverseZ = true;
  spin->timeDo = 1;
  engine->RunFrames(1);
  Seconds(0.25f);
  // -90 degrees about z takes +x to -y in this engine's left-handed frame, +y for +90.
  const Vector3 reversed = go->transform()->localRotation() * Vector3::right();
  // The expected direction comes from a plain -90 degree rotation, so the check compares two
  // results of the same engine maths and needs no hand-written sign.
  const Vector3 forwardTurn = Quaternion::Euler({0, 0, -90}) * Vector3::right();
  ExpectNear(reversed, forwardTurn, 1e-3f, "a quarter turn backwards");
}

TEST_F(DecorAnimTest, ScaleAnimBreathesOnRealTimeAndStopRestoresTheOriginal) {
  GameObject* go = GameObject::Create("Scale");
  auto* scale = go->AddComponent<ScaleAnim>();
  // The way to the target takes time and the way back takes time2. The reads at 0.5 and 0.75 s hit
  // both ends, and the one at 1.0 s is halfway into the next shrink.
  scale->time = 0.5f;
  scale->time2 = 0.25f;
  Time::SetTimeScale(0);
  engine->RunFrames(1);
  Seconds(0.5f);
  ExpectNear(go->transform()->localScale(), Vector3(0.9f, 0.9f, 0.9f), 1e-3f, "at the target");
  Seconds(0.25f);
  ExpectNear(go->transform()->localScale(), Vector3::one(), 1e-3f, "back");
  Seconds(0.25f);
  EXPECT_LT(go->transform()->localScale().x, 0.99f) << "endless";
  scale->Stop();
  // A tolerance of 0 is possible because Stop puts the stored scale back and does not tween
  // towards it.
  ExpectNear(go->transform()->localScale(), Vector3::one(), 0, "restored");
}

TEST_F(DecorAnimTest, ClockWiseSwingsBetweenItsAnglesAndStopPutsZBack) {
  GameObject* go = GameObject::Create("Swing");
  // The 30 degrees are set before the component exists. The swing ignores them and runs between
  // -15 and 15, but Stop must bring them back.
  go->transform()->SetLocalEulerAngles({0, 0, 30});
  auto* swing = go->AddComponent<ClockWiseAnimation>();
  engine->RunFrames(1);
  // The check treats the angle as one that may be read in the range 0 to 360, so -15 can come back
  // as 345. Taking 360 off anything above 180 gives the signed value.
  auto z = [&] {
    float a = go->transform()->localEulerAngles().z;
    return a > 180 ? a - 360 : a;
  };
  EXPECT_NEAR(z(), -15, 1e-3f) << "set to the start angle";
  Time::SetTimeScale(0);
  Seconds(0.5f);
  EXPECT_NEAR(z(), 15, 0.01f);
  Seconds(0.5f);
  EXPECT_NEAR(z(), -15, 0.01f);
  swing->Stop();
  EXPECT_NEAR(z(), 30, 1e-3f);
}

TEST_F(DecorAnimTest, SpringPopsAndFinishesOnceAndARestartFinishesTheRunningOneFirst) {
  GameObject* go = GameObject::Create("Spring");
  auto* spring = go->AddComponent<SpringAnimation>();
  int first = 0, second = 0;
  Time::SetTimeScale(0);
  spring->Play([&] { ++first; });
  // The tween made by Play() starts on the next frame, so this one is run before the rise is
  // timed.
  engine->RunFrames(1);
  Seconds(0.1f);
  ExpectNear(go->transform()->localScale(), Vector3(1.2f, 1.2f, 1.2f), 0.01f, "up");
  Seconds(0.2f);
  ExpectNear(go->transform()->localScale(), Vector3::one(), 1e-3f, "down");
  EXPECT_EQ(first, 1);

  spring->Play([&] { ++first; });
  Seconds(0.05f);
  // The running spring is only 0.05 s in. Its callback must fire inside this call, before any
  // further frame, and must not fire again later.
  spring->Play([&] { ++second; });
  EXPECT_EQ(first, 2) << "the interrupted spring is finished at once";
  Seconds(0.5f);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(first, 2);

  go->transform()->SetLocalScale({2, 2, 2});
  // SetUpScale takes the current scale as the new original, so the scale has to be set first: 2 *
  // 1.5 gives the 3 expected below.
  spring->SetUpScale(1.5f);
  EXPECT_EQ(spring->originalScale, Vector3(2, 2, 2));
  EXPECT_EQ(spring->scaleUp, Vector3(3, 3, 3));
  spring->Play(nullptr);
  // At 0.05 s the spring is still on its way up, so the scale of 2 after Stop can only come from a
  // jump to the end.
  Seconds(0.05f);
  spring->Stop();
  ExpectNear(go->transform()->localScale(), Vector3(2, 2, 2), 1e-5f, "Stop jumps to the end");
}

TEST_F(DecorAnimTest, ShakingRunsOnGameTimeAndStopRestoresThePosition) {
  GameObject* go = GameObject::Create("Shake");
  go->transform()->SetLocalPosition({5, 0, 0});
  auto* shake = go->AddComponent<ShakingAnim>();
  shake->timeDo = 0.5f;
  shake->strength = 1;
  Time::SetTimeScale(0);
  Seconds(0.5f);
  EXPECT_EQ(go->transform()->localPosition(), Vector3(5, 0, 0)) << "frozen while paused";
  Time::SetTimeScale(1);
  bool moved = false;
  // A shake can pass close to its origin in any single frame, so the test remembers whether it was
  // away from it at least once during the second.
  for (int i = 0; i < 60; ++i) {
    engine->Frame();
    moved = moved || (go->transform()->localPosition() - Vector3(5, 0, 0)).magnitude() > 0.05f;
  }
  EXPECT_TRUE(moved);
  shake->Stop();
  EXPECT_EQ(go->transform()->localPosition(), Vector3(5, 0, 0));
}

TEST_F(DecorAnimTest, MaterialOffsetScrollsWithGameTimeWhilePlaying) {
  GameObject* go = GameObject::Create("Belt");
  MeshRenderer* renderer = AddPrimitive(go, PrimitiveType::Quad);
  auto* other = AddPrimitive(GameObject::Create("Other"), PrimitiveType::Quad);
  // Both quads share one material before the scrolling starts. Writing the offset into the shared
  // one would move the other quad too.
  other->SetSharedMaterial(renderer->sharedMaterial());
  auto* scroll = go->AddComponent<MaterialOffsetAnim>();
  scroll->deltaSpeed = {1, 0.5f};
  // Sixty updates of 1/60 s at speeds 1 and 0.5 give offsets of 1.0 and 0.5.
  engine->RunFrames(60);
  const Vector2 offset = renderer->material()->mainTextureOffset();
  EXPECT_NEAR(offset.x, 1.0f, 1e-3f) << "one second of updates";
  EXPECT_NEAR(offset.y, 0.5f, 1e-3f);
  EXPECT_EQ(other->sharedMaterial()->mainTextureOffset(), Vector2::zero()) << "its own material copy";
  Time::SetTimeScale(0);
  engine->RunFrames(10);
  EXPECT_EQ(renderer->material()->mainTextureOffset(), offset);
  // Time runs again before Stop is called, so the offset that stays put afterwards is due to Stop
  // and not to the pause.
  Time::SetTimeScale(1);
  scroll->Stop();
  engine->RunFrames(10);
  EXPECT_EQ(renderer->material()->mainTextureOffset(), offset);
}

TEST_F(DecorAnimTest, FadingRendererPulsesItsCountAndStopLeavesFullAlpha) {
  GameObject* go = GameObject::Create("Glow");
  MeshRenderer* renderer = AddPrimitive(go, PrimitiveType::Quad);
  auto* fading = go->AddComponent<FadingSpriteRenderer>();
  fading->timeDo = 0.5f;
  fading->timeDo2 = 0.5f;
  // One pass goes from 0.5 up to 1 and back to 0.5. A second pass would be at 1 again after the
  // third half second, which is why that moment is checked.
  fading->loop = 1;
  Time::SetTimeScale(0);
  engine->RunFrames(1);
  EXPECT_FLOAT_EQ(renderer->material()->color().a, 0.5f) << "faded at once";
  Seconds(0.5f);
  EXPECT_NEAR(renderer->material()->color().a, 1.0f, 1e-3f);
  Seconds(0.5f);
  EXPECT_NEAR(renderer->material()->color().a, 0.5f, 1e-3f);
  Seconds(0.5f);
  EXPECT_NEAR(renderer->material()->color().a, 0.5f, 1e-3f) << "one pass only";
  fading->Stop();
  EXPECT_FLOAT_EQ(renderer->material()->color().a, 1.0f);
}

TEST_F(DecorAnimTest, ColoringWalksTheColoursOnGameTimeAndGivesUpWithoutAGraphic) {
  GameObject* go = GameObject::CreateWith<RectTransform, Image>("Tint");
  auto* coloring = go->AddComponent<ColoringAnim>();
  coloring->timeDo = 0.5f;
  coloring->colors = {Color::red(), Color::green()};
  auto* image = go->GetComponent<Image>();
  // The lambda reads the image's colour anew on each call. It allows 0.05 per channel because the
  // colour may be a frame short of its target, and it leaves alpha out.
  auto near = [&](const Color& c) {
    const Color a = image->color();
    return std::abs(a.r - c.r) < 0.05f && std::abs(a.g - c.g) < 0.05f && std::abs(a.b - c.b) < 0.05f;
  };
  engine->RunFrames(31);  // the first half second, from the frame it starts in
  EXPECT_TRUE(near(Color::red()));
  engine->RunFrames(31);
  EXPECT_TRUE(near(Color::green()));
  const Color paused = image->color();
  Time::SetTimeScale(0);
  Seconds(1.0f);
  EXPECT_EQ(image->color(), paused) << "game time: frozen while paused";
  Time::SetTimeScale(1);
  // The list has two colours, so the third half second leads back to the first one.
  engine->RunFrames(32);
  EXPECT_TRUE(near(Color::red())) << "and from the start of the list again";

  // The capture is in place before the component is added, so a warning from any point of its
  // start is caught.
  LogCapture capture;
  GameObject* bare = GameObject::Create("Bare");
  auto* lost = bare->AddComponent<ColoringAnim>();
  lost->colors = {Color::red()};
  engine->RunFrames(2);
  EXPECT_TRUE(capture.Contains("neither a MeshRenderer nor an Image", LogLevel::Warning));
}

TEST_F(DecorAnimTest, BackgroundScrollsDownByItsHeightAndStartsOver) {
  GameObject* go = GameObject::CreateWith<RectTransform>("Background");
  auto* rect = go->GetComponent<RectTransform>();
  rect->SetSizeDelta({100, 200});
  // The height of 200 is covered in one second: 0.5 s gives -100 and 0.95 s gives -190. At 1.25 s
  // one full run is over and the next is a quarter done, which gives -50.
  go->AddComponent<BGLoop>()->timeMove = 1;
  Time::SetTimeScale(0);
  engine->RunFrames(1);
  Seconds(0.5f);
  EXPECT_NEAR(rect->anchoredPosition().y, -100, 0.5f);
  Seconds(0.45f);
  EXPECT_NEAR(rect->anchoredPosition().y, -190, 0.5f);
  Seconds(0.3f);
  EXPECT_NEAR(rect->anchoredPosition().y, -50, 0.5f) << "restarted from the top";
  EXPECT_EQ(rect->anchoredPosition().x, 0);
}

}  // namespace
