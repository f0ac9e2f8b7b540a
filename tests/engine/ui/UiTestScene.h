// A test screen in code: an engine with input, a 720 x 1280 scaled canvas, an event system
// and helpers that build rectangles and press fingers through the engine's touch input.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine::test {

class UiScene : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsoleEnabled(false);
    engine = std::make_unique<Engine>();
    engine->AddSystem(std::make_unique<InputSystem>(), engine::SystemOrder::Input);
    ui = UISystem::Ensure();
    ui->SetScreenSize(Vector2(720, 1280));
    GameObject* c = GameObject::Create("Canvas");
    c->AddComponent<RectTransform>();
    scaler = c->AddComponent<CanvasScaler>();
    canvas = c->AddComponent<Canvas>();
    events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
  }
  void TearDown() override {
    engine.reset();
    Log::SetConsoleEnabled(true);
  }

  // A rectangle under `parent` (the canvas when null).
  RectTransform* Rect(const char* name, Transform* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                      Vector2 anchoredPosition, Vector2 sizeDelta) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(parent ? parent : canvas->transform(), false);
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchorMin(anchorMin);
    rt->SetAnchorMax(anchorMax);
    rt->SetPivot(pivot);
    rt->SetAnchoredPosition(anchoredPosition);
    rt->SetSizeDelta(sizeDelta);
    return rt;
  }
  // A centred box of `size` at `center` (canvas units from the bottom-left), with an Image.
  Image* Box(const char* name, Vector2 center, Vector2 size, Transform* parent = nullptr) {
    RectTransform* rt = Rect(name, parent, Vector2::zero(), Vector2::zero(), Vector2(0.5f, 0.5f), center, size);
    return rt->gameObject()->AddComponent<Image>();
  }
  Button* MakeButton(const char* name, Vector2 center, Vector2 size, int* clicks) {
    Image* img = Box(name, center, size);
    auto* b = img->gameObject()->AddComponent<Button>();
    if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }

  // Finger `key` through the engine's touch input; each call runs one frame.
  void Down(int key, Vector2 p) {
    Input::SimulateTouchBegan(key, p);
    engine->RunFrames(1);
  }
  void Move(int key, Vector2 p) {
    Input::SimulateTouchMoved(key, p);
    engine->RunFrames(1);
  }
  void Up(int key) {
    Input::SimulateTouchEnded(key);
    engine->RunFrames(1);
  }
  void Tap(Vector2 p) {
    Down(1, p);
    Up(1);
  }

  std::unique_ptr<Engine> engine;
  UISystem* ui = nullptr;
  Canvas* canvas = nullptr;
  CanvasScaler* scaler = nullptr;
  EventSystem* events = nullptr;
};

}  // namespace engine::test
