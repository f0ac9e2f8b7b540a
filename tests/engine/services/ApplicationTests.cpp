/*
 * Checks which addresses may be passed to the desktop's opener, and the application-wide settings.
 * OpenURLCommand only builds an argument list, empty for a refused address, so it is tested
 * without starting a program; OpenURL adds the logging and the headless check. The settings are
 * static, so the last test puts the identifier back after changing it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/services/Application.h"

namespace engine {
namespace {

TEST(OpenURL, RefusesAnythingButHttpAndHttps) {
  // Besides other schemes, the list holds web addresses with no host and one with a line break
  // inside.
  for (const char* url : {"file:///etc/passwd", "javascript:alert(document.cookie)", "", "http://", "https://?q",
                          "ftp://example.org/", "httpx://example.org", "mailto:a@b.c", "-http://x",
                          "https://example.org/\nrm", "//example.org"})
    EXPECT_TRUE(Application::OpenURLCommand(url).empty()) << url;
}

TEST(OpenURL, PassesTheAddressAsOneArgumentWithoutAShell) {
  for (const char* url : {"http://x; rm -rf /", "https://example.org/a?b=1&c=$(reboot)#top", "HTTPS://Example.org",
                          "http://x 'quoted' `ticks`"}) {
    // The address stays one unchanged list element, whatever spaces or quotes it holds, and the
    // scheme matches in capitals too.
    EXPECT_EQ(Application::OpenURLCommand(url), (std::vector<std::string>{"xdg-open", url})) << url;
  }
}

TEST(OpenURL, RefusalAndHeadlessRunsLogAndOpenNothing) {
  Engine engine;
  LogCapture log;
  EXPECT_FALSE(Application::OpenURL("file:///etc/passwd"));
  EXPECT_TRUE(log.Contains("only http and https", LogLevel::Warning));
  EXPECT_FALSE(Application::OpenURL("https://example.org/"));
  EXPECT_TRUE(log.Contains("headless run, not opening https://example.org/"));
}

TEST(Application, FocusQuitAndSettings) {
  Engine engine;
  engine.AddSystem(std::make_unique<InputSystem>(), SystemOrder::Input);
  EXPECT_TRUE(Application::isFocused());
  Input::SimulateFocus(false);
  // The simulated focus loss is checked only after a frame has run with the input system added.
  engine.RunFrames(1);
  EXPECT_FALSE(Application::isFocused());

  Application::SetTargetFrameRate(0);
  // Zero reads back as -1.
  EXPECT_EQ(Application::targetFrameRate(), -1);
  Application::SetTargetFrameRate(90);
  EXPECT_EQ(Application::targetFrameRate(), 90);
  Application::SetTargetFrameRate(-1);

  EXPECT_FALSE(Application::version().empty());
  std::string before = Application::identifier();
  Application::SetIdentifier("org.example.test");
  EXPECT_EQ(Application::identifier(), "org.example.test");
  Application::SetIdentifier(before);
  EXPECT_EQ(Application::platform(), RuntimePlatform::LinuxPlayer);
  EXPECT_FALSE(Application::isMobilePlatform());

  EXPECT_FALSE(engine.QuitRequested());
  Application::Quit();
  EXPECT_TRUE(engine.QuitRequested());
}

}  // namespace
}  // namespace engine
