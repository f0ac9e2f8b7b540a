/*
 * Runs the interface each frame: layout, then events, then draw lists handed to the renderer as
 * overlays. BeginFrame brings layout up to date before event processing; AfterLateUpdate builds
 * the lists from the state the frame ended with. For each draw root, CollectGraphics flattens the
 * hierarchy into graphics with their clip and fade, and BuildDrawLists converts their meshes from
 * y-up world space to y-down screen space. DrawLists shares the built lists with callers during
 * the frame.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Font.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/render/RenderSystem.h"

namespace engine {

// Returns the existing system or adds one, which the engine then owns; nullptr when no engine is
// current.
UISystem* UISystem::Ensure() {
  Engine* engine = Engine::Current();
  if (!engine) return nullptr;
  if (auto* s = engine->GetSystem<UISystem>()) return s;
  return static_cast<UISystem*>(engine->AddSystem(std::make_unique<UISystem>(), SystemOrder::Interface));
}

Vector2 UISystem::ScreenSize() const {
  // A size set explicitly wins over the real screen.
  if (screenSet) return screen;
  return Vector2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
}

Vector2 UIScreenSize() {
  Engine* engine = Engine::Current();
  if (UISystem* s = engine ? engine->GetSystem<UISystem>() : nullptr) return s->ScreenSize();
  return Vector2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
}

std::vector<Canvas*> UISystem::DrawRoots() {
  std::vector<Canvas*> roots;
  for (Canvas* c : Canvas::ActiveCanvases())
    if (c->isActiveAndEnabled() && c->rootCanvas() == c) roots.push_back(c);
  // Stable, so canvases with equal sortingOrder keep their order in ActiveCanvases().
  std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return roots;
}

namespace {
Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = Mathf::Max(a.xMin(), b.xMin()), y0 = Mathf::Max(a.yMin(), b.yMin());
  float x1 = Mathf::Min(a.xMax(), b.xMax()), y1 = Mathf::Min(a.yMax(), b.yMax());
  // Separate rectangles collapse to zero size instead of a negative one: x ranges 0..10 and 20..30
  // give 20..20.
  return Rect::MinMaxRect(x0, y0, Mathf::Max(x0, x1), Mathf::Max(y0, y1));
}

// Visits parents before children and siblings in order, so later entries draw on top. Clip and
// alpha are passed by value, so one branch cannot affect its siblings.
void Walk(GameObject* go, Canvas* drawRoot, bool clipped, Rect clip, float parentAlpha,
          std::vector<UISystem::GraphicEntry>& out) {
  if (!go->activeInHierarchy()) return;
  // Skips a nested override-sorted canvas with its whole subtree. The drawRoot test lets a walk
  // that starts at such a canvas go on.
  if (Canvas* c = go->GetComponent<Canvas>(); c && c != drawRoot && c->enabled() && c->overrideSorting) return;
  // A group at 0.5 under a parent at 0.5 gives 0.25, or 0.5 when it ignores parent groups.
  float alpha = parentAlpha;
  for (CanvasGroup* g : go->GetComponents<CanvasGroup>())
    if (g->enabled()) alpha = g->ignoreParentGroups ? g->alpha : alpha * g->alpha;
  // Handled before the graphics below, so a mask also clips those on its own object.
  if (RectMask2D* m = go->GetComponent<RectMask2D>(); m && m->enabled()) {
    if (auto* rt = go->GetComponent<RectTransform>()) {
      Rect r = rt->WorldRect();
      clip = clipped ? Intersect(clip, r) : r;
      clipped = true;
    }
  }
  for (Graphic* g : go->GetComponents<Graphic>())
    if (g->enabled()) out.push_back({g, clipped, clip, alpha});
  for (Transform* child : go->transform()->Children()) Walk(child->gameObject(), drawRoot, clipped, clip, alpha, out);
}
}  // namespace

void UISystem::CollectGraphics(Canvas* drawRoot, std::vector<GraphicEntry>& out) {
  if (!drawRoot) return;
  // Groups above an override-sorted canvas still fade it.
  float alpha = 1.0f;
  if (Transform* p = drawRoot->transform()->parent()) alpha = CanvasGroup::For(p->gameObject()).alpha;
  // Starts unclipped: masks above the draw root do not apply.
  Walk(drawRoot->gameObject(), drawRoot, false, Rect(), alpha, out);
}

void UISystem::UpdateLayout() {
  std::vector<Canvas*> roots;
  for (Canvas* c : Canvas::ActiveCanvases())
    if (c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
  // Fitting comes before the version test, so a size it changes is laid out in this same call.
  for (Canvas* c : roots) c->FitToScreen();
  if (laidOutSizes == RectTransform::SizeVersion() && laidOutHierarchy == Transform::HierarchyVersion()) return;
  for (Canvas* c : roots)
    if (RectTransform* rt = c->rectTransform()) rt->ApplyLayout();
  // Read after layout, so changes made by ApplyLayout itself do not cause another pass next time.
  laidOutSizes = RectTransform::SizeVersion();
  laidOutHierarchy = Transform::HierarchyVersion();
}

const std::vector<UISystem::CanvasDraw>& UISystem::DrawLists() {
  // Built at most once per frame here; AfterLateUpdate rebuilds regardless, to pick up later
  // changes.
  if (drawsFrame != Time::frameCount()) BuildDrawLists();
  return draws;
}

void UISystem::BuildDrawLists() {
  UpdateLayout();
  drawsFrame = Time::frameCount();
  // A text that grows a font's atlas leaves the lists made before it pointing at old uvs:
  // then they are made once more.
  std::uint64_t growths;
  do {
    growths = Font::AtlasGrowths();
    draws.clear();
    const float screenH = ScreenSize().y;
    std::vector<GraphicEntry> entries;
    UIMesh mesh;
    std::vector<Vertex2D> verts;
    for (Canvas* root : DrawRoots()) {
      CanvasDraw draw;
      draw.canvas = root;
      draw.sortingOrder = root->sortingOrder;
      entries.clear();
      CollectGraphics(root, entries);
      for (const GraphicEntry& e : entries) {
        // Skipped before the mesh is built, so invisible graphics cost little.
        if (e.alpha <= 0.0f) continue;
        mesh.Clear();
        e.graphic->PopulateMesh(mesh);
        if (mesh.empty()) continue;
        const Matrix4x4& m = e.graphic->transform()->localToWorldMatrix();
        const Color tint = e.graphic->tintColor();
        verts.clear();
        verts.reserve(mesh.vertices.size());
        for (const UIVertex& v : mesh.vertices) {
          Vector3 p = m.MultiplyPoint(Vector3(v.position.x, v.position.y, 0));
          Color c = v.color * tint;
          c.a *= e.alpha;
          // On a screen 600 high, world y 590 becomes 10.
          verts.push_back({Vector2(p.x, screenH - p.y), v.uv, c});
        }
        // The clip's top edge becomes its y: a clip from 100 to 150 on a 600-high screen starts at
        // 450.
        if (e.clipped) draw.list.PushClipRect(Rect(e.clip.x, screenH - e.clip.yMax(), e.clip.width, e.clip.height));
        // mainTexture() must come after PopulateMesh, since a Text may choose its font while
        // filling the mesh.
        draw.list.AddTriangles(verts, mesh.indices, e.graphic->mainTexture());
        if (e.clipped) draw.list.PopClipRect();
      }
      draws.push_back(std::move(draw));
    }
  } while (growths != Font::AtlasGrowths());
}

void UISystem::BeginFrame() {
  UpdateLayout();
  if (EventSystem* es = EventSystem::current()) es->Process();
}

void UISystem::AfterLateUpdate() {
  Engine* engine = Engine::Current();
  auto* render = engine ? engine->GetSystem<RenderSystem>() : nullptr;
  // Without a renderer nothing is built here; DrawLists can still build on request.
  if (!render) return;
  BuildDrawLists();
  for (const CanvasDraw& d : draws)
    if (!d.list.empty()) render->SubmitOverlay(d.list, d.sortingOrder);
}

}  // namespace engine
