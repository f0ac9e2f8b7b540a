// ui_demo: a test screen of the interface canvas (panel, texts with rich-text colours,
// buttons with icons, a slider, a radial fill, an input field, a scroll list and the
// movement stick). --screenshot PATH renders a few frames, writes the last one and exits.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "engine/render/demo/DemoWindow.h"
#include "engine/core/Core.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/stick/Joystick.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/SpriteFactory.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

using namespace engine;

namespace {

// Returns the new component so that callers can go on to clear `raycastTarget` or set fill
// options. A null sprite is allowed: the backdrop and the stick's touch area both pass one and
// rely on the colour alone.
Image* AddImage(RectTransform* rt, std::shared_ptr<Sprite> sprite, Color color, Image::Type type = Image::Type::Simple) {
  auto* img = rt->gameObject()->AddComponent<Image>();
  img->SetSprite(std::move(sprite));
  img->SetColor(color);
  img->type = type;
  return img;
}

// Switches `raycastTarget` off, so a label lying over a button or field does not take the pointer
// from the graphic beneath it.
Text* AddText(RectTransform* rt, const std::string& s, int size, Color color, TextAnchor align, bool bold = false) {
  auto* t = rt->gameObject()->AddComponent<Text>();
  t->SetText(s);
  t->fontSize = size;
  t->SetColor(color);
  t->alignment = align;
  t->bold = bold;
  t->raycastTarget = false;
  return t;
}

// Passed as both anchors, it pins a rectangle to its parent's centre: the position is then an
// offset from that centre and the size is absolute.
const Vector2 kMid{0.5f, 0.5f};

// The button's own image is the pointer target; the icon and label above it are not. Both are laid
// out from the height alone, so a different width only changes the room left for the text.
Button* MakeButton(Transform* parent, const char* label, Vector2 pos, Vector2 size, Color color, IconKind icon,
                   const std::shared_ptr<Sprite>& panel) {
  RectTransform* rt = RectTransform::Create(label, parent, kMid, kMid, pos, size);
  AddImage(rt, panel, color, Image::Type::Sliced);
  auto* b = rt->gameObject()->AddComponent<Button>();
  // Anchored to the middle of the left edge. At a height of 100 the icon is 60 square with its
  // centre 55 in from the edge, so it covers 25 to 85.
  RectTransform* ic = RectTransform::Create("Icon", rt->transform(), {0, 0.5f}, {0, 0.5f}, {size.y * 0.55f, 0}, {size.y * 0.6f, size.y * 0.6f});
  AddImage(ic, SpriteFactory::Icon(icon, 96), Color::white())->raycastTarget = false;
  // Stretched over the button, then narrowed and shifted to leave the icon its place. For a 290 x
  // 100 button the width is 290 - 80 = 210 and the shift 40, so the label covers 80 to 290.
  RectTransform* tr = RectTransform::Create("Label", rt->transform(), {0, 0}, {1, 1}, {size.y * 0.4f, 0}, {-size.y * 0.8f, 0});
  AddText(tr, label, 38, Color::white(), TextAnchor::MiddleCenter, true);
  return b;
}

// Creation order matters: later siblings draw over earlier ones, so the backdrop comes first. The
// panel, circle and ring sprites are made once and shared by the images that use them.
void BuildScreen() {
  auto panel = SpriteFactory::RoundedPanel(24);
  auto circle = SpriteFactory::Circle(128);
  auto ring = SpriteFactory::Ring(256, 28);

  GameObject* root = GameObject::Create("Canvas");
  root->AddComponent<RectTransform>();
  root->AddComponent<CanvasScaler>();
  root->AddComponent<Canvas>();
  // The screenshot branch of main fetches this object through EventSystem::current() and uses it
  // unchecked, so it has to exist before that code runs.
  GameObject::Create("EventSystem")->AddComponent<EventSystem>();
  Transform* c = root->transform();

  RectTransform* bg = RectTransform::Create("Background", c, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  AddImage(bg, nullptr, Color(0.13f, 0.16f, 0.24f));

  // Title bar.
  RectTransform* title = RectTransform::Create("Title", c, {0, 1}, {1, 1}, {0, -90}, {-60, 110}, {0.5f, 0.5f});
  AddImage(title, panel, Color(0.22f, 0.27f, 0.4f), Image::Type::Sliced);
  AddText(RectTransform::Create("Text", title->transform(), {0, 0}, {1, 1}, {0, 0}, {-40, 0}), "UI TEST SCREEN", 50, Color::white(),
          TextAnchor::MiddleCenter, true);

  // Panel with rich text, slider and fill.
  RectTransform* card = RectTransform::Create("Panel", c, {0.5f, 1}, {0.5f, 1}, {0, -480}, {640, 520});
  AddImage(card, panel, Color(0.95f, 0.95f, 0.97f), Image::Type::Sliced);
  AddText(RectTransform::Create("Rich", card->transform(), {0, 1}, {1, 1}, {0, -90}, {-60, 120}),
          "Collect <color=#E0A000>30 coins</color> to unlock\n<color=#D03030>World 2</color> and the <color=#2080E0>blue bike</color>",
          32, Color(0.15f, 0.15f, 0.2f), TextAnchor::MiddleCenter);

  RectTransform* sl = RectTransform::Create("Slider", card->transform(), {0.5f, 1}, {0.5f, 1}, {-60, -230}, {420, 34});
  AddImage(sl, panel, Color(0.75f, 0.77f, 0.82f), Image::Type::Sliced);
  auto* slider = sl->gameObject()->AddComponent<Slider>();
  RectTransform* fillArea = RectTransform::Create("Fill Area", sl->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
  // Starts with no width, since both anchors sit on the left edge; the slider takes over its
  // extent once it is handed over below.
  RectTransform* fill = RectTransform::Create("Fill", fillArea->transform(), {0, 0}, {0, 1}, {0, 0}, {0, 0});
  AddImage(fill, panel, Color(0.2f, 0.75f, 0.35f), Image::Type::Sliced)->raycastTarget = false;
  RectTransform* handleArea = RectTransform::Create("Handle Area", sl->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
  RectTransform* handle = RectTransform::Create("Handle", handleArea->transform(), {0, 0}, {0, 1}, {0, 0}, {56, 22});
  AddImage(handle, circle, Color::white());
  slider->SetFillRect(fill);
  slider->SetHandleRect(handle);
  // Set before the listener is attached, so the label's starting text is written by hand as "65%".
  // Change the two together.
  slider->SetValue(0.65f);
  Text* sliderLabel = AddText(RectTransform::Create("Value", card->transform(), {0.5f, 1}, {0.5f, 1}, {220, -230}, {120, 50}), "65%",
                              34, Color(0.15f, 0.15f, 0.2f), TextAnchor::MiddleLeft, true);
  // Captures a bare pointer to the label, which must therefore live as long as the slider can
  // report changes; both hang under the same card. A value of 0.333 shows as "33%".
  slider->onValueChanged.AddListener([sliderLabel](float v) { sliderLabel->SetText(Str(Mathf::RoundToInt(v * 100), "%")); });

  // Radial progress ring with a label.
  RectTransform* ringBack = RectTransform::Create("RingBack", card->transform(), {0, 0}, {0, 0}, {130, 130}, {170, 170});
  AddImage(ringBack, ring, Color(0.85f, 0.86f, 0.9f));
  // Same place and size as the pale ring behind it, which stays visible wherever this one is not
  // filled.
  RectTransform* ringFill = RectTransform::Create("RingFill", card->transform(), {0, 0}, {0, 0}, {130, 130}, {170, 170});
  Image* rf = AddImage(ringFill, ring, Color(0.95f, 0.6f, 0.1f), Image::Type::Filled);
  rf->fillMethod = Image::FillMethod::Radial360;
  rf->fillOrigin = Image::Origin360Top;
  // Sweeps 0.7 x 360 = 252 degrees, starting at the top. The "70%" text is a separate literal and
  // does not follow this value.
  rf->SetFillAmount(0.7f);
  AddText(RectTransform::Create("Pct", ringFill->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0}), "70%", 36, Color(0.15f, 0.15f, 0.2f),
          TextAnchor::MiddleCenter, true);

  // Input field.
  RectTransform* field = RectTransform::Create("NameField", card->transform(), {0, 0}, {0, 0}, {430, 130}, {330, 70});
  AddImage(field, SpriteFactory::RoundedPanel(12, Color::white(), 3, Color(0.4f, 0.45f, 0.55f)), Color::white(),
           Image::Type::Sliced);
  auto* input = field->gameObject()->AddComponent<InputField>();
  Text* fieldText = AddText(RectTransform::Create("Text", field->transform(), {0, 0}, {1, 1}, {0, 0}, {-30, 0}), "", 34,
                            Color(0.1f, 0.1f, 0.15f), TextAnchor::MiddleLeft);
  input->SetTextComponent(fieldText);
  input->characterLimit = 12;
  input->SetText("Rider");

  // Buttons.
  MakeButton(c, "PLAY", {-160, -140}, {290, 100}, Color(0.2f, 0.7f, 0.3f), IconKind::Play, panel);
  MakeButton(c, "SHOP", {160, -140}, {290, 100}, Color(0.95f, 0.6f, 0.1f), IconKind::Coin, panel);
  // As wide as the pair above: those are 290 wide and centred at -160 and 160, so together they
  // span -305 to 305, which is 610.
  Button* locked = MakeButton(c, "LOCKED", {0, -250}, {610, 90}, Color(0.45f, 0.5f, 0.6f), IconKind::Lock, panel);
  locked->SetInteractable(false);

  // Icon row.
  const IconKind icons[] = {IconKind::Arrow, IconKind::Check, IconKind::Cross, IconKind::Play, IconKind::Pause,
                            IconKind::Gear, IconKind::Star, IconKind::Lock, IconKind::Coin};
  // The count must match the icons array. Cells are 72 apart and 60 wide, leaving gaps of 12, and
  // the fifth lands on x = 0, which centres the row.
  for (int i = 0; i < 9; ++i) {
    RectTransform* cell = RectTransform::Create("IconCell", c, kMid, kMid, {-288 + i * 72.0f, -340}, {60, 60});
    AddImage(cell, panel, Color(0.25f, 0.3f, 0.42f), Image::Type::Sliced);
    RectTransform* ic = RectTransform::Create("Icon", cell->transform(), kMid, kMid, {0, 0}, {44, 44});
    // Indices 6 and 8 are the star and the coin, tinted yellow; reordering the array means
    // changing them too.
    AddImage(ic, SpriteFactory::Icon(icons[i], 88), i == 6 || i == 8 ? Color(1, 0.8f, 0.2f) : Color::white());
  }

  // A short scroll list, clipped by its viewport.
  RectTransform* view = RectTransform::Create("List", c, {1, 0}, {1, 0}, {-180, 150}, {320, 240});
  AddImage(view, panel, Color(0.2f, 0.24f, 0.34f), Image::Type::Sliced);
  view->gameObject()->AddComponent<RectMask2D>();
  auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
  // Eight rows of 70 make 560, against a view 240 high, so 320 is left to scroll. The pivot on the
  // top edge makes y = 0 the unscrolled position.
  RectTransform* content = RectTransform::Create("Content", view->transform(), {0, 1}, {1, 1}, {0, 0}, {0, 8 * 70.0f}, {0.5f, 1});
  scroll->SetContent(content);
  for (int i = 0; i < 8; ++i) {
    // Each row is 60 high in a 70 step, centred in its slot: the first covers -5 to -65, the last
    // ends at -555.
    RectTransform* row = RectTransform::Create("Row", content->transform(), {0, 1}, {1, 1}, {0, -35 - i * 70.0f}, {-20, 60});
    AddImage(row, panel, i % 2 ? Color(0.3f, 0.36f, 0.5f) : Color(0.35f, 0.42f, 0.58f), Image::Type::Sliced);
    AddText(RectTransform::Create("Label", row->transform(), {0, 0}, {1, 1}, {0, 0}, {-30, 0}), Str("Stage ", i + 1), 30,
            Color::white(), TextAnchor::MiddleLeft);
  }
  // Positive y moves the content up: the first row now runs from 20 above the view's top edge to
  // 40 below it.
  content->SetAnchoredPosition({0, 25});  // scrolled a little: the top row is cut by the clip

  // The movement stick in the lower-left corner.
  RectTransform* area = RectTransform::Create("StickArea", c, {0, 0}, {0.5f, 0.22f}, {0, 0}, {0, 0});
  // Fully transparent, yet it gives the area a graphic for touches to hit. The area spans the left
  // half and the lowest 22% of the canvas.
  AddImage(area, nullptr, Color::clear());
  RectTransform* base = RectTransform::Create("Background", area->transform(), kMid, kMid, {0, 0}, {220, 220});
  AddImage(base, ring, Color(1, 1, 1, 0.6f));
  RectTransform* knob = RectTransform::Create("Handle", base->transform(), kMid, kMid, {0, 0}, {100, 100});
  AddImage(knob, circle, Color(1, 1, 1, 0.9f));
  auto* stick = area->gameObject()->AddComponent<Joystick>();
  stick->SetBackground(base);
  stick->SetHandle(knob);
}

}  // namespace

// Exits with 2 for a refused render configuration and 1 when the renderer or the screenshot fails.
int main(int argc, char** argv) {
  CLI::App app{"Interface canvas test screen"};
  demo::DemoOptions options;
  // Set before the options are registered and parsed, so that a value from the command line
  // replaces it.
  options.frames = 6;
  demo::AddDemoOptions(app, options);
  CLI11_PARSE(app, argc, argv);
  const std::string& screenshot = options.screenshot;
  const int frames = options.frames;

  RenderConfig cfg;
  if (!demo::DemoRenderConfig(options, "ui_demo", cfg)) return 2;
  EngineConfig ec;
  ec.headless = false;
  Engine engine(ec);
  engine.AddSystem(std::make_unique<InputSystem>(), engine::SystemOrder::Input);
  RenderSystem* renderer = demo::AddDemoRenderer(engine, cfg);
  if (!renderer) return 1;
  BuildScreen();

  if (!screenshot.empty()) {
    // A scripted finger holds the stick up and to the right, to show the handle moved.
    EventSystem* es = EventSystem::current();
    // Centre of the stick area, half of its 0.5 and 0.22 anchors. On a 720 x 1280 screen that is
    // (180, 140.8).
    Vector2 stickCentre(0.25f * UIScreenSize().x, 0.11f * UIScreenSize().y);
    // The press needs a frame of its own at the centre before the finger moves. Both calls use the
    // same id, so the second continues this touch instead of starting another.
    es->SetScriptedPointer(42, stickCentre, true);
    engine.RunFrames(1);
    es->SetScriptedPointer(42, stickCentre + Vector2(70, 50), true);
    // Focus the name field after the finger landed (a press elsewhere ends editing), with a
    // caret that stays visible.
    auto* field = GameObject::FindObjectOfType<InputField>();
    field->caretBlinkRate = 0;
    field->ActivateInputField();
    // Comes on top of the frame already run for the press, so the default of 6 gives 7 in all. The
    // finger is never lifted, which keeps the handle displaced in the picture.
    engine.RunFrames(frames);
    auto* stick = GameObject::FindObjectOfType<Joystick>();
    Log::Info(Str("ui_demo: stick direction ", stick->Direction().x, ", ", stick->Direction().y, "; ",
                  renderer->lastDrawCalls(), " draw calls"));
    return renderer->SaveScreenshot(screenshot) ? 0 : 1;
  }
  while (!engine.QuitRequested()) engine.Frame();
  return 0;
}
