// The worlds' music: a looped track per world, each from a recipe of tempo, harmony,
// instruments and groove (music_meadow, music_canyon, music_glacier, music_skyline). Every
// track loops without a seam.
#pragma once

#include <string>
#include <vector>

#include "tools/sounds/Synth.h"

namespace synth {

// The tracks ship as Ogg Vorbis at this quality (about 100 kbit/s for the stereo tracks).
constexpr float kMusicQuality = 0.3f;

std::vector<Sound> RenderWorldTracks();
bool IsWorldTrack(const std::string& name);

}  // namespace synth
