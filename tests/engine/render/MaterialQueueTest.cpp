/*
 * Exercises materials, render queues, cameras, screen state, fog and asset loading on the CPU,
 * with no render system running. Tests that need a scene declare an Engine first, then build
 * objects inside it and read back what the render code would draw. BuildRenderQueues is the
 * meeting point: it takes renderers, a viewpoint and a projection times view matrix, and yields
 * sorted, culled lists that also say which mesh to draw. Screen, RenderSettings and Resources are
 * used through static calls, so the Screen and RenderSettings tests reset that state before
 * relying on defaults.
 */
#include <gtest/gtest.h>

#include "engine/core/Core.h"
#include "engine/core/Resources.h"
#include "engine/render/BuiltinMeshes.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/TextMesh.h"

using namespace engine;

// One material passes through several states in order, so each expectation depends on the writes
// above it.
TEST(Material, BaseColorByNameKeepsAlphaAndDecidesTheQueue) {
  Material m(ShaderKind::Lit, {0.2f, 0.4f, 0.6f, 1.0f});
  EXPECT_EQ(m.renderQueue(), Material::kQueueOpaque);
  // What fading an object does: keep red, green and blue, change alpha.
  Color c = m.GetColor("_BaseColor");
  // Alpha below 1 is enough to make a Lit material transparent; no shader or queue is set here.
  c.a = 0.25f;
  m.SetColor("_BaseColor", c);
  EXPECT_EQ(m.GetColor("_BaseColor"), Color(0.2f, 0.4f, 0.6f, 0.25f));
  EXPECT_EQ(m.color(), m.GetColor("_Color"));  // the older name reads the same slot
  EXPECT_TRUE(m.isTransparent());
  c.a = 1.0f;
  m.SetColor("_BaseColor", c);
  EXPECT_FALSE(m.isTransparent());
  // Alpha is back at 1 by now, so only the explicit queue number can make the material count as
  // transparent.
  m.SetRenderQueue(3100);
  EXPECT_TRUE(m.isTransparent());

  EXPECT_TRUE(Material(ShaderKind::Transparent).isTransparent());
  EXPECT_FALSE(m.HasColor("_EmissionColor"));
  // An unset colour reads as black, the same as a stored black, so only HasColor can tell the two
  // apart.
  EXPECT_EQ(m.GetColor("_EmissionColor"), Color::black());
  m.SetFloat("_Smoothness", 0.7f);
  EXPECT_FLOAT_EQ(m.GetFloat("_Smoothness"), 0.7f);
  EXPECT_FLOAT_EQ(m.GetFloat("_Missing", 3.0f), 3.0f);
  auto tex = std::make_shared<Texture>(2, 2);
  // "_MainTex" and "_BaseMap" reach the same slot: the texture set under one name and the offset
  // set under the other both show up in the mainTexture accessors.
  m.SetTexture("_MainTex", tex);
  EXPECT_EQ(m.mainTexture(), tex);
  m.SetTextureOffset("_BaseMap", {0.5f, 0.25f});
  EXPECT_EQ(m.mainTextureOffset(), Vector2(0.5f, 0.25f));
}

TEST(MeshRenderer, MaterialsAreInstancedPerRenderer) {
  Engine e;
  auto shared = Material::Create(ShaderKind::Lit, Color::red());
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  auto* ra = AddPrimitive(a, PrimitiveType::Cube);
  auto* rb = AddPrimitive(b, PrimitiveType::Cube);
  ra->SetSharedMaterial(shared);
  rb->SetSharedMaterial(shared);
  // Going through materials() gives this renderer its own copies, so fading one object leaves
  // others with the same material alone.
  for (auto& m : ra->materials()) {
    Color c = m->GetColor("_BaseColor");
    c.a = 0.0f;
    m->SetColor("_BaseColor", c);
  }
  EXPECT_EQ(ra->material()->color(), Color(1, 0, 0, 0));
  EXPECT_EQ(shared->color(), Color::red());
  EXPECT_EQ(rb->sharedMaterial(), shared);
  // Once instanced, even sharedMaterial() returns the private copy. Code that needs the original
  // must keep its own pointer to it.
  EXPECT_NE(ra->sharedMaterial(), shared);
}

TEST(RenderQueue, OpaqueFrontToBackTransparentBackToFrontCulled) {
  Engine e;
  GameObject* camGo = GameObject::Create("Cam");
  auto* cam = camGo->AddComponent<Camera>();
  camGo->transform()->SetPosition({0, 0, -10});

  // Objects sit on the z axis and the camera is at z = -10, so an object's distance is z + 10.
  // Solid ones keep the material AddPrimitive gave them.
  auto make = [](const char* name, float z, bool transparent) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition({0, 0, z});
    auto* r = AddPrimitive(go, PrimitiveType::Cube);
    if (transparent) r->SetSharedMaterial(Material::Create(ShaderKind::Transparent, {1, 1, 1, 0.5f}));
    return r;
  };
  // Made in the order near, far, mid, so creation order cannot pass for either sorting direction.
  auto* glassNear = make("GlassNear", 0, true);
  auto* glassFar = make("GlassFar", 20, true);
  auto* glassMid = make("GlassMid", 10, true);
  auto* solidFar = make("SolidFar", 30, false);
  auto* solidNear = make("SolidNear", 5, false);
  make("Behind", -30, false);     // behind the camera
  make("TooFar", 2000, true);     // past the far plane
  auto* hidden = make("Disabled", 1, false);
  hidden->SetEnabled(false);

  Matrix4x4 vp = cam->projectionMatrix() * cam->worldToCameraMatrix();
  RenderQueues q = BuildRenderQueues(MeshRenderer::allRenderers(), camGo->transform()->position(), vp);
  // Blending needs what lies behind to be drawn first, so the glass comes out at distances 30, 20,
  // 10.
  ASSERT_EQ(q.transparent.size(), 3u);
  EXPECT_EQ(q.transparent[0].renderer, glassFar);
  EXPECT_EQ(q.transparent[1].renderer, glassMid);
  EXPECT_EQ(q.transparent[2].renderer, glassNear);
  // Solids go the other way, 15 then 40, so near surfaces fill the depth buffer first and hide
  // later pixels.
  ASSERT_EQ(q.opaque.size(), 2u);
  EXPECT_EQ(q.opaque[0].renderer, solidNear);
  EXPECT_EQ(q.opaque[1].renderer, solidFar);
  // Three transparent plus two opaque. The culled and disabled objects must not be counted.
  EXPECT_EQ(q.visibleRenderers, 5);

  // Queue beats distance: a later queue draws after, even when nearer.
  glassNear->material()->SetRenderQueue(3500);
  q = BuildRenderQueues(MeshRenderer::allRenderers(), camGo->transform()->position(), vp);
  EXPECT_EQ(q.transparent.back().renderer, glassNear);
  EXPECT_EQ(q.transparent.front().renderer, glassFar);
}

TEST(RenderQueue, RoundMeshesSmallOnScreenDrawTheirCoarseTwins) {
  Engine e;
  GameObject* camGo = GameObject::Create("Cam");
  auto* cam = camGo->AddComponent<Camera>();
  Matrix4x4 vp = cam->projectionMatrix() * cam->worldToCameraMatrix();
  auto place = [](PrimitiveType type, float z) {
    GameObject* go = GameObject::Create(BuiltinMeshes::Name(type));
    go->transform()->SetPosition({0, 0, z});
    return AddPrimitive(go, type);
  };
  // 1000 px for a metre at one metre: a unit sphere is under 100 px from 10 m on, under 40 px
  // from 25 m on and under 16 px from 62.5 m on (from the nearest point of its box); a
  // capsule is 2 m long.
  const float ppm = 1000.0f;
  // The level is the number of coarser() steps from the renderer's own mesh to the one that should
  // be drawn; 0 means the full mesh.
  struct Case {
    PrimitiveType type;
    float z;
    int level;
  };
  // Sphere at 15 m: its box starts at 14.5 m, 1000 / 14.5 is about 69 px, between 40 and 100, so
  // level 1. The capsule at 30 m gets 2000 / 29.5, about 68 px, also level 1, where a sphere would
  // be at level 2. Keep the rows sorted by z: the check loop pairs row i with opaque item i, and
  // needs the torus and cube, both at 200 m, to stay in placing order.
  const Case cases[] = {{PrimitiveType::Sphere, 5, 0},    {PrimitiveType::Sphere, 15, 1},
                        {PrimitiveType::Capsule, 30, 1},  {PrimitiveType::Sphere, 40, 2},
                        {PrimitiveType::Sphere, 100, 3},  {PrimitiveType::Torus, 200, 3},
                        {PrimitiveType::Cube, 200, 0}};
  for (const Case& c : cases) place(c.type, c.z);
  // Farthest of all, so it sorts last and is found with back() below.
  MeshRenderer* edited = place(PrimitiveType::Sphere, 300);
  edited->GetComponent<MeshFilter>()->mesh()->SetColors({});  // its own copy: no twins
  RenderQueues q = BuildRenderQueues(MeshRenderer::allRenderers(), Vector3::zero(), vp, {}, ppm);
  ASSERT_EQ(q.opaque.size(), std::size(cases) + 1);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const RenderItem& it = q.opaque[i];
    Mesh* own = it.renderer->meshOf();
    SCOPED_TRACE(Str(BuiltinMeshes::Name(cases[i].type), " at ", cases[i].z, " m"));
    Mesh* expected = own;
    for (int l = 0; l < cases[i].level; ++l) {
      ASSERT_NE(expected->coarser(), nullptr);
      // Multiplying across avoids integer division: a mesh of 900 indices needs a twin with fewer
      // than 600. Indices are three per triangle, so the ratio holds for triangles too.
      EXPECT_LT(expected->coarser()->IndexCount() * 3, expected->IndexCount() * 2) << "a third fewer triangles a step";
      expected = expected->coarser();
    }
    EXPECT_EQ(it.mesh, expected);
    // The range must belong to the mesh actually drawn. The full mesh's count would run past the
    // end of a coarser twin's indices.
    EXPECT_EQ(it.range.indexCount, expected->IndexCount());
  }
  EXPECT_EQ(q.opaque.back().mesh, edited->meshOf());
  EXPECT_EQ(edited->meshOf()->coarser(), nullptr);

  // Without a pixel scale (cameras that do not say) every mesh draws in full.
  q = BuildRenderQueues(MeshRenderer::allRenderers(), Vector3::zero(), vp);
  for (const RenderItem& it : q.opaque) EXPECT_EQ(it.mesh, it.renderer->meshOf());

  // A merged mesh goes by the size of its round parts, from the nearest point of its box
  // (20 m away), and takes the coarsest copy it has that the distance allows.
  Mesh full("Full"), mid("Mid"), coarse("Coarse"), coarsest("Coarsest");
  // The merged entry holds raw pointers, so the four meshes and the edited renderer's material
  // must outlive every build below. The meshes stay empty because only their addresses are
  // compared.
  WorldMesh merged{&full, {&mid, &coarse, &coarsest}, 0.5f, edited->sharedMaterial().get(),
                   Bounds({0, 0, 30}, {20, 20, 20})};
  struct MergedCase {
    float size;
    bool hasCoarsest;
    const Mesh* expected;
  };
  // At 20 m and 1000 px per metre, 0.2 m covers 10 px, 0.5 m 25 px, 1.5 m 75 px and 4 m 200 px,
  // which gives coarsest, coarse, mid and full by the same limits as above. The last row clears
  // both coarser slots, so 10 px must fall back to mid and not to a null mesh.
  for (auto [size, hasCoarsest, expected] :
       {MergedCase{0.2f, true, &coarsest}, MergedCase{0.5f, true, &coarse}, MergedCase{1.5f, true, &mid},
        MergedCase{4.0f, true, &full}, MergedCase{0.2f, false, &mid}}) {
    merged.detailSize = size;
    merged.coarse[1] = hasCoarsest ? &coarse : nullptr;
    merged.coarse[2] = hasCoarsest ? &coarsest : nullptr;
    q = BuildRenderQueues({}, Vector3::zero(), vp, {&merged}, ppm);
    ASSERT_EQ(q.opaque.size(), 1u);
    EXPECT_EQ(q.opaque[0].mesh, expected) << size << " m across";
  }
}

TEST(Screen, HeadlessDefaultsAndResolution) {
  Screen::Reset();
  EXPECT_EQ(Screen::width(), 720);
  EXPECT_EQ(Screen::height(), 1280);
  EXPECT_EQ(Screen::refreshRate(), 60);
  // Zero stands for an unknown rate and becomes 60, both here and when it arrives through
  // SetDisplayInfo.
  EXPECT_EQ(Screen::NormalizeRefreshRate(0), 60);
  EXPECT_EQ(Screen::NormalizeRefreshRate(144), 144);
  Screen::SetDisplayInfo(1080, 1920, 400.0f, 0);
  EXPECT_EQ(Screen::refreshRate(), 60);
  Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
  EXPECT_EQ(Screen::sleepTimeout(), SleepTimeout::NeverSleep);
  LogCapture log;
  // A rejected size is logged and changes nothing, so the width stays at the 1080 set by the
  // display info.
  Screen::SetResolution(0, 100);
  EXPECT_TRUE(log.Contains("not a valid size", LogLevel::Error));
  EXPECT_EQ(Screen::width(), 1080);
  Screen::SetResolution(600, 800);
  EXPECT_EQ(Screen::width(), 600);
  EXPECT_EQ(Screen::height(), 800);
  Screen::Reset();
}

TEST(Camera, MainPrefersTaggedAndProjectsToPixels) {
  Screen::Reset();
  Engine e;
  EXPECT_EQ(Camera::main(), nullptr);
  // The untagged camera is created first, so the tag has to beat creation order. It becomes the
  // fallback once the tagged object is inactive.
  auto* first = GameObject::Create("First")->AddComponent<Camera>();
  GameObject* tagged = GameObject::Create("Main");
  tagged->SetTag("MainCamera");
  auto* main = tagged->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), main);
  tagged->SetActive(false);
  EXPECT_EQ(Camera::main(), first);
  tagged->SetActive(true);

  tagged->transform()->SetPosition({0, 0, -5});
  // The point lies straight ahead, so it lands in the middle of the default 720 by 1280 screen.
  // The z returned is the distance in front of the camera, 5 - (-5) = 10, not a 0 to 1 depth.
  Vector3 centre = main->WorldToScreenPoint({0, 0, 5});
  EXPECT_NEAR(centre.x, 360.0f, 1e-3f);
  EXPECT_NEAR(centre.y, 640.0f, 1e-3f);
  EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
  Vector3 p(1.5f, -2.0f, 3.0f);
  // The way back works because the screen point carries that distance in z; x and y alone would
  // only give a ray.
  Vector3 back = main->ScreenToWorldPoint(main->WorldToScreenPoint(p));
  EXPECT_NEAR(Vector3::Distance(back, p), 0.0f, 1e-3f);
}

TEST(RenderSettings, FogFactorPerMode) {
  RenderSettings::Reset();
  EXPECT_FLOAT_EQ(RenderSettings::FogFactor(100.0f), 0.0f);  // fog off
  RenderSettings::SetFog(true);
  RenderSettings::SetFogStartDistance(10.0f);
  RenderSettings::SetFogEndDistance(30.0f);
  EXPECT_FLOAT_EQ(RenderSettings::FogFactor(5.0f), 0.0f);
  // Linear fog, the mode after a reset: (20 - 10) / (30 - 10) = 0.5, held at 0 before the start
  // and at 1 past the end.
  EXPECT_FLOAT_EQ(RenderSettings::FogFactor(20.0f), 0.5f);
  EXPECT_FLOAT_EQ(RenderSettings::FogFactor(50.0f), 1.0f);
  RenderSettings::SetFogMode(FogMode::Exponential);
  RenderSettings::SetFogDensity(0.1f);
  EXPECT_NEAR(RenderSettings::FogFactor(10.0f), 1.0f - std::exp(-1.0f), 1e-6f);
  RenderSettings::SetFogMode(FogMode::ExponentialSquared);
  EXPECT_NEAR(RenderSettings::FogFactor(10.0f), 1.0f - std::exp(-1.0f), 1e-6f);
  // At 10 m, density times distance is 1 and squaring changes nothing, so both modes agree. At 20
  // m it is 2, squared 4, which tells them apart.
  EXPECT_NEAR(RenderSettings::FogFactor(20.0f), 1.0f - std::exp(-4.0f), 1e-6f);
  RenderSettings::Reset();
  ASSERT_TRUE(RenderSettings::skybox());
  EXPECT_EQ(RenderSettings::skybox()->shader(), ShaderKind::Sky);
}

TEST(RenderComponents, HeadlessFramesTouchNoGpu) {
  Engine e;
  ASSERT_EQ(RenderSystem::Current(), nullptr);
  GameObject* go = GameObject::Create("Box");
  auto* r = AddPrimitive(go, PrimitiveType::Sphere, Color::green());
  auto tex = std::make_shared<Texture>(4, 4);
  r->material()->SetMainTexture(tex);
  go->AddComponent<TextMesh>()->SetText("Label");
  GameObject::Create("Cam")->AddComponent<Camera>();
  e.RunFrames(3);
  // gpuCache is still null after three frames, so components must tolerate having no render system
  // and not upload.
  EXPECT_EQ(r->meshOf()->gpuCache, nullptr);
  EXPECT_EQ(tex->gpuCache, nullptr);
  // The label sits on the same object but is not listed among the mesh renderers; TextMesh keeps
  // its own list.
  EXPECT_EQ(MeshRenderer::allRenderers().size(), 1u);
  // Deactivating the object, without destroying it, must take it out of both lists.
  go->SetActive(false);
  EXPECT_TRUE(MeshRenderer::allRenderers().empty());
  EXPECT_TRUE(TextMesh::allTexts().empty());
}

TEST(RenderAssets, MaterialsTexturesAndMeshesLoadByResourcePath) {
  Resources::SetRoot(std::string(BP_SOURCE_DIR) + "/tests/fixtures/render/resources");
  auto ground = Resources::Load<Material>("Materials/Ground");
  ASSERT_TRUE(ground);
  EXPECT_EQ(ground->shader(), ShaderKind::Lit);
  EXPECT_EQ(ground->GetColor("_BaseColor"), Color(0.4f, 0.6f, 0.3f, 1.0f));
  ASSERT_TRUE(ground->mainTexture());
  EXPECT_EQ(ground->mainTexture()->width(), 4);
  EXPECT_EQ(ground->mainTexture()->GetPixel(1, 0), Color32(40, 40, 40).ToColor());
  EXPECT_EQ(ground->mainTextureScale(), Vector2(20, 20));
  EXPECT_EQ(ground->mainTextureOffset(), Vector2(0.5f, 0));

  auto sky = Resources::Load<Material>("Materials/NightSky");
  ASSERT_TRUE(sky);
  EXPECT_EQ(sky->shader(), ShaderKind::Sky);
  EXPECT_NEAR(sky->GetColor("_TopColor").b, 0x30 / 255.0f, 1e-6f);
  EXPECT_FLOAT_EQ(sky->GetFloat("_Exponent"), 0.5f);
  EXPECT_FALSE(sky->isTransparent());

  auto mesh = Resources::Load<Mesh>("Meshes/Wedge");
  ASSERT_TRUE(mesh);
  // Counts indices, not faces: three indices are one triangle.
  EXPECT_EQ(mesh->triangles().size(), 3u);
  EXPECT_EQ(mesh->normals()[0], Vector3::back());

  LogCapture log;
  EXPECT_EQ(Resources::Load<Material>("Materials/Missing"), nullptr);
  EXPECT_FALSE(log.Lines().empty());

  // A mesh names its coarser twin; a chain that leads back to itself stops, a missing one
  // is left out, and both meshes still load.
  auto square = Resources::Load<Mesh>("Meshes/Square");
  ASSERT_TRUE(square);
  ASSERT_NE(square->coarser(), nullptr);
  // Comparing addresses shows that the twin comes from the resource cache and is not a second copy
  // of the same file.
  EXPECT_EQ(square->coarser(), Resources::Load<Mesh>("Meshes/Tri").get());
  EXPECT_EQ(square->coarser()->IndexCount(), 3u);
  // The chain is cut at the link that would close the loop, so code walking coarser() is sure to
  // reach null.
  EXPECT_EQ(square->coarser()->coarser(), nullptr);
  EXPECT_TRUE(log.Contains("names itself", LogLevel::Error));
  auto dangling = Resources::Load<Mesh>("Meshes/Dangling");
  ASSERT_TRUE(dangling);
  EXPECT_EQ(dangling->coarser(), nullptr);
  EXPECT_TRUE(log.Contains("drawn without a coarser twin", LogLevel::Warning));
}
