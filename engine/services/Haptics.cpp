#include "engine/services/Haptics.h"

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"

namespace engine {
namespace {

struct HapticsState {
  bool enabled = true;
  Haptics::Output output;
};

HapticsState& H() {
  static HapticsState state;
  return state;
}

bool Play(float low, float high, int milliseconds) {
  if (!H().enabled) return false;
  if (H().output) return H().output(low, high, milliseconds);
  Engine* engine = Engine::Current();
  InputSystem* input = engine ? engine->GetSystem<InputSystem>() : nullptr;
  return input && input->Rumble(low, high, milliseconds);
}

}  // namespace

// A light tap on the high motor; the medium one adds the heavy motor and lasts longer.
bool Haptics::ImpactLight() { return Play(0.0f, 0.35f, 40); }
bool Haptics::ImpactMedium() { return Play(0.45f, 0.6f, 80); }

bool Haptics::enabled() { return H().enabled; }
void Haptics::SetEnabled(bool value) { H().enabled = value; }
void Haptics::SetOutput(Output output) { H().output = std::move(output); }

}  // namespace engine
