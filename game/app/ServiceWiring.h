// ServiceWiring: joins the game's parts to the service managers once at launch. Boosters,
// screens, the app start and the loggers reach ads, purchases and remote settings through
// hooks of their own, so each works (without ads) alone; here they meet the real managers.
#pragma once

namespace game {

// Sets every hook. Idempotent; call before the first scene loads (the app does, and tests
// that run the whole game do).
void WireServices();

}  // namespace game
