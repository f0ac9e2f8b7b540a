/*
 * Fades and hides world-space labels so that they give way to the interface and to one another.
 * Enabled tags share one static list, and enabling a tag also adds the layout system if the engine
 * has none yet. Once a frame LayoutAll projects the labels to screen rectangles, hands out room
 * from nearest to farthest, and lets Apply turn the outcome into alpha.
 */
#include "game/rider/NameTagB.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace game {

ENGINE_REGISTER_COMPONENT(NameTagB)

namespace {

std::vector<NameTagB*>& Tags() {
  static std::vector<NameTagB*> tags;
  return tags;
}

// What the interface draws this frame, as screen rectangles; see-through pieces (touch
// areas, faded groups) take no room.
std::vector<engine::Rect> InterfaceRects() {
  std::vector<engine::Rect> rects;
  std::vector<engine::UISystem::GraphicEntry> entries;
  for (engine::Canvas* root : engine::UISystem::DrawRoots()) {
    entries.clear();
    engine::UISystem::CollectGraphics(root, entries);
    for (const auto& e : entries) {
      // The alphas multiply: 0.5 * 0.5 * 0.1 is 0.025, so that piece blocks no tag.
      if (e.alpha * e.graphic->color().a * e.graphic->tintColor().a < 0.05f) continue;
      if (engine::RectTransform* rt = e.graphic->rectTransform()) rects.push_back(rt->WorldRect());
    }
  }
  return rects;
}

// Strict comparisons: rectangles that only share an edge do not overlap.
bool Overlaps(const engine::Rect& a, const engine::Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The camera is placed after every late update; tags are laid out after it, with the
// interface they give way to, so that the room they take is where this frame draws them.
class NameTagLayout : public engine::EngineSystem {
 public:
  void AfterLateUpdate() override { NameTagB::LayoutAll(); }
};

}  // namespace

const std::vector<NameTagB*>& NameTagB::All() { return Tags(); }

void NameTagB::OnEnable() {
  label = GetComponent<engine::TextMesh>();
  // Captured once, because a later enable would read back an alpha already scaled by Apply and the
  // tag would grow fainter each time.
  if (label && !haveAuthored) {
    authored = label->color();
    haveAuthored = true;
  }
  Tags().push_back(this);
  if (engine::Engine* e = engine::Engine::Current(); e && !e->GetSystem<NameTagLayout>())
    e->AddSystem(std::make_unique<NameTagLayout>(), engine::SystemOrder::Interface);
}

void NameTagB::OnDisable() { std::erase(Tags(), this); }

float NameTagB::Wanted(float metres) const {
  // An empty or reversed range becomes a hard cut at fadeStart, which also keeps the division
  // below from zero. With 10 and 20, a tag at 15 metres wants 0.5.
  if (fadeEnd <= fadeStart) return metres <= fadeStart ? 1.0f : 0.0f;
  return engine::Mathf::Clamp01((fadeEnd - metres) / (fadeEnd - fadeStart));
}

void NameTagB::Apply(float target, bool blocked) {
  // Out of room or too near, a tag goes at once; only the fade with distance eases.
  const float step = fadeSpeed * engine::Time::unscaledDeltaTime();
  // Unscaled time keeps the fade running while the game is paused; a fadeSpeed of zero or less
  // jumps straight to the target.
  shown = blocked ? 0.0f : fadeSpeed <= 0 ? target : engine::Mathf::MoveTowards(shown, target, step);
  if (!label) return;
  engine::Color c = authored;
  c.a *= shown;
  label->SetColor(c);
}

void NameTagB::LayoutAll() {
  static int64_t laidOut = -1;
  // A second pass in the same frame would advance every fade twice.
  if (laidOut == engine::Time::frameCount()) return;
  laidOut = engine::Time::frameCount();
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return;

  const engine::Vector2 screen = engine::UIScreenSize();
  const float tanHalf = std::tan(cam->fieldOfView() * 0.5f * engine::Mathf::Deg2Rad);
  const engine::Vector3 eye = cam->transform()->position();
  std::vector<NameTagB*> tags;
  for (NameTagB* tag : Tags()) {
    // Cleared first, so a label not in front of the near plane keeps zero width and counts as
    // blocked below.
    tag->screenRect = {};
    if (!tag->label || !tag->label->enabled()) continue;
    const engine::Vector3 at = tag->transform()->position();
    tag->distance = (at - eye).magnitude();
    const engine::Vector3 view = cam->WorldToViewportPoint(at);
    if (view.z > cam->nearClipPlane()) {
      // Metres of label to pixels at its depth.
      const float pixelsPerMetre = screen.y / (2.0f * view.z * std::max(tanHalf, 1e-3f));
      const engine::Vector2 size = tag->label->preferredSize() * pixelsPerMetre;
      tag->screenRect = {view.x * screen.x - size.x * 0.5f, view.y * screen.y - size.y * 0.5f, size.x, size.y};
    }
    tags.push_back(tag);
  }
  std::sort(tags.begin(), tags.end(), [](const NameTagB* a, const NameTagB* b) { return a->distance < b->distance; });

  const std::vector<engine::Rect> hud = InterfaceRects();
  std::vector<engine::Rect> placed;
  for (NameTagB* tag : tags) {
    const engine::Rect& r = tag->screenRect;
    const float target = tag->Wanted(tag->distance);
    bool blocked = r.width <= 0 || tag->distance < tag->hideNearerThan;
    if (!blocked && target > 0) {
      const auto taken = [&r](const engine::Rect& other) { return Overlaps(r, other); };
      blocked = std::any_of(hud.begin(), hud.end(), taken) || std::any_of(placed.begin(), placed.end(), taken);
    }
    // A tag that wants no alpha reserves nothing, so it cannot hide a farther one.
    if (!blocked && target > 0) placed.push_back(r);
    tag->Apply(target, blocked);
  }
}

}  // namespace game
