// The game's sounds, each rendered from a recipe of the synthesiser.
#pragma once

#include <vector>

#include "tools/sounds/Synth.h"

namespace synth {

// Every clip the game plays: ui_click, checkpoint, coin, glass_break, spring, spring_bomb,
// super_jump, hard_land, death, pedal_loop and the worlds' music (music_meadow, music_canyon,
// music_glacier, music_skyline). Peaks are normalised below full scale.
std::vector<Sound> RenderAll();

// Loops: the sample after the last one is the first one.
bool IsLoop(const Sound& s);

}  // namespace synth
