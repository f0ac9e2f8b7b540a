// The platform's side of Application: one back end per platform (ApplicationDesktop.cpp,
// ApplicationWeb.cpp), which also holds Application::RunMainLoop.
#pragma once

#include <string_view>

namespace engine::app_detail {

// Opens a checked http(s) address outside the game; answers whether that was started.
bool StartBrowser(std::string_view url);
// Keeps the display on (or lets it sleep) in a windowed run.
void KeepScreenAwake(bool on);

}  // namespace engine::app_detail
