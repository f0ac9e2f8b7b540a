/*
 * Draws the three place medals and the two row backgrounds as pictures in memory and writes them
 * as PNG files. Medal and Row build a finished Canvas from the colours and opacity they are given,
 * painting from back to front, so the order of their calls is the stacking order. WriteBadges
 * supplies the colours, chooses the file names and combines the results of the writes.
 */
#include "tools/pictures/Badges.h"

#include <cstdio>

#include "tools/pictures/Canvas.h"

namespace pictures {

using engine::Color;

namespace {

Color Hex(unsigned rgb, float a = 1) {
  return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}

// A coin-like medal with its place on it: rim, shaded face, a shine, the number.
Canvas Medal(int place, unsigned light, unsigned face, unsigned rim, unsigned ink) {
  constexpr int kSize = 64;
  Canvas c(kSize, kSize);
  const float mid = kSize / 2.0f;
  c.Disc(mid, mid + 1.5f, 30, Hex(0x000000, 0.35f), Hex(0x000000, 0.35f));  // drop shadow
  c.Disc(mid, mid, 30, Hex(rim), Hex(rim));
  c.Disc(mid, mid, 25, Hex(light), Hex(face));
  c.Ring(mid, mid, 21.5f, 1.5f, Hex(rim, 0.6f));
  c.Disc(mid - 8, mid - 10, 6, Hex(0xFFFFFF, 0.45f), Hex(0xFFFFFF, 0.0f));
  c.Text(std::to_string(place), mid, mid + 1, 30, true, Hex(ink));
  return c;
}

Canvas Row(unsigned top, unsigned bottom, float alpha, unsigned edge) {
  Canvas c(260, 38);
  c.RoundedBox(0, 0, 260, 38, 10, Hex(edge, alpha));
  Canvas inner(256, 34);
  inner.RoundedBox(0, 0, 256, 34, 8, Hex(top, alpha));
  Canvas shade(256, 34);
  // The shade covers the lower 17 of the 34 rows. Translucent layers add up: at alpha 0.62 the
  // edge stays 0.62, the upper half becomes 1 - 0.38 * 0.38 = 0.86 and the lower half about 0.95.
  shade.RoundedBox(0, 17, 256, 17, 8, Hex(bottom, alpha));
  inner.Over(shade, 0, 0);
  c.Over(inner, 2, 2);
  return c;
}

}  // namespace

bool WriteBadges(const std::string& resources) {
  const std::string dir = resources + "/Pictures/Rank/";
  bool ok = true;
  // The &= does not short-circuit, so a failed write still lets the later pictures be written.
  ok &= Medal(1, 0xFFE98A, 0xE8B422, 0x9C6B08, 0x6B4300).WritePng(dir + "Medal1.png");
  ok &= Medal(2, 0xFFFFFF, 0xB9C2CE, 0x6E7886, 0x39414D).WritePng(dir + "Medal2.png");
  ok &= Medal(3, 0xF7C08F, 0xC7783A, 0x7A4620, 0x4A2408).WritePng(dir + "Medal3.png");
  // The player's own row stands out in warm orange; bots' rows stay dark and see-through.
  ok &= Row(0xF39A2E, 0xDB7414, 0.92f, 0xFFE0A0).WritePng(dir + "RowPlayer.png");
  ok &= Row(0x1E2438, 0x161A2A, 0.62f, 0x3A4262).WritePng(dir + "RowBot.png");
  if (ok) std::printf("picturegen: rank medals and rows written to %s\n", dir.c_str());
  return ok;
}

}  // namespace pictures
