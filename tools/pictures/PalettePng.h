// Pictures of at most 256 colours: a palette chosen for the picture (alpha kept per entry)
// and an indexed PNG deflated as hard as zlib can, a third or less of a full-colour file.
// The engine's PNG reader takes them as they are.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pictures {

struct Indexed {
  std::vector<std::array<std::uint8_t, 4>> palette;  // RGBA, at most 256 entries
  std::vector<std::uint8_t> index;                   // one per pixel, rows top first
};

// Exact when the picture (`width` pixels a row) has 256 colours or fewer; otherwise a median
// cut refined by a few rounds of moving each entry to the mean of the colours nearest it,
// dithered. Pixels with no alpha all become one see-through entry.
Indexed Quantise(const std::vector<std::uint8_t>& rgba, int width);

// Writes `rgba` (width x height, top row first) quantised; false (logged) when the file
// cannot be written.
bool WritePalettePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);

}  // namespace pictures
