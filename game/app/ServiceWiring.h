// ServiceWiring: the one place where the game's parts meet the real service managers. The
// boosters, screens, app start and managers below reach ads, purchases, remote values, screens
// of higher folders and the click sound through service interfaces (OrvExtension::Services),
// each with a null implementation, so each part works (without ads) alone; here the app
// provides the real ones at launch and joins the managers' events.
#pragma once

namespace game {

// Provides every service, installs the game flow and subscribes the cross-manager events
// (once per process); call
// before the first scene loads (the app does, and tests that run the whole game do).
void WireServices();

}  // namespace game
