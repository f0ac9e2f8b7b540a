// The worlds' music: a looped track per world, each from a recipe of tempo, harmony,
// instruments and groove (music_meadow, music_canyon, music_glacier, music_skyline). Every
// track loops without a seam.
#pragma once

#include <string>
#include <vector>

#include "tools/sounds/Synth.h"

namespace synth {

std::vector<Sound> RenderWorldTracks();
bool IsWorldTrack(const std::string& name);

}  // namespace synth
