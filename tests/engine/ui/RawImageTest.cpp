// RawImage and cameras drawing into a RenderTexture: headless (nothing drawn, nothing
// logged) and in a real window, where the pixels are read back.
#include <gtest/gtest.h>
#include <unistd.h>  // Required for: getpid (a child log per test process)

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/RawImage.h"
#include "tests/engine/render/ShotSupport.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine::test {
namespace {

// A red cube above the view's centre, seen by a preview camera that clears to green, and a
// blue cube on layer 8 in front of it that the camera's mask leaves out.
Camera* BuildPreviewStage(const std::shared_ptr<RenderTexture>& target) {
  Vector3 stage(0, -500, 0);
  GameObject* red = GameObject::Create("Red");
  red->transform()->SetPosition(stage + Vector3(0, 0.8f, 5));
  AddPrimitive(red, PrimitiveType::Cube)->SetSharedMaterial(Material::Create(ShaderKind::Unlit, {1, 0, 0, 1}));
  GameObject* hidden = GameObject::Create("Hidden");
  hidden->SetLayer(8);
  hidden->transform()->SetPosition(stage + Vector3(0, 0.8f, 3));
  AddPrimitive(hidden, PrimitiveType::Cube)->SetSharedMaterial(Material::Create(ShaderKind::Unlit, {0, 0, 1, 1}));
  GameObject* go = GameObject::Create("PreviewCamera");
  go->transform()->SetPosition(stage);
  Camera* cam = go->AddComponent<Camera>();
  cam->SetClearFlags(CameraClearFlags::SolidColor);
  cam->SetBackgroundColor({0, 1, 0, 1});
  cam->SetCullingMask(~(1 << 8));
  cam->SetTargetTexture(target);
  return cam;
}

TEST_F(UiScene, RawImageAndTargetCameraRunHeadless) {
  LogCapture log;
  GameObject* main = GameObject::Create("Main Camera");
  Camera* mainCam = main->AddComponent<Camera>();
  auto target = RenderTexture::Create(64, 32);
  Camera* preview = BuildPreviewStage(target);
  // The preview camera is never the player's view, even when made first.
  EXPECT_EQ(Camera::main(), mainCam);
  EXPECT_FLOAT_EQ(preview->aspect(), 2.0f);
  EXPECT_EQ(target->width(), 64);
  EXPECT_FALSE(preview->DrawsLayer(8));
  EXPECT_TRUE(preview->DrawsLayer(0));

  RectTransform* rt = Rect("Preview", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
  auto* raw = rt->gameObject()->AddComponent<RawImage>();
  raw->SetTexture(target);
  raw->SetColor({1, 1, 1, 0.5f});
  raw->SetUVRect(engine::Rect(0.25f, 0, 0.5f, 1));
  engine->RunFrames(3);
  ui->BuildDrawLists();

  // One quad over the rectangle, sampling the render texture with the tint and uv part.
  const DrawList2D* list = nullptr;
  for (const auto& d : ui->DrawLists())
    if (d.canvas == canvas) list = &d.list;
  ASSERT_NE(list, nullptr);
  bool found = false;
  for (const auto& c : list->commands()) {
    if (c.texture != target.get()) continue;
    found = true;
    ASSERT_EQ(c.indexCount, 6u);
    float uMin = 1, uMax = 0, xMin = 1e9f, xMax = -1e9f;
    for (std::uint32_t i = c.indexStart; i < c.indexStart + c.indexCount; ++i) {
      const Vertex2D& v = list->vertices()[list->indices()[i]];
      EXPECT_FLOAT_EQ(v.color.a, 0.5f);
      uMin = std::min(uMin, v.uv.x);
      uMax = std::max(uMax, v.uv.x);
      xMin = std::min(xMin, v.position.x);
      xMax = std::max(xMax, v.position.x);
    }
    EXPECT_FLOAT_EQ(uMin, 0.25f);
    EXPECT_FLOAT_EQ(uMax, 0.75f);
    EXPECT_NEAR(xMax - xMin, 200.0f, 0.5f);
  }
  EXPECT_TRUE(found) << "the RawImage drew nothing with its texture";

  // Nothing is drawn headless, so there is nothing to read back (and that is said once).
  EXPECT_EQ(target->renderCount(), 0);
  for (const LogLine& line : log.Lines()) EXPECT_LT(line.level, LogLevel::Warning) << line.text;
  EXPECT_FALSE(target->ReadPixels());
  EXPECT_TRUE(log.Contains("has no rendered image", LogLevel::Error));
}

// In a window: the preview camera's picture lands in the texture top row first, and a
// RawImage shows it on screen the same way up. Without a display the test runs itself
// again on a virtual display of its own when Xvfb is installed.
// Without a display, the current test runs again in a child on a virtual display of its own
// (when Xvfb is installed); its outcome is checked here.
enum class Where { Here, InChild, Nowhere };
Where RunWhereDisplayed() {
  if (std::getenv("DISPLAY") || std::getenv("BP_RTT_CHILD")) return Where::Here;
  if (std::system("command -v Xvfb > /dev/null 2>&1") != 0) return Where::Nowhere;
  const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  auto out = std::filesystem::temp_directory_path() / ("raw_image_test_child-" + std::to_string(getpid()) + ".log");
  std::string cmd = "env -u SDL_VIDEODRIVER BP_RTT_CHILD=1 LIBGL_ALWAYS_SOFTWARE=1 ASAN_OPTIONS=detect_leaks=0 "
                    BP_SOURCE_DIR "/scripts/with-xvfb " +
                    std::filesystem::read_symlink("/proc/self/exe").string() + " --gtest_filter=RenderTextureWindowed." +
                    name + " > " + out.string() + " 2>&1";
  int rc = std::system(cmd.c_str());
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(rc, 0) << text.str();
  EXPECT_NE(text.str().find("[  PASSED  ] 1 test"), std::string::npos) << text.str();
  std::filesystem::remove(out);
  return Where::InChild;
}

#define BP_RUN_ON_A_DISPLAY()                                                   \
  switch (RunWhereDisplayed()) {                                                \
    case Where::Nowhere: GTEST_SKIP() << "no display and no Xvfb"; break;       \
    case Where::InChild: return;                                                \
    case Where::Here: break;                                                    \
  }

TEST(RenderTextureWindowed, CameraDrawsIntoTextureShownByRawImage) {
  BP_RUN_ON_A_DISPLAY();
  EngineConfig config;
  config.headless = false;
  Engine eng(config);
  RenderSystem* renderer = bptest::AddWindowRenderer(eng);
  ASSERT_NE(renderer, nullptr) << "no window";
  UISystem* ui = UISystem::Ensure();

  GameObject* main = GameObject::Create("Main Camera");
  Camera* mainCam = main->AddComponent<Camera>();
  mainCam->SetClearFlags(CameraClearFlags::SolidColor);
  mainCam->SetBackgroundColor({0.2f, 0.2f, 0.2f, 1});
  auto target = RenderTexture::Create(64, 64);
  BuildPreviewStage(target);

  GameObject* c = GameObject::Create("Canvas");
  c->AddComponent<RectTransform>();
  c->AddComponent<CanvasScaler>();
  c->AddComponent<Canvas>();
  GameObject* img = GameObject::Create("Preview");
  img->transform()->SetParent(c->transform(), false);
  auto* rt = img->AddComponent<RectTransform>();
  rt->SetAnchorMin({0.5f, 0.5f});
  rt->SetAnchorMax({0.5f, 0.5f});
  rt->SetSizeDelta({400, 400});
  img->AddComponent<RawImage>()->SetTexture(target);
  ASSERT_NE(ui, nullptr);

  eng.RunFrames(2);
  ASSERT_GE(target->renderCount(), 1);
  ASSERT_TRUE(target->ReadPixels());
  // Red cube in the upper middle, green background below and at the sides, no blue.
  Color top = target->GetPixel(32, 20), bottom = target->GetPixel(32, 58), side = target->GetPixel(2, 32);
  EXPECT_GT(top.r, 0.9f);
  EXPECT_LT(top.g, 0.1f);
  EXPECT_LT(top.b, 0.1f) << "the masked-out layer was drawn";
  EXPECT_GT(bottom.g, 0.9f);
  EXPECT_LT(bottom.r, 0.1f);
  EXPECT_GT(side.g, 0.9f);

  // On screen the 400 x 400 image sits at the centre of the 720 x 1280 window.
  auto png = std::filesystem::temp_directory_path() / "raw_image_test.png";
  ASSERT_TRUE(renderer->SaveScreenshot(png.string()));
  auto shot = Texture::LoadFromFile(png.string());
  ASSERT_NE(shot, nullptr);
  ASSERT_EQ(shot->width(), 720);
  float sx = shot->width() / 720.0f, sy = shot->height() / 1280.0f;
  Color onTop = shot->GetPixel(static_cast<int>(360 * sx), static_cast<int>((440 + 125) * sy));
  Color onBottom = shot->GetPixel(static_cast<int>(360 * sx), static_cast<int>((440 + 360) * sy));
  Color outside = shot->GetPixel(static_cast<int>(100 * sx), static_cast<int>(100 * sy));
  EXPECT_GT(onTop.r, 0.9f);
  EXPECT_LT(onTop.g, 0.1f);
  EXPECT_GT(onBottom.g, 0.9f);
  EXPECT_NEAR(outside.r, 0.2f, 0.02f);
  std::filesystem::remove(png);
}

// Each way the frame reaches the window (a smaller scene buffer stretched into it, one at its
// size copied, a multisampled one resolved) shows the scene under the interface, and a picture
// taken after the frame was shown matches one taken while it was drawn.
TEST(RenderTextureWindowed, EveryBufferPathShowsSceneUnderInterface) {
  BP_RUN_ON_A_DISPLAY();
  struct Case {
    const char* what;
    float sceneScale;
    int msaa;
  };
  for (const Case& c : {Case{"scene at 75%", 0.75f, 0}, Case{"scene at full size", 1.0f, 0}, Case{"4x multisampled", 1.0f, 4}}) {
    SCOPED_TRACE(c.what);
    EngineConfig config;
    config.headless = false;
    Engine eng(config);
    RenderConfig window;
    window.sceneScale = c.sceneScale;
    window.msaaSamples = c.msaa;
    auto created = RenderSystem::Create(window);
    ASSERT_NE(created, nullptr) << "no window";
    RenderSystem* renderer = created.get();
    eng.AddSystem(std::move(created), SystemOrder::Render);
    UISystem::Ensure();
    GameObject* cam = GameObject::Create("Main Camera");
    Camera* mainCam = cam->AddComponent<Camera>();
    mainCam->SetClearFlags(CameraClearFlags::SolidColor);
    mainCam->SetBackgroundColor({0.2f, 0.2f, 0.2f, 1});
    GameObject* red = GameObject::Create("Red");
    red->transform()->SetPosition({0, 0, 4});
    AddPrimitive(red, PrimitiveType::Cube)->SetSharedMaterial(Material::Create(ShaderKind::Unlit, {1, 0, 0, 1}));
    // A blue panel over the top-left corner, drawn by the interface.
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<CanvasScaler>();
    canvas->AddComponent<Canvas>();
    GameObject* panel = GameObject::Create("Panel");
    panel->transform()->SetParent(canvas->transform(), false);
    auto* rt = panel->AddComponent<RectTransform>();
    rt->SetAnchorMin({0, 1});
    rt->SetAnchorMax({0, 1});
    rt->SetPivot({0, 1});
    rt->SetSizeDelta({200, 200});
    panel->AddComponent<Image>()->SetColor({0, 0, 1, 1});

    const auto during = std::filesystem::temp_directory_path() / ("buffer_path_during-" + std::to_string(getpid()) + ".png");
    const auto after = std::filesystem::temp_directory_path() / ("buffer_path_after-" + std::to_string(getpid()) + ".png");
    eng.RunFrames(2);
    ASSERT_EQ(renderer->multisampling(), c.msaa);
    renderer->RequestScreenshot(during.string());
    eng.RunFrames(1);
    ASSERT_TRUE(renderer->SaveScreenshot(after.string()));
    auto shotDuring = Texture::LoadFromFile(during.string()), shotAfter = Texture::LoadFromFile(after.string());
    std::filesystem::remove(during);
    std::filesystem::remove(after);
    ASSERT_NE(shotDuring, nullptr);
    ASSERT_NE(shotAfter, nullptr);
    EXPECT_TRUE(shotDuring->pixels() == shotAfter->pixels()) << "the picture taken after the frame was shown differs";
    Color centre = shotAfter->GetPixel(360, 640), corner = shotAfter->GetPixel(50, 50), side = shotAfter->GetPixel(650, 100);
    EXPECT_GT(centre.r, 0.9f);
    EXPECT_LT(centre.g + centre.b, 0.1f);
    EXPECT_GT(corner.b, 0.9f);
    EXPECT_LT(corner.r + corner.g, 0.1f);
    EXPECT_NEAR(side.r, 0.2f, 0.02f);
    EXPECT_NEAR(side.b, 0.2f, 0.02f);
  }
}

}  // namespace
}  // namespace engine::test
