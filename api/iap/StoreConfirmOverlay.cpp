/*
 * Asks the player to confirm a purchase and passes the yes or no back through a callback. Install
 * makes Show the store's confirmer; Show builds a new dialog for each question and keeps the
 * callback in pendingAnswer. Both buttons lead to Answer, which takes the dialog down and replies.
 * The shared reference current marks the open dialog. A button, a newer question and outside
 * destruction all empty pendingAnswer before calling it, so a question gets one reply.
 */
#include "api/iap/StoreConfirmOverlay.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteFactory.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

namespace API::IAP {

ENGINE_REGISTER_COMPONENT(StoreConfirmOverlay)

namespace {

using engine::Color;
using engine::RectTransform;
using engine::Vector2;

// Without a sprite the image keeps its default type and is a plain coloured rectangle, as the
// dimmed backdrop needs.
engine::Image* Fill(RectTransform* rt, const Color& colour, std::shared_ptr<engine::Sprite> sprite = nullptr) {
  auto* image = rt->gameObject()->AddComponent<engine::Image>();
  image->SetSprite(std::move(sprite));
  if (image->sprite()) image->type = engine::Image::Type::Sliced;
  image->SetColor(colour);
  return image;
}

void Label(RectTransform* rt, const std::string& text, int size, const Color& colour, bool bold) {
  auto* t = rt->gameObject()->AddComponent<engine::Text>();
  t->SetText(text);
  t->fontSize = size;
  t->bold = bold;
  t->richText = false;  // product texts come from the catalogue, not markup
  t->alignment = engine::TextAnchor::MiddleCenter;
  t->SetColor(colour);
  t->raycastTarget = false;
}

// The x offset is measured from the middle of the card's bottom edge. Offsets of -140 and 140 with
// a width of 230 leave a gap of 280 - 230 = 50 between the two buttons.
engine::Button* MakeButton(engine::Transform* parent, const char* name, const char* text, float x, const Color& colour,
                           const std::shared_ptr<engine::Sprite>& panel) {
  RectTransform* rt = RectTransform::Create(name, parent, {0.5f, 0}, {0.5f, 0}, {x, 90}, {230, 96});
  Fill(rt, colour, panel);
  auto* button = rt->gameObject()->AddComponent<engine::Button>();
  Label(RectTransform::Create("Label", rt->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0}), text, 38, Color::white(), true);
  return button;
}

}  // namespace

void StoreConfirmOverlay::Install() {
  engine::LocalStore::SetConfirmer(
      [](const engine::StoreProduct& product, std::function<void(bool)> answer) { Show(product, std::move(answer)); });
}

StoreConfirmOverlay* StoreConfirmOverlay::Show(const engine::StoreProduct& product, std::function<void(bool)> answer) {
  // The older question is answered no before the new dialog is built, so its caller is not left
  // waiting.
  if (StoreConfirmOverlay* open = current.get()) open->Answer(false);  // one question at a time
  engine::UISystem::Ensure();

  engine::GameObject* root = engine::GameObject::Create("[Store] Confirm");
  engine::DontDestroyOnLoad(root);
  root->AddComponent<RectTransform>();
  root->AddComponent<engine::CanvasScaler>();
  root->AddComponent<engine::Canvas>()->sortingOrder = kSortingOrder;
  // An event system made here sits on the dialog's root and goes away with it.
  if (!engine::EventSystem::current()) root->AddComponent<engine::EventSystem>();
  auto* overlay = root->AddComponent<StoreConfirmOverlay>();
  overlay->pendingAnswer = std::move(answer);
  current = overlay;

  engine::Transform* c = root->transform();
  // The dimmed screen takes every touch, so nothing behind it is pressed meanwhile.
  Fill(RectTransform::Create("Dim", c, {0, 0}, {1, 1}, {0, 0}, {0, 0}), Color(0, 0, 0, 0.6f));
  auto panel = engine::SpriteFactory::RoundedPanel(28);
  RectTransform* card = RectTransform::Create("Panel", c, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 560});
  Fill(card, Color(0.96f, 0.96f, 0.98f), panel);
  engine::Transform* k = card->transform();
  const Color ink(0.13f, 0.14f, 0.2f);
  Label(RectTransform::Create("Heading", k, {0, 1}, {1, 1}, {0, -60}, {-40, 60}), "Confirm your purchase", 34, Color(0.4f, 0.42f, 0.5f),
        false);
  // A product without a title is shown by its identifier, so the player still sees what is being
  // bought.
  Label(RectTransform::Create("Title", k, {0, 1}, {1, 1}, {0, -140}, {-40, 80}), product.title.empty() ? product.id : product.title,
        48, ink, true);
  Label(RectTransform::Create("Description", k, {0, 1}, {1, 1}, {0, -250}, {-70, 130}), product.description, 28, ink, false);
  Label(RectTransform::Create("Price", k, {0, 1}, {1, 1}, {0, -350}, {-40, 70}), product.priceText, 46, Color(0.1f, 0.55f, 0.3f), true);
  overlay->cancel = MakeButton(k, "Cancel", "Cancel", -140, Color(0.55f, 0.57f, 0.63f), panel);
  overlay->buy = MakeButton(k, "Buy", "Buy", 140, Color(0.15f, 0.65f, 0.35f), panel);
  // The listeners hold a reference that can be tested instead of a raw pointer, so a press that
  // comes after the dialog is gone does nothing.
  engine::Ref<StoreConfirmOverlay> self = overlay;
  overlay->buy->onClick.AddListener(overlay, [self] {
    if (StoreConfirmOverlay* o = self.get()) o->Answer(true);
  });
  overlay->cancel->onClick.AddListener(overlay, [self] {
    if (StoreConfirmOverlay* o = self.get()) o->Answer(false);
  });
  return overlay;
}

// The order matters. The callback moves to a local and the member is cleared, so OnDestroy finds
// nothing left to answer. The callback runs last, when current no longer points here, so it may
// open another dialog.
void StoreConfirmOverlay::Answer(bool confirm) {
  auto answer = std::move(pendingAnswer);
  pendingAnswer = nullptr;
  if (current.get() == this) current = nullptr;
  if (!gameObject()->IsDestroying()) engine::Destroy(gameObject());
  if (answer) answer(confirm);
}

// Reached with a callback still pending only when something other than Answer destroys the dialog;
// the question then counts as cancelled.
void StoreConfirmOverlay::OnDestroy() {
  if (current.get() == this) current = nullptr;
  if (auto answer = std::move(pendingAnswer)) {
    pendingAnswer = nullptr;
    answer(false);
  }
}

}  // namespace API::IAP
