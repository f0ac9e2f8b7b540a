#include <string>
#include <vector>

#include "tests/engine/ui/UiTestScene.h"

namespace engine::test {
namespace {

// Records every pointer event it gets, in order.
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
 public:
  void OnPointerDown(PointerEventData&) override { log.push_back("down"); }
  void OnPointerUp(PointerEventData&) override { log.push_back("up"); }
  void OnPointerClick(PointerEventData&) override { log.push_back("click"); }
  void OnBeginDrag(PointerEventData& e) override {
    log.push_back("begin");
    beginAt = e.position;
  }
  void OnDrag(PointerEventData&) override { log.push_back("drag"); }
  void OnEndDrag(PointerEventData&) override { log.push_back("end"); }
  std::vector<std::string> log;
  Vector2 beginAt;
};

// Lets touches through inside a hole of its rectangle, as a tutorial overlay does.
class HoleFilter : public Component, public IRaycastFilter {
 public:
  ::engine::Rect hole;
  bool IsRaycastLocationValid(Vector2 p) override { return !hole.Contains(p); }
};

using Log = std::vector<std::string>;

// Notes enter and exit under its object's name into a shared log.
class HoverLog : public Component, public IPointerEnterHandler, public IPointerExitHandler {
 public:
  void OnPointerEnter(PointerEventData&) override { log->push_back("enter " + gameObject()->name()); }
  void OnPointerExit(PointerEventData&) override { log->push_back("exit " + gameObject()->name()); }
  Log* log = nullptr;
};

TEST_F(UiScene, ClickNeedsPressAndReleaseOnTheSameElement) {
  int a = 0, b = 0;
  MakeButton("A", {200, 600}, {200, 100}, &a);
  MakeButton("B", {500, 600}, {200, 100}, &b);

  Tap({200, 600});
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);

  // Pressed on A, released on B: neither clicks.
  Down(1, {200, 600});
  Move(1, {500, 600});
  Up(1);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);

  // Pressed on empty canvas, released on A: no click either.
  Down(1, {360, 100});
  Move(1, {200, 600});
  Up(1);
  EXPECT_EQ(a, 1);

  // A press on a child graphic bubbles to the button above it.
  Image* label = Box("Label", {0, 0}, {50, 20}, GameObject::Find("A")->transform());
  label->rectTransform()->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  Tap({200, 600});
  EXPECT_EQ(a, 2);
}

TEST_F(UiScene, DragBeginsOnlyPastTheThreshold) {
  Image* area = Box("Area", {360, 640}, {600, 600});
  auto* rec = area->gameObject()->AddComponent<Recorder>();
  events->pixelDragThreshold = 10;

  Down(1, {300, 600});
  Move(1, {306, 600});  // 6 px: still a press
  EXPECT_EQ(rec->log, (Log{"down"}));
  Move(1, {312, 600});  // 12 px: the drag starts and moves in the same frame
  EXPECT_EQ(rec->log, (Log{"down", "begin", "drag"}));
  EXPECT_EQ(rec->beginAt, Vector2(312, 600));
  Move(1, {312, 600});  // no movement, no drag event
  Move(1, {330, 640});
  Up(1);
  // The element took both press and drag, so the release still clicks.
  EXPECT_EQ(rec->log, (Log{"down", "begin", "drag", "drag", "up", "click", "end"}));
}

TEST_F(UiScene, DragByAParentCancelsTheChildsClick) {
  Image* list = Box("List", {360, 640}, {600, 600});
  auto* rec = list->gameObject()->AddComponent<Recorder>();
  int clicks = 0;
  Image* item = Box("Item", {0, 0}, {200, 100}, list->transform());
  item->rectTransform()->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  auto* button = item->gameObject()->AddComponent<Button>();
  button->onClick.AddListener([&] { ++clicks; });

  Down(1, {360, 640});
  EXPECT_TRUE(button->isPointerDown());
  Move(1, {360, 700});
  EXPECT_FALSE(button->isPointerDown()) << "the drag takes the pointer from the button";
  Move(1, {360, 640});
  Up(1);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(rec->log, (Log{"begin", "drag", "drag", "end"}));
}

TEST_F(UiScene, TopmostElementTakesTheTouch) {
  int low = 0, high = 0;
  Button* lower = MakeButton("Lower", {360, 640}, {300, 300}, &low);
  Button* upper = MakeButton("Upper", {360, 640}, {200, 200}, &high);
  Tap({360, 640});
  EXPECT_EQ(high, 1) << "the later sibling draws on top";
  EXPECT_EQ(low, 0);

  Tap({360, 520});  // outside the upper one, inside the lower one
  EXPECT_EQ(low, 1);

  upper->transform()->SetAsFirstSibling();
  Tap({360, 640});
  EXPECT_EQ(low, 2) << "sibling order is hit order";

  upper->transform()->SetAsLastSibling();
  upper->GetComponent<Image>()->raycastTarget = false;
  Tap({360, 640});
  EXPECT_EQ(low, 3) << "a graphic that is no raycast target lets the touch through";
  EXPECT_EQ(high, 1);

  // A canvas with a higher sorting order is above everything of a lower one.
  GameObject* top = GameObject::Create("Popup");
  top->AddComponent<RectTransform>();
  top->AddComponent<CanvasScaler>();
  top->AddComponent<Canvas>()->sortingOrder = 5;
  int popup = 0;
  Image* p = Box("PopupButton", {360, 640}, {100, 100}, top->transform());
  p->gameObject()->AddComponent<Button>()->onClick.AddListener([&] { ++popup; });
  canvas->sortingOrder = 0;
  Tap({360, 640});
  EXPECT_EQ(popup, 1);
  EXPECT_EQ(low, 3);
  (void)lower;
}

TEST_F(UiScene, CanvasGroupsMultiplyAlphaAndCanLetTouchesThrough) {
  int below = 0, above = 0;
  MakeButton("Below", {360, 640}, {400, 400}, &below);
  RectTransform* groupRect = Rect("Group", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  auto* outer = groupRect->gameObject()->AddComponent<CanvasGroup>();
  RectTransform* innerRect = Rect("Inner", groupRect->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  auto* inner = innerRect->gameObject()->AddComponent<CanvasGroup>();
  Image* img = Box("Above", {360, 640}, {200, 200}, innerRect->transform());
  img->SetColor(Color(1, 1, 1, 0.8f));
  img->gameObject()->AddComponent<Button>()->onClick.AddListener([&] { ++above; });

  outer->alpha = 0.5f;
  inner->alpha = 0.5f;
  engine->RunFrames(1);
  ASSERT_EQ(ui->DrawLists().size(), 1u);
  const auto& verts = ui->DrawLists()[0].list.vertices();
  ASSERT_EQ(verts.size(), 8u);  // two quads: Below, then Above
  EXPECT_NEAR(verts[4].color.a, 0.8f * 0.25f, 1e-5f);
  EXPECT_NEAR(verts[0].color.a, 1.0f, 1e-5f);

  Tap({360, 640});
  EXPECT_EQ(above, 1);

  // Not interactable: the touch is still taken but the button does nothing.
  inner->interactable = false;
  Tap({360, 640});
  EXPECT_EQ(above, 1);
  EXPECT_EQ(below, 0);

  // Not blocking: the touch reaches the button below.
  inner->interactable = true;
  outer->blocksRaycasts = false;
  Tap({360, 640});
  EXPECT_EQ(above, 1);
  EXPECT_EQ(below, 1);
}

TEST_F(UiScene, HitFilterHolePassesTouchesThrough) {
  int button = 0, overlay = 0;
  MakeButton("Target", {360, 640}, {200, 100}, &button);
  Image* cover = Box("Overlay", {360, 640}, {720, 1280});
  cover->SetColor(Color(0, 0, 0, 0.6f));
  cover->gameObject()->AddComponent<Button>()->onClick.AddListener([&] { ++overlay; });
  auto* filter = cover->gameObject()->AddComponent<HoleFilter>();
  filter->hole = ::engine::Rect(260, 590, 200, 100);  // screen pixels: over the target

  Tap({360, 640});
  EXPECT_EQ(button, 1) << "inside the hole the touch reaches the button";
  EXPECT_EQ(overlay, 0);
  Tap({300, 300});
  EXPECT_EQ(overlay, 1) << "outside the hole the overlay takes it";
  Tap({440, 600});  // inside the hole and on the button's edge area
  EXPECT_EQ(button, 2);
}

TEST_F(UiScene, TwoFingersOnTwoButtons) {
  int a = 0, b = 0;
  Button* left = MakeButton("Left", {180, 300}, {200, 200}, &a);
  Button* right = MakeButton("Right", {540, 300}, {200, 200}, &b);
  Input::SimulateTouchBegan(1, {180, 300});
  Input::SimulateTouchBegan(2, {540, 300});
  engine->RunFrames(1);
  EXPECT_TRUE(left->isPointerDown());
  EXPECT_TRUE(right->isPointerDown());
  // The first finger lifts while the second stays.
  Up(1);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  EXPECT_TRUE(right->isPointerDown());
  // A third finger taps the left button while the second still holds the right one.
  Down(3, {170, 310});
  Up(3);
  EXPECT_EQ(a, 2);
  Up(2);
  EXPECT_EQ(b, 1);
  EXPECT_FALSE(right->isPointerDown());
}

TEST_F(UiScene, EnterAndExitStopAtTheCommonParent) {
  Log log;
  Image* row = Box("Row", {360, 640}, {600, 200});
  Image* a = Box("A", {-150, 0}, {200, 100}, row->transform());
  Image* b = Box("B", {150, 0}, {200, 100}, row->transform());
  for (Image* img : {row, a, b}) {
    if (img != row) img->rectTransform()->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    img->gameObject()->AddComponent<HoverLog>()->log = &log;
  }
  Down(1, {210, 640});  // on A
  EXPECT_EQ(log, (Log{"enter A", "enter Row"}));
  Move(1, {510, 640});  // onto B: the row stays entered
  EXPECT_EQ(log, (Log{"enter A", "enter Row", "exit A", "enter B"}));
  Up(1);  // a lifted finger leaves everything
  EXPECT_EQ(log, (Log{"enter A", "enter Row", "exit A", "enter B", "exit B", "exit Row"}));
}

TEST_F(UiScene, ButtonTintFollowsState) {
  Button* b = MakeButton("B", {360, 640}, {200, 100}, nullptr);
  b->colors.fadeDuration = 0;
  b->colors.pressedColor = Color(0.5f, 0.5f, 0.5f, 1);
  b->colors.disabledColor = Color(0.2f, 0.2f, 0.2f, 0.5f);
  Graphic* g = b->targetGraphic();
  ASSERT_EQ(g, b->GetComponent<Image>());
  Down(1, {360, 640});
  engine->RunFrames(1);
  EXPECT_EQ(g->tintColor(), Color(0.5f, 0.5f, 0.5f, 1));
  Up(1);
  engine->RunFrames(1);
  EXPECT_EQ(g->tintColor(), Color::white());
  b->SetInteractable(false);
  engine->RunFrames(1);
  EXPECT_EQ(g->tintColor(), Color(0.2f, 0.2f, 0.2f, 0.5f));
}

}  // namespace
}  // namespace engine::test
