// The catalogue items' pictures, rendered off screen from the game's own models and world
// scenes: skins (the rider in that skin on the first bike), bikes, boosters (the rider with
// what the booster does), stages (the view along the stage from above its start) and worlds
// (a view over the world's first stages). Needs a display (under Xvfb on a server).
#pragma once

#include <string>

namespace pictures {

// Writes <resources>/Pictures/Items/<item ID>.png for every skin, bike, booster, stage and
// world of the catalogues. False when a picture could not be made or written.
bool WriteItemPictures(const std::string& resources);

}  // namespace pictures
