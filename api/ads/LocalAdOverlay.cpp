/*
 * Builds a canvas of ad widgets once, then copies the local ad network's state into them frame by
 * frame. Ensure finds or creates the component; Awake fetches the network and runs Build and then
 * Refresh, which Update repeats. Taps travel the other way: the button listeners only call the
 * network, and the widgets follow at the next Refresh. While the network pointer is null nothing
 * gets built, so Refresh and the public queries test their references before using them.
 */
#include "api/ads/LocalAdOverlay.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Screen.h"
#include "engine/services/ads/LocalAdNetwork.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteFactory.h"
#include "engine/ui/Text.h"
#include "orvextension/gui/AutoMatchCanvas.h"

namespace API::Ads {

ENGINE_REGISTER_COMPONENT(LocalAdOverlay)

using namespace engine;

namespace {

// Captions take no raycasts, so a tap on the text reaches the button graphic beneath it.
Text* Label(RectTransform* rt, int size, TextAnchor align, bool bold) {
  auto* t = rt->gameObject()->AddComponent<Text>();
  t->fontSize = size;
  t->alignment = align;
  t->bold = bold;
  t->SetColor(Color::white());
  t->raycastTarget = false;
  return t;
}

// Only the vertical half matters, because the strip spans the full width; any position outside
// these three is drawn at the bottom.
bool AtTop(BannerPosition p) {
  return p == BannerPosition::TopLeft || p == BannerPosition::TopCenter || p == BannerPosition::TopRight;
}
}  // namespace

LocalAdOverlay* LocalAdOverlay::Ensure() {
  Engine* engine = Engine::Current();
  // A missing service and a service of another type both end as a null cast, so one test covers
  // the two.
  if (!engine || !dynamic_cast<LocalAdNetwork*>(AdService::Get())) return nullptr;
  // Reusing an overlay found here keeps repeated calls from stacking a second canvas. The scan
  // walks all objects, so its cost grows with the scene.
  for (GameObject* go : engine->AllObjects())
    if (go)
      if (auto* overlay = go->GetComponent<LocalAdOverlay>()) return overlay;
  GameObject* go = GameObject::Create("[Ads] House Ad Overlay");
  DontDestroyOnLoad(go);
  return go->AddComponent<LocalAdOverlay>();
}

void LocalAdOverlay::Awake() {
  network = dynamic_cast<LocalAdNetwork*>(AdService::Get());
  if (!network) {
    Log::Warning("LocalAdOverlay: the ad service is not the local network; nothing to draw");
    return;
  }
  Build();
  // Build leaves the panels as they were created; this call sets their visibility from the network
  // without waiting for the first Update.
  Refresh();
}

void LocalAdOverlay::Start() {
  // Without an event system the close button could never be pressed.
  if (network && !EventSystem::current()) GameObject::Create("[Ads] EventSystem")->AddComponent<EventSystem>();
}

void LocalAdOverlay::Build() {
  GameObject* root = gameObject();
  if (!root->GetComponent<RectTransform>()) root->AddComponent<RectTransform>();
  // Scaled as the game's screens are, so the banner's strip is the one their layouts keep free.
  auto* scaler = root->AddComponent<CanvasScaler>();
  // The match is worked out once, from the screen size at build time and the scaler's own
  // reference resolution.
  scaler->matchWidthOrHeight = OrvExtension::GUI::AutoMatchCanvas::MatchFor(
      static_cast<float>(Screen::width()), static_cast<float>(Screen::height()), scaler->referenceResolution.x,
      scaler->referenceResolution.y);
  auto* canvas = root->AddComponent<Canvas>();
  canvas->sortingOrder = kSortingOrder;
  Transform* c = root->transform();
  // One sprite serves both the offer card and the banner strip; the sliced type lets it stretch to
  // either size without distorting its corners.
  auto panel = SpriteFactory::RoundedPanel(24);

  // Full-screen ad: a backdrop that swallows every touch, the creative and its controls.
  RectTransform* full = RectTransform::Create("Fullscreen", c, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  background = full->gameObject()->AddComponent<Image>();
  background->SetColor(Color(0.1f, 0.4f, 0.8f, 1));
  fullscreen = full->gameObject();

  RectTransform* card = RectTransform::Create("Offer", full->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 60}, {600, 640});
  auto* cardImage = card->gameObject()->AddComponent<Image>();
  cardImage->SetSprite(panel);
  cardImage->type = Image::Type::Sliced;
  cardImage->SetColor(Color(1, 1, 1, 0.15f));
  // The whole card is the button. "PLAY NOW" is only a caption on it, so a tap anywhere on the
  // card counts as a click.
  auto* offer = card->gameObject()->AddComponent<Button>();
  offer->onClick.AddListener(this, [this] {
    if (network) network->Click();
  });
  title = Label(RectTransform::Create("Title", card->transform(), {0, 1}, {1, 1}, {0, -110}, {-40, 140}), 64, TextAnchor::MiddleCenter, true);
  // Where the anchors span the parent, the size is added to the parent's: the body is 600 - 60 =
  // 540 wide and 640 - 300 = 340 high.
  body = Label(RectTransform::Create("Body", card->transform(), {0, 0}, {1, 1}, {0, -30}, {-60, -300}), 38, TextAnchor::MiddleCenter, false);
  Text* cta = Label(RectTransform::Create("Install", card->transform(), {0.5f, 0}, {0.5f, 0}, {0, 90}, {360, 90}), 44,
                    TextAnchor::MiddleCenter, true);
  cta->SetText("PLAY NOW");
  Text* tag = Label(RectTransform::Create("AdTag", full->transform(), {0, 1}, {0, 1}, {70, -60}, {120, 60}), 30, TextAnchor::MiddleCenter, true);
  tag->SetText("AD");
  countdown = Label(RectTransform::Create("Countdown", full->transform(), {0.5f, 0}, {0.5f, 0}, {0, 140}, {640, 80}), 36,
                    TextAnchor::MiddleCenter, false);

  RectTransform* close = RectTransform::Create("Close", full->transform(), {1, 1}, {1, 1}, {-70, -70}, {90, 90});
  auto* closeImage = close->gameObject()->AddComponent<Image>();
  closeImage->SetSprite(SpriteFactory::Circle(64));
  closeImage->SetColor(Color(0, 0, 0, 0.6f));
  RectTransform* cross = RectTransform::Create("Cross", close->transform(), {0, 0}, {1, 1}, {0, 0}, {-30, -30});
  auto* crossImage = cross->gameObject()->AddComponent<Image>();
  crossImage->SetSprite(SpriteFactory::Icon(IconKind::Cross, 64));
  // The cross lies over the circle that carries the button, so it has to let taps through.
  crossImage->raycastTarget = false;
  auto* closeButtonComp = close->gameObject()->AddComponent<Button>();
  // Nothing is hidden here: the panel goes away when Refresh finds that the network shows no ad.
  closeButtonComp->onClick.AddListener(this, [this] {
    if (network) network->Close();
  });
  closeButton = close->gameObject();

  // Banner strip across the screen's width.
  bannerRect = RectTransform::Create("Banner", c, {0, 0}, {1, 0}, {0, 0}, {0, kBannerHeight}, {0.5f, 0});
  bannerBackground = bannerRect->gameObject()->AddComponent<Image>();
  auto* bannerButton = bannerRect->gameObject()->AddComponent<Button>();
  bannerButton->onClick.AddListener(this, [this] {
    if (!network) return;
    // The banner is looked up at the moment of the tap, so the click goes to the unit visible
    // then, not to one remembered from an earlier frame.
    if (auto view = network->VisibleBanner()) network->ClickBanner(view->unit);
  });
  // Inset by 20 at each side and 10 above and below, which leaves 90 of the 110 units of height.
  // Taps pass through it to the banner's own image and button.
  RectTransform* strip = RectTransform::Create("Strip", bannerRect->transform(), {0, 0}, {1, 1}, {0, 0}, {-40, -20});
  auto* stripImage = strip->gameObject()->AddComponent<Image>();
  stripImage->SetSprite(panel);
  stripImage->type = Image::Type::Sliced;
  stripImage->raycastTarget = false;
  stripImage->SetColor(Color(0.1f, 0.4f, 0.8f, 1));
  bannerStrip = stripImage;
  bannerTitle = Label(RectTransform::Create("Text", strip->transform(), {0, 0}, {1, 1}, {0, 0}, {-30, 0}), 34, TextAnchor::MiddleCenter, true);
  banner = bannerRect->gameObject();
}

void LocalAdOverlay::Update() { Refresh(); }

void LocalAdOverlay::Refresh() {
  // Build creates all the widgets under one root, so a living full-screen panel stands for the
  // others as well.
  if (!network || !fullscreen.alive()) return;
  const LocalAdNetwork::ShowingAd* ad = network->Showing();
  // SetActive is called only when the state really changes, since this runs every frame.
  if (fullscreen->activeSelf() != (ad != nullptr)) fullscreen->SetActive(ad != nullptr);
  if (ad) {
    const auto* creative = ad->creative;
    // An ad can be showing without a creative; colour, title and body then fall back to the house
    // defaults.
    background->SetColor(creative ? creative->Background : Color(0.1f, 0.4f, 0.8f, 1));
    title->SetText(creative ? creative->Title : "House Ad");
    body->SetText(creative ? creative->Body : "");
    const bool canClose = network->CanClose();
    if (closeButton->activeSelf() != canClose) closeButton->SetActive(canClose);
    const float rewardLeft = network->RewardRemaining();
    // The order of the cases matters: a rewarded ad never reaches "Close in", even while it cannot
    // be closed. Rounding up keeps the count from reading 0 early: 2.1 s left shows 3, 0.4 s shows
    // 1, and "Reward earned" appears once nothing is left.
    if (ad->format == AdFormat::Rewarded && rewardLeft > 0)
      countdown->SetText(Str("Reward in ", static_cast<int>(std::ceil(rewardLeft)), " s"));
    else if (ad->format == AdFormat::Rewarded)
      countdown->SetText("Reward earned");
    else if (!canClose)
      countdown->SetText(Str("Close in ", static_cast<int>(std::ceil(network->CloseCountdown())), " s"));
    else
      countdown->SetText("");
  }
  auto view = network->VisibleBanner();
  if (banner->activeSelf() != view.has_value()) banner->SetActive(view.has_value());
  if (view) {
    bannerBackground->SetColor(view->background);
    const bool top = AtTop(view->position);
    // Anchor and pivot must change together. With both at 1 the strip hangs down from the top
    // edge, with both at 0 it stands on the bottom edge; mixing them would put it outside the
    // screen.
    bannerRect->SetAnchors({0, top ? 1.0f : 0.0f}, {1, top ? 1.0f : 0.0f});
    bannerRect->SetPivot({0.5f, top ? 1.0f : 0.0f});
    if (view->creative) bannerStrip->SetColor(view->creative->Background);
    bannerTitle->SetText(view->creative ? Str(view->creative->Title, "  -  ", view->creative->Body) : "House Ad");
  }
}

// These queries use the state in the hierarchy, so a panel under a deactivated root counts as not
// shown.
bool LocalAdOverlay::FullscreenShown() const { return fullscreen.alive() && fullscreen->activeInHierarchy(); }
bool LocalAdOverlay::CloseButtonShown() const { return closeButton.alive() && closeButton->activeInHierarchy(); }
bool LocalAdOverlay::BannerShown() const { return banner.alive() && banner->activeInHierarchy(); }
engine::Rect LocalAdOverlay::BannerRect() const { return bannerRect.alive() ? bannerRect->WorldRect() : engine::Rect(); }
const std::string& LocalAdOverlay::CountdownText() const {
  // The function returns a reference, so the empty answer needs a string that outlives the call.
  static const std::string none;
  return countdown.alive() ? countdown->text() : none;
}

}  // namespace API::Ads
