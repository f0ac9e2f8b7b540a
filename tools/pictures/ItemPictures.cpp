/*
 * Renders the pictures of skins, bikes, boosters, stages and worlds from the game's own models and
 * scenes, and saves them under their IDs. For items, a fresh Studio sets up light and camera, a
 * callback builds the subject, frames are run so that it settles, and its bounds decide where the
 * camera stands. World scenes share one Studio per world and place the camera from the start
 * points instead. Shoot renders enlarged and averages down, and Save refuses a picture with
 * nothing visible before writing it. Most failures are noted in the result while the remaining
 * pictures continue.
 */
#include "tools/pictures/ItemPictures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Core.h"
#include "engine/core/SceneManager.h"
#include "engine/math/Bounds.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/tween/TweenSystem.h"
#include "game/data/BoosterData.h"
#include "game/data/ShopData.h"
#include "game/data/WorldData.h"
#include "game/rider/BikeRotator.h"
#include "game/rider/BikerGraphic.h"
#include "tools/pictures/Canvas.h"
#include "tools/pictures/PalettePng.h"

namespace pictures {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace {

constexpr int kSuper = 4;  // rendered this many times larger, then averaged down: smooth edges

Color Hex(unsigned rgb, float a = 1) {
  return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}

// A window (hidden), a key light and a camera that draws into a render texture.
class Studio {
 public:
  // Rendering needs a graphics window even though nothing is shown in it, hence a small hidden one
  // and an engine that is not headless. If it cannot be created, the object still exists but Ready
  // returns false, and the caller must stop there.
  Studio() {
    engine::EngineConfig config;
    config.headless = false;
    eng = std::make_unique<engine::Engine>(config);
    engine::RenderConfig window;
    window.width = 64;
    window.height = 64;
    window.hidden = true;
    window.vsync = false;
    auto created = engine::RenderSystem::Create(window);
    ok = created != nullptr;
    if (created) eng->AddSystem(std::move(created), engine::SystemOrder::Render);
    else std::fprintf(stderr, "picturegen: no window opens; run it under xvfb-run\n");
    engine::TweenSystem::Install(*eng);
  }
  bool Ready() const { return ok; }
  engine::Engine& engine() { return *eng; }

  // Light and camera for the current scene (a scene load takes them away).
  void SetUp(bool sky) {
    // Has to run after a scene load and before Frame or Shoot, since both of those use the camera
    // created here.
    GameObject* sun = GameObject::Create("PictureSun");
    sun->transform()->SetEulerAngles({42.0f, -35.0f, 0.0f});
    sun->AddComponent<engine::Light>()->SetIntensity(1.15f);
    engine::RenderSettings::SetAmbientLight(Color(0.55f, 0.57f, 0.62f, 1));
    GameObject* cam = GameObject::Create("PictureCamera");
    camera = cam->AddComponent<engine::Camera>();
    camera->SetNearClipPlane(0.05f);
    camera->SetFarClipPlane(600);
    camera->SetClearFlags(sky ? engine::CameraClearFlags::Skybox : engine::CameraClearFlags::SolidColor);
    // Fog would tint an item according to its distance from the camera; pictures with a sky keep
    // the fog of their scene.
    if (!sky) engine::RenderSettings::SetFog(false);
  }

  // Renders what the camera sees at `width` x `height`. With `transparent` the picture is
  // drawn over black and over white and the difference gives each pixel's coverage, so that
  // see-through materials (the shield) keep their alpha.
  Canvas Shoot(int width, int height, bool transparent) {
    // With a factor of 4, a 256 x 256 picture is rendered at 1024 x 1024.
    auto target = engine::RenderTexture::Create(width * kSuper, height * kSuper);
    camera->SetTargetTexture(target);
    auto grab = [&](const Color& bg) {
      camera->SetBackgroundColor(bg);
      // The frames must run after the background is set, because they are what draws it into the
      // target that is read next.
      eng->RunFrames(2);
      if (!target->ReadPixels()) return Canvas(width * kSuper, height * kSuper);
      return Canvas::FromRgba8(width * kSuper, height * kSuper, target->pixels());
    };
    Canvas black = grab(Color(0, 0, 0, 1));
    if (!transparent) {
      camera->SetTargetTexture(nullptr);
      return black.Downsampled(kSuper);
    }
    Canvas white = grab(Color(1, 1, 1, 1));
    camera->SetTargetTexture(nullptr);
    Canvas out(black.width(), black.height());
    for (int y = 0; y < out.height(); ++y)
      for (int x = 0; x < out.width(); ++x) {
        Color b = black.Get(x, y), w = white.Get(x, y);
        // Over black a pixel shows colour * a, over white colour * a + (1 - a), so the difference
        // is 1 - a. Half-transparent red gives (0.5, 0, 0) and (1, 0.5, 0.5): the difference is
        // 0.5 and so is the alpha. Averaging the three channels evens out rounding.
        float a = std::clamp(1.0f - ((w.r - b.r) + (w.g - b.g) + (w.b - b.b)) / 3.0f, 0.0f, 1.0f);
        // Nearly invisible pixels stay clear, which also keeps the divisions below away from zero.
        if (a < 1.0f / 255) continue;
        // The picture over black holds the colour already multiplied by alpha, so dividing
        // restores it: 0.5 / 0.5 = 1 for that red.
        out.Blend(x, y, {std::min(b.r / a, 1.0f), std::min(b.g / a, 1.0f), std::min(b.b / a, 1.0f), 1}, a);
      }
    return out.Downsampled(kSuper);
  }

  // Points the camera at `center` from the direction of `yaw` and `pitch` (degrees), far
  // enough that a sphere of `radius` fills the picture.
  void Frame(const Vector3& center, float radius, float yaw, float pitch, float fov = 30) {
    const float y = yaw * engine::Mathf::Deg2Rad, p = pitch * engine::Mathf::Deg2Rad;
    // Unit vector from the subject towards the camera: yaw 0 and pitch 0 look from +Z, yaw 90 from
    // +X, and a positive pitch raises the camera.
    Vector3 dir(std::cos(p) * std::sin(y), std::sin(p), std::cos(p) * std::cos(y));
    // The sine, not the tangent, makes the edge of the view touch the sphere rather than cut into
    // it. At 30 degrees a radius of 1 gives a distance of 1 / sin(15) = 3.86.
    float distance = radius / std::sin(fov * 0.5f * engine::Mathf::Deg2Rad);
    camera->SetFieldOfView(fov);
    camera->transform()->SetPosition(center + dir * distance);
    camera->transform()->LookAt(center);
  }

  // Null until SetUp has run, and replaced each time it runs. The scene's object owns the camera,
  // so this pointer must not be used after another scene load.
  engine::Camera* camera = nullptr;

 private:
  std::unique_ptr<engine::Engine> eng;
  bool ok = false;
};

// Bounds of the active renderers under `root`.
engine::Bounds BoundsOf(GameObject* root) {
  engine::Bounds b(root->transform()->position(), Vector3::zero());
  bool any = false;
  for (auto* r : root->GetComponentsInChildren<engine::MeshRenderer>(false)) {
    engine::Bounds rb = r->bounds();
    // The first renderer replaces the starting point; otherwise a root standing away from its
    // meshes would stretch the box.
    if (!any) b = rb;
    b.Encapsulate(rb.min());
    b.Encapsulate(rb.max());
    any = true;
  }
  // Without renderers a unit box at the root's position is returned, so the camera distance does
  // not become zero.
  if (!any) b.SetSize(Vector3::one());
  return b;
}

// The rider's visual rig, as the rider's template sets it up, in `skin` on `bike`.
game::BikerGraphic* Rider(const std::shared_ptr<game::SkinDataB>& skin, const std::shared_ptr<game::BikeData>& bike) {
  GameObject* go = GameObject::Create("PictureRider");
  auto* lean = go->AddComponent<game::BikeRotator>();
  lean->Axis = game::Vector3Axis::Z;
  lean->rotateSpeed = 6.0f;
  lean->maxAngle = 18.0f;
  lean->reverse = true;
  auto* graphic = go->AddComponent<game::BikerGraphic>();
  // Either argument may be null and is then left out: bike pictures pass no skin.
  if (bike) graphic->ChangeBike(bike.get());
  if (skin) graphic->ChangeModel(skin.get());
  return graphic;
}

GameObject* Mesh(const char* name, const char* mesh, const std::shared_ptr<engine::Material>& material, const Vector3& at,
                 const Vector3& scale) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetPosition(at);
  go->transform()->SetLocalScale(scale);
  go->AddComponent<engine::MeshFilter>()->SetBuiltin(mesh);
  go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
  return go;
}

// Marks drawn over a booster's picture, for what the models alone cannot say.
void ArrowUp(Canvas& c, float cx, float top, float size, const Color& fill) {
  const float w = size * 0.5f, stem = size * 0.22f;
  // Seven corners, starting at the tip: the head takes the upper half of `size` and the shaft the
  // lower. At size 84 the head is 84 wide and the shaft about 37.
  c.Polygon({cx, top, cx + w, top + size * 0.5f, cx + stem, top + size * 0.5f, cx + stem, top + size, cx - stem,
             top + size, cx - stem, top + size * 0.5f, cx - w, top + size * 0.5f},
            fill);
}
void Badge(Canvas& c, const std::string& text, float cx, float cy, float r, const Color& fill) {
  c.Disc(cx, cy + 2, r, Hex(0x000000, 0.3f), Hex(0x000000, 0.3f));
  c.Disc(cx, cy, r, fill, fill);
  c.Ring(cx, cy, r - 2, 3, Hex(0xFFFFFF, 0.9f));
  c.Text(text, cx, cy + 1, r * 1.05f, true, Hex(0xFFFFFF));
}

bool Save(const Canvas& c, const std::string& dir, const std::string& id) {
  if (c.width() == 0) return false;
  bool visible = false;
  // Starts at the first alpha value and steps by whole pixels. One pixel more than half opaque is
  // enough; a picture that is fainter throughout counts as empty.
  for (size_t i = 3; i < c.rgba().size() && !visible; i += 4) visible = c.rgba()[i] > 0.5f;
  if (!visible) {
    std::fprintf(stderr, "picturegen: the picture of %s came out empty\n", id.c_str());
    return false;
  }
  // Shown no larger than they are drawn here, where 256 colours look the same as millions.
  return WritePalettePng(dir + id + ".png", c.width(), c.height(), c.Rgba8());
}

}  // namespace

bool WriteItemPictures(const std::string& resources) {
  // The pictures go into one folder under their IDs, so an ID shared by two items, stages or
  // worlds would make the later picture replace the earlier.
  const std::string dir = resources + "/Pictures/Items/";
  auto skins = engine::Resources::Load<game::ListShopDataB>("Datas/_List/Skins");
  auto bikes = engine::Resources::Load<game::ListShopDataB>("Datas/_List/Bikes");
  auto boosters = engine::Resources::Load<game::ListBoosterB>("Datas/_List/Boosters");
  auto worlds = engine::Resources::Load<game::ListWorldDataB>("Datas/_List/Worlds");
  if (!skins || !bikes || !boosters || !worlds) {
    std::fprintf(stderr, "picturegen: the catalogues under Datas/_List did not load\n");
    return false;
  }
  // The first skin and bike dress the rider in pictures about something else. They are null when
  // the list is empty or its first entry is of another type, which Rider accepts.
  auto firstSkin = skins->Datas.empty() ? nullptr : std::dynamic_pointer_cast<game::SkinDataB>(skins->Datas.front());
  auto firstBike = bikes->Datas.empty() ? nullptr : std::dynamic_pointer_cast<game::BikeData>(bikes->Datas.front());
  bool ok = true;
  int written = 0;

  // Each picture in an engine of its own, so nothing of the last one shows.
  auto shot = [&](const std::string& id, const std::function<GameObject*(Studio&)>& build, float yaw, float pitch,
                  float zoom, const std::function<void(Canvas&)>& marks = nullptr) {
    Studio studio;
    if (!studio.Ready()) {
      ok = false;
      return;
    }
    studio.SetUp(false);
    // The callback returns the object to be framed, which need not contain everything it created:
    // other objects are still drawn but do not affect the camera.
    GameObject* focus = build(studio);
    studio.engine().RunFrames(45);  // the rig settles into its riding pose
    engine::Bounds b = BoundsOf(focus);
    // Half the box's diagonal is the radius of the sphere around it; a zoom below 1 moves closer,
    // as the corners are mostly empty. Extents of (1, 1, 1) at zoom 0.8 give a radius of 1.39 and
    // a distance of about 5.4.
    studio.Frame(b.center, b.extents.magnitude() * zoom, yaw, pitch);
    Canvas c = studio.Shoot(256, 256, true);
    // Marks are drawn on the finished 256 x 256 picture, so their coordinates are final pixels and
    // do not depend on the camera.
    if (marks) marks(c);
    bool saved = Save(c, dir, id);
    ok &= saved;
    written += saved;
  };

  for (const auto& data : skins->Datas) {
    auto skin = std::dynamic_pointer_cast<game::SkinDataB>(data);
    if (!skin) continue;
    // Close on the character: the bike shows below it.
    shot(skin->ID, [&](Studio& studio) {
      game::BikerGraphic* rider = Rider(skin, firstBike);
      // The current model is asked for after two frames; if there is none by then, the whole rig
      // is framed.
      studio.engine().RunFrames(2);
      return rider->CurrentModel() ? rider->CurrentModel()->gameObject() : rider->gameObject();
    }, 35, 12, 0.95f);
  }
  for (const auto& data : bikes->Datas) {
    auto bike = std::dynamic_pointer_cast<game::BikeData>(data);
    if (!bike) continue;
    // The larger yaw turns the view towards the bike's side.
    shot(bike->ID, [&](Studio&) { return Rider(nullptr, bike)->gameObject(); }, 72, 10, 0.75f);
  }
  for (const auto& booster : boosters->Datas) {
    if (!booster) continue;
    std::function<void(Canvas&)> marks;
    float zoom = 0.8f;  // how much room the framing leaves around the subject's bounds
    // These tests are independent of each other, so if a booster matched several, the last match
    // would set the zoom.
    if (dynamic_cast<game::ShieldBoosterB*>(booster.get())) zoom = 0.72f;
    if (dynamic_cast<game::HighJumpBoosterB*>(booster.get())) {
      marks = [](Canvas& c) { ArrowUp(c, 210, 10, 84, Hex(0x2E7CF6)); };
      zoom = 0.88f;
    }
    if (dynamic_cast<game::DoubleJumpBoosterB*>(booster.get())) {
      marks = [](Canvas& c) { Badge(c, "x2", 210, 46, 40, Hex(0x8E44C9)); };
      zoom = 0.75f;
    }
    if (dynamic_cast<game::RecoilBooster*>(booster.get())) zoom = 0.95f;
    shot(booster->ID, [&](Studio&) {
      game::BikerGraphic* rider = Rider(firstSkin, firstBike);
      GameObject* focus = rider->gameObject();
      if (dynamic_cast<game::ShieldBoosterB*>(booster.get())) {
        auto shieldMaterial = engine::Resources::Load<engine::Material>("Prefabs/BikerShieldMaterial");
        // The shield's sphere is what gets framed, with the rider standing inside it.
        focus = Mesh("Shield", "Sphere", shieldMaterial, {0, 1.1f, 0}, Vector3::one() * 2.4f);
      } else if (dynamic_cast<game::HighJumpBoosterB*>(booster.get())) {
        if (auto spring = engine::Resources::Load<engine::Prefab>("Prefabs/Level/Spring")) engine::Instantiate(*spring);
        rider->transform()->SetPosition({0, 1.1f, 0});
        // An empty parent gathers rider and spring, so that the bounds include both. Without the
        // spring prefab the rider is framed alone.
        focus = GameObject::Create("Jump");
        rider->transform()->SetParent(focus->transform(), true);
        if (GameObject* s = GameObject::Find("Spring")) s->transform()->SetParent(focus->transform(), true);
      } else if (dynamic_cast<game::RecoilBooster*>(booster.get())) {
        // Lighter gravity: the rider floats up under a balloon.
        auto balloon = engine::Material::Create(engine::ShaderKind::Lit, Hex(0xF2503C));
        auto line = engine::Material::Create(engine::ShaderKind::Lit, Hex(0xEDEDED));
        focus = GameObject::Create("Float");
        rider->transform()->SetParent(focus->transform(), true);
        Mesh("Balloon", "Sphere", balloon, {0, 3.55f, -0.2f}, {0.9f, 1.05f, 0.9f})->transform()->SetParent(focus->transform(), true);
        Mesh("String", "Cube", line, {0, 2.35f, -0.2f}, {0.03f, 1.5f, 0.03f})->transform()->SetParent(focus->transform(), true);
      } else if (auto* fly = dynamic_cast<game::FlyBooster*>(booster.get()); fly && fly->FlyBike) {
        rider->ChangeBike(fly->FlyBike.get());
      }
      return focus;
    }, 40, 12, zoom, marks);
  }

  // Stages and worlds: each world scene with its sky and fog, seen from above its start points.
  for (const auto& world : worlds->Datas) {
    if (!world) continue;
    Studio studio;
    // Unlike an item without a window, which is noted and passed over, this ends the whole run.
    if (!studio.Ready()) return false;
    // The scene is loaded before SetUp, because loading would remove the light and camera made
    // there.
    if (!engine::SceneManager::LoadScene(world->Name)) {
      std::fprintf(stderr, "picturegen: the world scene '%s' did not load\n", world->Name.c_str());
      ok = false;
      continue;
    }
    if (world->Theme) {
      if (world->Theme->SkyboxMaterial) engine::RenderSettings::SetSkybox(world->Theme->SkyboxMaterial);
      engine::RenderSettings::SetFogColor(world->Theme->FogColor);
    }
    studio.SetUp(true);
    auto startOf = [](size_t stage) -> engine::Transform* {
      // Scene objects count stages from 1 and the list from 0: index 0 looks for
      // "Stage1/CheckPoint/StartPoint". The order of the list therefore has to match the numbering
      // in the scene.
      GameObject* go = GameObject::Find("Stage" + std::to_string(stage + 1) + "/CheckPoint/StartPoint");
      return go ? go->transform() : nullptr;
    };
    auto view = [&](engine::Transform* start, float back, float up, float pitch) {
      Vector3 f = start->forward();
      // Dropping the vertical part keeps the camera level on a sloping start. The start must not
      // point straight up or down, or no direction is left to normalise.
      f.y = 0;
      f = f.normalized();
      studio.camera->SetFieldOfView(55);
      // The camera stands `back` units behind the start and `up` units above it, turned the way
      // the rider will go and then tilted by `pitch`.
      studio.camera->transform()->SetPosition(start->position() - f * back + Vector3(0, up, 0));
      studio.camera->transform()->SetRotation(engine::Quaternion::LookRotation(f) *
                                              engine::Quaternion::Euler(pitch, 0, 0));
    };
    for (size_t i = 0; i < world->Datas.size(); ++i) {
      engine::Transform* start = startOf(i);
      if (!world->Datas[i] || !start) {
        std::fprintf(stderr, "picturegen: %s has no start point for stage %zu\n", world->Name.c_str(), i + 1);
        ok = false;
        // A missing stage makes the result false, but the world's other stages are still drawn.
        continue;
      }
      view(start, 7, 6, 24);
      bool saved = Save(studio.Shoot(384, 256, false), dir, world->Datas[i]->ID);
      ok &= saved;
      written += saved;
    }
    if (engine::Transform* start = startOf(0)) {
      // The world's own picture uses the first stage's start from further back and higher up, 24
      // and 15 units against 7 and 6, to take in more of the scene.
      view(start, 24, 15, 20);
      bool saved = Save(studio.Shoot(384, 256, false), dir, world->ID);
      ok &= saved;
      written += saved;
    }
  }
  std::printf("picturegen: %d item pictures written to %s\n", written, dir.c_str());
  return ok;
}

}  // namespace pictures
