#include "orvextension/gui/GetPointBar.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/tween/Tweens.h"
#include "orvextension/PoolObjects.h"

namespace OrvExtension::UI {

ENGINE_REGISTER_COMPONENT(JumpIcon)
ENGINE_REGISTER_COMPONENT(GetPointBar)

void JumpIcon::SetIcon(const std::shared_ptr<engine::Sprite>& sprite, bool setNative) {
  engine::Image* image = iconImage.get();
  // With no icon authored the template's own picture stays.
  if (!image || !sprite) return;
  image->SetSprite(sprite);
  if (setNative) image->SetNativeSize();
}

void GetPointBar::Awake() {
  iconTemplate = engine::Resources::Load<engine::Prefab>(kIconTemplatePath);
  if (!iconTemplate)
    engine::Log::Error(engine::Str("GetPointBar on '", gameObject()->name(), "': no icon template at '",
                                   kIconTemplatePath, "'; no icons will fly. Add it under assets/resources"));
}

void GetPointBar::Get(int quantities, const engine::Vector3& position, std::function<void()> stepFinish,
                      std::function<void()> finish) {
  // A bar that is switched off cannot run the flight; the caller still gets its finish.
  if (!gameObject()->activeInHierarchy()) {
    if (finish) finish();
    return;
  }
  StartCoroutine(IEGet(quantities, position, std::move(stepFinish), std::move(finish)));
}

engine::Routine GetPointBar::IEGet(int quantities, engine::Vector3 position, std::function<void()> stepFinish,
                                   std::function<void()> finish) {
  auto waiting = std::make_shared<int>(quantities);
  if (quantities > 0 && !iconTemplate) *waiting = 0;
  for (int i = 0; i < *waiting; ++i) FlyOne(i, position, waiting, stepFinish);
  // With nothing flying the finish still comes from a later frame, as it does after a flight.
  if (*waiting <= 0) co_await engine::NextFrame();
  auto landed = [waiting] { return *waiting <= 0; };
  co_await engine::WaitUntil(landed);
  if (finish) finish();
}

void GetPointBar::FlyOne(int index, const engine::Vector3& position, const std::shared_ptr<int>& waiting,
                         const std::function<void()>& stepFinish) {
  auto* jumpIcon = OrvExtension::PoolObjects::Ins()->Spawn<JumpIcon>(iconTemplate);
  if (!jumpIcon) {
    --*waiting;
    return;
  }
  engine::Transform* t = jumpIcon->transform();
  jumpIcon->gameObject()->SetActive(true);
  t->SetParent(transform(), false);
  t->SetLocalScale(engine::Vector3::one());
  t->SetPosition(position);
  jumpIcon->SetIcon(icon, true);

  // Offsets are canvas units; the bar's world scale turns them into screen pixels.
  const float unit = transform()->lossyScale().x;
  const float total = totalTimeRoot + timeIncrease * static_cast<float>(index);
  const float hop = engine::Random::Range(0.4f, 0.6f) * total;
  const engine::Vector3 landing(position.x + engine::Random::Range(-jumpRange, jumpRange) * unit,
                                position.y + engine::Random::Range(-jumpRange, jumpRange) * unit, position.z);

  // Each icon is counted off exactly once: when it lands, or when its flight is cut short
  // (the icon or the bar destroyed), so the waiting routine always ends.
  struct Flight {
    bool moving = false;
    bool counted = false;
  };
  auto flight = std::make_shared<Flight>();
  engine::Ref<GetPointBar> self = this;
  engine::Ref<JumpIcon> flying = jumpIcon;
  auto arrive = [self, flying, waiting, stepFinish, flight](bool landed) {
    if (flight->counted) return;
    flight->counted = true;
    --*waiting;
    if (stepFinish) stepFinish();
    if (flying.alive()) flying->Recyle();
    if (landed && self.alive()) self->Bounce();
  };
  engine::Tweens::Jump(t, landing, jumpPower * unit, 1, hop)
      .SetUpdate(true)
      .OnComplete([self, flying, flight, arrive, rest = total - hop] {
        engine::RectTransform* target = self.alive() ? self->destination.get() : nullptr;
        if (!target || !flying.alive()) {
          arrive(target != nullptr);
          return;
        }
        flight->moving = true;
        engine::Tweens::Move(flying->transform(), target->transform()->position(), rest)
            .SetUpdate(true)
            .OnComplete([arrive] { arrive(true); })
            .OnKill([arrive] { arrive(false); });
      })
      .OnKill([flight, arrive] {
        if (!flight->moving) arrive(false);
      });
}

void GetPointBar::Bounce() {
  engine::RectTransform* target = destination.get();
  if (!target) return;
  iconSeq.Kill();
  engine::Transform* t = target->transform();
  t->SetLocalScale(engine::Vector3::one());
  iconSeq = engine::Tweens::CreateSequence();
  iconSeq.Append(engine::Tweens::Scale(t, 1.3f, 0.1f))
      .Insert(0.1f, engine::Tweens::Scale(t, 1.0f, 0.2f))
      .SetUpdate(true);
}

}  // namespace OrvExtension::UI
