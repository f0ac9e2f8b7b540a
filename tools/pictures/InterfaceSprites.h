// The interface's own sprites, drawn in code from vector shapes: flat white icons that the
// screens tint (a few come coloured), and the panel kit every screen's cards, title bands and
// buttons are made of (nine-sliced).
#pragma once

#include <string>
#include <vector>

#include "tools/pictures/Canvas.h"

namespace pictures {

struct InterfacePicture {
  std::string path;     // under the resources folder, without ".png"
  Canvas picture;
  std::string slicing;  // the ".sprite" file beside it (border and scale), empty for none
};

// Pictures/Icons/<Name>: 128 pixels square.
std::vector<InterfacePicture> Icons();
// Pictures/Panel/<Name>: drawn at twice the canvas size, sliced.
std::vector<InterfacePicture> PanelKit();

// Writes both sets under `resources` (and removes no other file). False when one could not
// be written.
bool WriteInterfaceSprites(const std::string& resources);

}  // namespace pictures
