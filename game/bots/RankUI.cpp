/*
 * Shows the race standings and the join and leave notices. Whenever delayUpdate fires, RankUI
 * fetches the sorted profiles from ParkourBotManager and passes them to the list, whose rows fill
 * themselves from their held profile and index. Notices take another path: the manager's connect
 * event makes RankUI spawn a pooled ConnectText, which fades in, waits, fades out and recycles
 * itself. Standings are polled and notices are not, so a bot can be announced before its row
 * appears.
 */
#include "game/bots/RankUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "game/bots/ParkourBotManager.h"
#include "orvextension/PoolObjects.h"

namespace game {

using OrvExtension::PoolObjects;

void RankItem::Reflect(engine::FieldVisitor& v) {
  v("orderText", orderText);
  v("nameText", nameText);
  v("stageText", stageText);
  v("topImage", topImage);
  v("bgImage", bgImage);
  v("playerBgSprite", playerBgSprite);
  v("botBgSprite", botBgSprite);
  v("topSprites", topSprites);
}

void RankItem::ResetView() {
  const ProfileData* profile = holdingData.get();
  if (!profile) return;
  if (engine::Text* t = orderText.get()) t->SetText(std::to_string(index + 1));
  if (engine::Text* t = nameText.get()) t->SetText(profile->Name);
  if (engine::Text* t = stageText.get()) t->SetText(std::to_string(profile->stage + 1));
  // With three topSprites, indexes 0 to 2 show a medal and hide the number, and index 3 shows "4".
  // Both objects are switched each time, because the same row may have held another place before.
  bool medal = index >= 0 && index < static_cast<int>(topSprites.size());
  if (engine::Image* top = topImage.get()) {
    if (medal) top->SetSprite(topSprites[index]);
    top->gameObject()->SetActive(medal);
  }
  if (engine::Text* t = orderText.get()) t->gameObject()->SetActive(!medal);
  if (engine::Image* bg = bgImage.get()) bg->SetSprite(profile->IsPlayer ? playerBgSprite : botBgSprite);
}

void ListRankItem::OnItemDisplayed(RankItem* item, int index) {
  // A spacing of 40 puts the row with index 2 at y -80.
  if (rowSpacing == 0) return;
  if (auto* rect = item->GetComponent<engine::RectTransform>())
    rect->SetAnchoredPosition({0, -rowSpacing * static_cast<float>(index)});
}

void ConnectText::Reflect(engine::FieldVisitor& v) {
  RecylableObject::Reflect(v);
  v("text", text);
  v("background", background);
  v("timeFade", timeFade);
  v("timeShow", timeShow);
  v("connectColor", connectColor);
  v("disconnectColor", disconnectColor);
}

void ConnectText::Awake() {
  RecylableObject::Awake();
  // Read once, before a fade has touched it. SetAlpha scales by this value, so reading it later
  // could take a half-faded alpha for the full one.
  if (engine::Image* back = background.get()) backgroundAlpha = back->color().a;
}

float ConnectText::Alpha() const {
  engine::Text* t = text.get();
  return t ? t->color().a : 0.0f;
}

void ConnectText::SetAlpha(float alpha) {
  engine::Text* t = text.get();
  if (!t) return;
  engine::Color c = t->color();
  c.a = alpha;
  t->SetColor(c);
  if (engine::Image* back = background.get()) {
    engine::Color b = back->color();
    // With a stored alpha of 0.6, a text alpha of 0.5 gives the backing 0.3.
    b.a = alpha * backgroundAlpha;
    back->SetColor(b);
  }
}

void ConnectText::Show(const std::string& name, bool connected) {
  // A sequence still running from an earlier Show would go on writing the alpha and could recycle
  // the notice too early.
  fade.Kill(false);
  if (engine::Text* t = text.get()) {
    t->SetText(name + " " + (connected ? "Connected" : "Disconnected"));
    t->SetColor(connected ? connectColor : disconnectColor);
  }
  // Has to follow SetColor, which brings in the colour's own alpha; the fade in starts from 0.
  SetAlpha(0);
  // Interface time: the notice runs its course while the game is paused.
  fade = engine::Tween::To([this] { return Alpha(); }, [this](float a) { SetAlpha(a); }, 1.0f, timeFade)
             .SetUpdate(true)
             .SetTarget(this)
             .OnComplete([this] {
               // Each stage stores itself in fade, so a Kill from Show or OnRecyle stops whichever
               // one is running. The defaults add up to 0.3 + 1.5 + 0.3 = 2.1 seconds.
               fade = engine::Tweens::DelayedCall(timeShow, [this] {
                        fade = engine::Tween::To([this] { return Alpha(); }, [this](float a) { SetAlpha(a); }, 0.0f,
                                                 timeFade)
                                   .SetUpdate(true)
                                   .SetTarget(this)
                                   .OnComplete([this] { Recyle(); });
                      }, true).SetTarget(this);
             });
}

void ConnectText::OnRecyle() {
  // If the notice is recycled before its sequence ends, the remaining callbacks must not run on an
  // object that is back in the pool.
  fade.Kill(false);
  RecylableObject::OnRecyle();
}

void RankUI::Reflect(engine::FieldVisitor& v) {
  v("rankItems", rankItems);
  v("delayUpdate", delayUpdate);
  v("connectText", connectText);
  v("connectTextPrefab", connectTextPrefab);
}

void RankUI::OnEnable() {
  // Keeps the subscription single: enabling the screen again would otherwise add a second handler
  // and show each notice twice.
  if (enabledOnce) return;
  enabledOnce = true;
  UpdateRank();
  ParkourBotManager::OnConnectNotify.Add(this, [this](const std::string& name, bool connected) {
    PushNotification(name, connected);
  });
}

void RankUI::Update() {
  if (delayUpdate.Call()) UpdateRank();
}

void RankUI::UpdateRank() {
  ListRankItem* list = rankItems.get();
  ParkourBotManager* manager = ParkourBotManager::Ins();
  if (!list || !manager) return;
  list->Display(manager->GetProfiles());
}

void RankUI::PushNotification(const std::string& name, bool connected) {
  // Either template gives a separate instance under this transform, so several notices can be on
  // screen together, each with its own fade.
  ConnectText* notice = nullptr;
  if (connectTextPrefab)
    notice = PoolObjects::Ins()->Spawn<ConnectText>(connectTextPrefab, transform());
  else if (ConnectText* source = connectText.get())
    notice = PoolObjects::Ins()->Spawn<ConnectText>(static_cast<OrvExtension::RecylableObject*>(source), transform());
  if (!notice) {
    engine::Log::Warning("[RankUI] no connectText template set; join and leave notices are not shown");
    return;
  }
  notice->Show(name, connected);
}

ENGINE_REGISTER_COMPONENT(RankItem)
ENGINE_REGISTER_COMPONENT(ListRankItem)
ENGINE_REGISTER_COMPONENT(ConnectText)
ENGINE_REGISTER_COMPONENT(RankUI)

}  // namespace game
